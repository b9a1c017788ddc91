#include "media/ImageDecoder.h"

#include "media/GifDecoder.h"
#include "media/JpegCodec.h"
#include "media/PngCodec.h"

namespace media {

namespace {

bool startsWith(std::string_view bytes, std::string_view signature) { return bytes.substr(0, signature.size()) == signature; }

}  // namespace

ImageDecoder::Result ImageDecoder::decode(std::string_view bytes, int64_t maxPixels) {
    if (bytes.empty()) return failure("no data");
    if (startsWith(bytes, "\xFF\xD8\xFF")) return JpegCodec::decode(bytes, maxPixels);
    if (startsWith(bytes, "\x89PNG\r\n\x1A\n")) return PngCodec::decode(bytes, maxPixels);
    if (startsWith(bytes, "GIF87a") || startsWith(bytes, "GIF89a")) return GifDecoder::decode(bytes, maxPixels);
    return failure("not a picture");
}

ImageDecoder::Result ImageDecoder::decodeReduced(std::string_view bytes, int maxReduction, int64_t maxPixels) {
    if (startsWith(bytes, "\xFF\xD8\xFF")) return JpegCodec::decode(bytes, maxPixels, maxReduction);
    return decode(bytes, maxPixels);
}

std::string ImageDecoder::sizeError(int64_t width, int64_t height, int64_t maxPixels) {
    if (width <= 0 || height <= 0) return "picture has no pixels";
    // Both sides come from 16- or 31-bit header fields, so the product cannot overflow.
    if (width * height > maxPixels) return "picture too large";
    return {};
}

ImageDecoder::Result ImageDecoder::failure(std::string reason) {
    if (reason.empty()) reason = "cannot decode";
    return {std::nullopt, std::move(reason)};
}

}  // namespace media
