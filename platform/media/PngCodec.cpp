#include "media/PngCodec.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

#include <png.h>

namespace media {

namespace {

// libpng reports a fatal error through the error function, which must not return: it jumps back
// to the step that started the work (the setjmp in each step function below). Those steps keep
// nothing with a destructor on their own frames, so the jump skips no C++ clean-up.
struct PngErrors {
    std::jmp_buf jump;
    char message[200];
};

[[noreturn]] void fail(png_structp png, png_const_charp message) {
    auto* errors = static_cast<PngErrors*>(png_get_error_ptr(png));
    std::snprintf(errors->message, sizeof errors->message, "%s", message ? message : "cannot decode");
    std::longjmp(errors->jump, 1);
}

bool outOfMemory(PngErrors& errors) {
    std::snprintf(errors.message, sizeof errors.message, "out of memory");
    return false;
}

void ignoreWarning(png_structp, png_const_charp) {}

struct Input {
    const unsigned char* data;
    size_t size;
    size_t offset;
};

void read(png_structp png, png_bytep out, size_t length) {
    auto* in = static_cast<Input*>(png_get_io_ptr(png));
    if (length > in->size - in->offset) png_error(png, "data ends early");
    std::memcpy(out, in->data + in->offset, length);
    in->offset += length;
}

struct Decoding {
    PngErrors errors;
    Input input;
    png_structp png = nullptr;
    png_infop info = nullptr;
};

bool readHeader(Decoding& d) {
    if (setjmp(d.errors.jump)) return false;
    d.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &d.errors, fail, ignoreWarning);
    if (!d.png) return outOfMemory(d.errors);
    d.info = png_create_info_struct(d.png);
    if (!d.info) png_error(d.png, "out of memory");
    png_set_read_fn(d.png, &d.input, read);
    png_read_info(d.png, d.info);
    return true;
}

// Asks for 8-bit RGBA whatever the stored kind: palettes, grey and transparency entries expand,
// 16-bit samples keep their high byte, pictures without alpha get an opaque channel.
bool readPixels(Decoding& d, unsigned char* out, size_t stride, png_uint_32 height) {
    if (setjmp(d.errors.jump)) return false;
    png_set_expand(d.png);
    png_set_strip_16(d.png);
    png_set_gray_to_rgb(d.png);
    png_set_add_alpha(d.png, 0xFF, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(d.png);
    png_read_update_info(d.png, d.info);
    if (png_get_rowbytes(d.png, d.info) != stride) png_error(d.png, "unexpected pixel layout");
    // Each pass of an interlaced picture fills in more pixels of the same rows.
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y) png_read_row(d.png, out + y * stride, nullptr);
    // The chunks after the pixel data (text, the end marker) are not needed.
    return true;
}

struct Encoding {
    PngErrors errors;
    std::string* out;
    png_structp png = nullptr;
    png_infop info = nullptr;
};

void write(png_structp png, png_bytep data, size_t length) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    bool stored = true;
    try {
        out->append(reinterpret_cast<const char*>(data), length);
    } catch (const std::bad_alloc&) {
        stored = false;
    }
    if (!stored) png_error(png, "out of memory");
}

void flush(png_structp) {}

bool writeAll(Encoding& e, int width, int height, const unsigned char* rgba, PngEffort effort) {
    if (setjmp(e.errors.jump)) return false;
    e.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &e.errors, fail, ignoreWarning);
    if (!e.png) return outOfMemory(e.errors);
    e.info = png_create_info_struct(e.png);
    if (!e.info) png_error(e.png, "out of memory");
    png_set_write_fn(e.png, e.out, write, flush);
    png_set_IHDR(e.png, e.info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (effort == PngEffort::Quick) {
        png_set_filter(e.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_set_compression_level(e.png, 1);
    }
    png_write_info(e.png, e.info);
    const size_t stride = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) png_write_row(e.png, rgba + y * stride);
    png_write_end(e.png, nullptr);
    return true;
}

}  // namespace

ImageDecoder::Result PngCodec::decode(std::string_view bytes, int64_t maxPixels) {
    Decoding d{};
    d.input = {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0};
    struct Cleanup {
        Decoding& d;
        ~Cleanup() {
            if (d.png) png_destroy_read_struct(&d.png, d.info ? &d.info : nullptr, nullptr);
        }
    } cleanup{d};

    auto failure = [&d] { return ImageDecoder::failure(std::string("PNG: ") + d.errors.message); };
    if (!readHeader(d)) return failure();
    const png_uint_32 width = png_get_image_width(d.png, d.info), height = png_get_image_height(d.png, d.info);
    if (auto why = ImageDecoder::sizeError(width, height, maxPixels); !why.empty()) return ImageDecoder::failure(why);

    Bitmap bitmap;
    bitmap.width = static_cast<int>(width);
    bitmap.height = static_cast<int>(height);
    const size_t stride = static_cast<size_t>(width) * 4;
    bitmap.rgba.resize(stride * height);
    if (!readPixels(d, bitmap.rgba.data(), stride, height)) return failure();
    return {std::move(bitmap), {}};
}

std::string PngCodec::encode(int width, int height, std::span<const uint8_t> rgba, PngEffort effort) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) return {};
    std::string out;
    Encoding e{};
    e.out = &out;
    const bool ok = writeAll(e, width, height, rgba.data(), effort);
    if (e.png) png_destroy_write_struct(&e.png, e.info ? &e.info : nullptr);
    if (!ok) out.clear();
    return out;
}

}  // namespace media
