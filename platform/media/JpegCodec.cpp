#include "media/JpegCodec.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// jpeglib.h needs size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>

namespace media {

namespace {

// A real progressive picture has about ten scans; a file with hundreds makes the decoder pass over
// the whole picture again for each of them.
constexpr int kMaxScans = 100;

// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps back to the
// step that started the work (the setjmp in each step function below). Those steps keep nothing
// with a destructor on their own frames, so the jump skips no C++ clean-up.
struct JpegErrors {
    jpeg_error_mgr manager;  // first, so that the library's pointer to it is a pointer to this
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void jpegCodecFail(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Warnings: a file that ends before its last scan is a damaged (cut-off) picture and is refused;
// the others (stray bytes between markers, as some cameras write them) leave a usable picture.
void warn(j_common_ptr info, int level) {
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) jpegCodecFail(info);
}

jpeg_error_mgr* installErrors(JpegErrors& errors) {
    jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegCodecFail;
    errors.manager.emit_message = warn;
    errors.message[0] = '\0';
    return &errors.manager;
}

[[noreturn]] void failWith(j_common_ptr info, const char* message) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    std::snprintf(errors->message, sizeof errors->message, "%s", message);
    std::longjmp(errors->jump, 1);
}

void watchScans(j_common_ptr info) {
    if (info->is_decompressor && reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxScans)
        failWith(info, "too many scans");
}

struct JpegCodecDecoding {
    jpeg_decompress_struct info;
    JpegErrors errors;
    jpeg_progress_mgr progress;
    bool created = false;
    int reduction = 1;  // 1, 2, 4 or 8: the pixels are decoded at 1/reduction of their size

    ~JpegCodecDecoding() {
        if (created) jpeg_destroy_decompress(&info);
    }
};

// Reads the markers up to the first scan and settles the output: RGBA, or CMYK for four-channel
// pictures (converted afterwards).
bool jpegCodecReadHeader(JpegCodecDecoding& d, const unsigned char* data, unsigned long size) {
    if (setjmp(d.errors.jump)) return false;
    jpeg_create_decompress(&d.info);
    d.created = true;
    d.progress.progress_monitor = watchScans;
    d.info.progress = &d.progress;
    jpeg_mem_src(&d.info, data, size);
    jpeg_read_header(&d.info, TRUE);
    const bool cmyk = d.info.jpeg_color_space == JCS_CMYK || d.info.jpeg_color_space == JCS_YCCK;
    d.info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    d.info.scale_num = 1;
    d.info.scale_denom = static_cast<unsigned>(d.reduction);
    if (d.reduction > 1) {
        // A picture decoded small is shown small: the quicker transforms do not show.
        d.info.dct_method = JDCT_IFAST;
        d.info.do_fancy_upsampling = FALSE;
    }
    jpeg_calc_output_dimensions(&d.info);
    return true;
}

bool jpegCodecReadPixels(JpegCodecDecoding& d, unsigned char* out, size_t stride) {
    if (setjmp(d.errors.jump)) return false;
    jpeg_start_decompress(&d.info);
    while (d.info.output_scanline < d.info.output_height) {
        JSAMPROW row = out + d.info.output_scanline * stride;
        if (jpeg_read_scanlines(&d.info, &row, 1) != 1) failWith(reinterpret_cast<j_common_ptr>(&d.info), "no more data");
    }
    // Every row is in: what follows the last scan (the end marker) is not needed.
    return true;
}

// Four-channel JPEGs store inverted CMYK (as Adobe's programs write them); multiplying each
// colour by the black channel gives RGB.
void cmykToRgba(std::vector<uint8_t>& pixels) {
    auto multiply = [](unsigned x, unsigned y) {
        unsigned t = x * y + 128;
        return static_cast<uint8_t>((t + (t >> 8)) >> 8);
    };
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
        const uint8_t k = pixels[i + 3];
        for (int c = 0; c < 3; ++c) pixels[i + c] = multiply(pixels[i + c], k);
        pixels[i + 3] = 255;
    }
}

struct JpegCodecEncoding {
    jpeg_compress_struct info;
    JpegErrors errors;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    bool created = false;
};

bool jpegCodecWriteAll(JpegCodecEncoding& e, int width, int height, const uint8_t* rgba, int quality, unsigned char* row) {
    if (setjmp(e.errors.jump)) return false;
    jpeg_create_compress(&e.info);
    e.created = true;
    jpeg_mem_dest(&e.info, &e.buffer, &e.size);
    e.info.image_width = static_cast<JDIMENSION>(width);
    e.info.image_height = static_cast<JDIMENSION>(height);
    e.info.input_components = 3;
    e.info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&e.info);
    jpeg_set_quality(&e.info, quality, TRUE);
    jpeg_start_compress(&e.info, TRUE);
    while (e.info.next_scanline < e.info.image_height) {
        const uint8_t* src = rgba + static_cast<size_t>(e.info.next_scanline) * width * 4;
        for (int x = 0; x < width; ++x) {
            const unsigned a = src[x * 4 + 3];
            for (int c = 0; c < 3; ++c) row[x * 3 + c] = static_cast<unsigned char>((src[x * 4 + c] * a + 127) / 255);
        }
        JSAMPROW rows[] = {row};
        jpeg_write_scanlines(&e.info, rows, 1);
    }
    jpeg_finish_compress(&e.info);
    return true;
}

}  // namespace

