/*
 * Turns the first picture of a GIF held in memory into an RGBA bitmap with giflib. decode opens
 * the bytes through readInput, checks the canvas size, then walks the records in file order,
 * remembering the transparent index until an image record comes. readFrame then draws that frame's
 * rows on the canvas. The walk must stay in order, since giflib reads forward through one shared
 * offset.
 */
#include "media/GifDecoder.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gif_lib.h>

namespace media {

namespace {

// The memory and the read position that giflib hands back to readInput through UserData; it must
// outlive the open file.
struct GifDecoderInput {
    const unsigned char* data;
    size_t size;
    size_t offset;
};

// giflib counts a short read as an error.
int readInput(GifFileType* gif, GifByteType* out, int length) {
    auto* in = static_cast<GifDecoderInput*>(gif->UserData);
    // offset never passes size, so the subtraction cannot wrap; a negative length counts as 0.
    // With 10 bytes left and 16 asked for, 10 are copied.
    const size_t n = std::min(static_cast<size_t>(std::max(length, 0)), in->size - in->offset);
    std::memcpy(out, in->data + in->offset, n);
    in->offset += n;
    return static_cast<int>(n);
}

struct Close {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

ImageDecoder::Result failure(int code) {
    // GifErrorString gives null for codes it does not know, and a std::string must not be built
    // from null.
    const char* text = GifErrorString(code);
    return ImageDecoder::failure(std::string("GIF: ") + (text ? text : "cannot decode"));
}

// The frame just described, drawn on a transparent canvas: its transparent colour and indexes
// past the end of its colour table leave the canvas as it is.
ImageDecoder::Result readFrame(GifFileType* gif, int transparent) {
    const GifImageDesc& frame = gif->Image;
    // The row writer below relies on this check: it writes to the canvas without testing bounds
    // again.
    if (frame.Left < 0 || frame.Top < 0 || frame.Width <= 0 || frame.Height <= 0 ||
        frame.Left + frame.Width > gif->SWidth || frame.Top + frame.Height > gif->SHeight)
        return ImageDecoder::failure("GIF: frame outside the picture");
    // A frame's own colour table goes before the one shared by the whole file.
    const ColorMapObject* colours = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    if (!colours || !colours->Colors) return ImageDecoder::failure("GIF: no colour table");

    Bitmap bitmap;
    bitmap.width = gif->SWidth;
    bitmap.height = gif->SHeight;
    // All zero is transparent black, so pixels the frame does not cover or skips stay transparent.
    bitmap.rgba.assign(static_cast<size_t>(bitmap.width) * bitmap.height * 4, 0);
    std::vector<GifPixelType> line(static_cast<size_t>(frame.Width));
    auto readRow = [&](int y) {
        // giflib unpacks lines in stored order; y decides just where the line lands.
        if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR) return false;
        // For a canvas 10 wide and a frame at Left 2, Top 1, row 0 starts at byte (1 * 10 + 2) * 4
        // = 48.
        uint8_t* out = &bitmap.rgba[(static_cast<size_t>(frame.Top + y) * bitmap.width + frame.Left) * 4];
        for (int x = 0; x < frame.Width; ++x, out += 4) {
            const int index = line[x];
            if (index == transparent || index >= colours->ColorCount) continue;
            const GifColorType& c = colours->Colors[index];
            out[0] = c.Red;
            out[1] = c.Green;
            out[2] = c.Blue;
            out[3] = 255;
        }
        return true;
    };
    if (frame.Interlace) {
        // Rows come in four passes: every 8th from 0, every 8th from 4, every 4th from 2, every 2nd from 1.
        constexpr int first[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
        // With a height of 10 the rows arrive as 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
        for (int pass = 0; pass < 4; ++pass)
            for (int y = first[pass]; y < frame.Height; y += step[pass])
                if (!readRow(y)) return failure(gif->Error);
    } else {
        for (int y = 0; y < frame.Height; ++y)
            if (!readRow(y)) return failure(gif->Error);
    }
    return {std::move(bitmap), {}};
}

}  // namespace

ImageDecoder::Result GifDecoder::decode(std::string_view bytes, int64_t maxPixels) {
    GifDecoderInput input{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0};
    int error = 0;
    std::unique_ptr<GifFileType, Close> gif(DGifOpen(&input, readInput, &error));
    if (!gif) return failure(error);
    if (auto why = ImageDecoder::sizeError(gif->SWidth, gif->SHeight, maxPixels); !why.empty())
        return ImageDecoder::failure(why);

    // -1 equals no pixel index, so nothing is transparent until a control block says so.
    int transparent = -1;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) return failure(gif->Error);
        if (type == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(gif.get()) == GIF_ERROR) return failure(gif->Error);
            return readFrame(gif.get(), transparent);
        }
        if (type == TERMINATE_RECORD_TYPE) return ImageDecoder::failure("GIF: no picture");
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR) return failure(gif->Error);
            // A graphics control block names the transparent colour of the frame after it.
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) transparent = (block[1] & 0x01) ? block[4] : -1;
            // The remaining sub-blocks must be read up to the null that ends them, or the next
            // record type would be read from the middle of this extension.
            while (block)
                if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) return failure(gif->Error);
        }
    }
}

}  // namespace media