namespace {

uint32_t readUnsigned(std::string_view b, size_t at, int size, bool bigEndian) {
    uint32_t v = 0;
    for (int i = 0; i < size; ++i) {
        const uint32_t byte = static_cast<uint8_t>(b[at + (bigEndian ? i : size - 1 - i)]);
        v = (v << 8) | byte;
    }
    return v;
}

// The orientation entry of a TIFF block (the body of an "Exif\0\0" APP1 segment).
int tiffOrientation(std::string_view tiff) {
    if (tiff.size() < 8) return 1;
    bool big;
    if (tiff.substr(0, 2) == "MM") big = true;
    else if (tiff.substr(0, 2) == "II") big = false;
    else return 1;
    if (readUnsigned(tiff, 2, 2, big) != 42) return 1;
    const size_t ifd = readUnsigned(tiff, 4, 4, big);
    if (ifd > tiff.size() || tiff.size() - ifd < 2) return 1;
    const size_t count = readUnsigned(tiff, ifd, 2, big);
    for (size_t i = 0; i < count; ++i) {
        const size_t entry = ifd + 2 + i * 12;
        if (entry > tiff.size() || tiff.size() - entry < 12) return 1;
        if (readUnsigned(tiff, entry, 2, big) != 0x0112) continue;
        const uint32_t kind = readUnsigned(tiff, entry + 2, 2, big);  // 3: SHORT
        if (kind != 3) return 1;
        const uint32_t value = readUnsigned(tiff, entry + 8, 2, big);
        return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
    }
    return 1;
}

}  // namespace

int JpegCodec::exifOrientation(std::string_view bytes) {
    if (bytes.size() < 4 || static_cast<uint8_t>(bytes[0]) != 0xFF || static_cast<uint8_t>(bytes[1]) != 0xD8) return 1;
    size_t at = 2;
    while (bytes.size() - at >= 4) {
        if (static_cast<uint8_t>(bytes[at]) != 0xFF) return 1;
        const uint8_t marker = static_cast<uint8_t>(bytes[at + 1]);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) return 1;  // pixels begin: no EXIF block before them
        const size_t length = readUnsigned(bytes, at + 2, 2, true);
        if (length < 2 || bytes.size() - (at + 2) < length) return 1;
        const std::string_view body = bytes.substr(at + 4, length - 2);
        if (marker == 0xE1 && body.substr(0, 6) == std::string_view("Exif\0\0", 6)) return tiffOrientation(body.substr(6));
        at += 2 + length;
    }
    return 1;
}

std::string JpegCodec::withExifOrientation(std::string_view jpeg, int orientation) {
    if (jpeg.size() < 2) return std::string(jpeg);
    // "Exif\0\0", a big-endian TIFF header, one directory with one SHORT entry, no next directory.
    std::string body("Exif\0\0MM\0\x2A\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01", 24);
    body += static_cast<char>(0);
    body += static_cast<char>(orientation);
    body.append(6, '\0');
    const size_t length = body.size() + 2;
    std::string out(jpeg.substr(0, 2));
    out += "\xFF\xE1";
    out += static_cast<char>(length >> 8);
    out += static_cast<char>(length & 0xFF);
    out += body;
    out += jpeg.substr(2);
    return out;
}

ImageDecoder::Result JpegCodec::decode(std::string_view bytes, int64_t maxPixels, int reduction) {
    JpegCodecDecoding d{};
    d.reduction = reduction >= 8 ? 8 : reduction >= 4 ? 4 : reduction >= 2 ? 2 : 1;
    d.info.err = installErrors(d.errors);

    auto failure = [&d] { return ImageDecoder::failure(std::string("JPEG: ") + d.errors.message); };
    if (!jpegCodecReadHeader(d, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size())) return failure();
    if (auto why = ImageDecoder::sizeError(d.info.image_width, d.info.image_height, maxPixels); !why.empty())
        return ImageDecoder::failure(why);
    const auto reduced = [&d](JDIMENSION side) { return (side + d.reduction - 1) / d.reduction; };
    if (d.info.output_width != reduced(d.info.image_width) || d.info.output_height != reduced(d.info.image_height) ||
        d.info.output_components != 4)
        return ImageDecoder::failure("JPEG: unexpected output layout");

    Bitmap bitmap;
    bitmap.width = static_cast<int>(d.info.output_width);
    bitmap.height = static_cast<int>(d.info.output_height);
    const size_t stride = static_cast<size_t>(bitmap.width) * 4;
    bitmap.rgba.resize(stride * bitmap.height);
    if (!jpegCodecReadPixels(d, bitmap.rgba.data(), stride)) return failure();
    if (d.info.out_color_space == JCS_CMYK) cmykToRgba(bitmap.rgba);
    return {std::move(bitmap), {}, exifOrientation(bytes)};
}

std::optional<std::pair<int, int>> JpegCodec::size(std::string_view bytes) {
    JpegCodecDecoding d{};
    d.info.err = installErrors(d.errors);
    if (!jpegCodecReadHeader(d, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size())) return std::nullopt;
    return std::pair{static_cast<int>(d.info.image_width), static_cast<int>(d.info.image_height)};
}

std::string JpegCodec::encode(int width, int height, std::span<const uint8_t> rgba, int quality) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) return {};
    JpegCodecEncoding e{};
    e.info.err = installErrors(e.errors);
    std::vector<unsigned char> row(static_cast<size_t>(width) * 3);
    const bool ok = jpegCodecWriteAll(e, width, height, rgba.data(), std::clamp(quality, 1, 100), row.data());
    std::string out;
    if (ok && e.buffer) out.assign(reinterpret_cast<const char*>(e.buffer), e.size);
    if (e.created) jpeg_destroy_compress(&e.info);
    std::free(e.buffer);
    return out;
}

}  // namespace media
