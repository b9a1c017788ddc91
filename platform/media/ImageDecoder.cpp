/*
 * Picks a decoder by the leading bytes of the data and passes its result on. It also holds what
 * the format readers share: the size check and the form of a refusal. decodeToCover reads a JPEG's
 * header first to choose a reduction, then decodes at it; other data takes the plain path through
 * decode.
 */
#include "media/ImageDecoder.h"

#include <algorithm>

#include "media/GifDecoder.h"
#include "media/JpegCodec.h"
#include "media/PngCodec.h"

namespace media {

namespace {

// substr stops at the end of the data, so input shorter than the signature compares unequal.
bool startsWith(std::string_view bytes, std::string_view signature) { return bytes.substr(0, signature.size()) == signature; }

}  // namespace

ImageDecoder::Result ImageDecoder::decode(std::string_view bytes, int64_t maxPixels) {
    if (bytes.empty()) return failure("no data");
    if (startsWith(bytes, "\xFF\xD8\xFF")) return JpegCodec::decode(bytes, maxPixels);
    if (startsWith(bytes, "\x89PNG\r\n\x1A\n")) return PngCodec::decode(bytes, maxPixels);
    if (startsWith(bytes, "GIF87a") || startsWith(bytes, "GIF89a")) return GifDecoder::decode(bytes, maxPixels);
    return failure("not a picture");
}

int ImageDecoder::reductionToCover(int width, int height, int targetWidth, int targetHeight) {
    if (width <= 0 || height <= 0 || targetWidth <= 0 || targetHeight <= 0) return 1;
    const double tw = targetWidth, th = targetHeight;
    // The side that must stay largest, whichever way the picture is turned.
    const double cover = std::max({tw / width, th / height, tw / height, th / width});
    // Doubles while the halved picture still covers the target. For 4000 × 3000 and a target of
    // 500 × 500, cover is 1/6: 2 and 4 pass, 8 would need 8/6 <= 1, so the answer is 4.
    int reduction = 1;
    while (reduction < 8 && cover * reduction * 2 <= 1) reduction *= 2;
    return reduction;
}

ImageDecoder::Result ImageDecoder::decodeToCover(std::string_view bytes, int targetWidth, int targetHeight, int64_t maxPixels) {
    if (!startsWith(bytes, "\xFF\xD8\xFF")) return decode(bytes, maxPixels);
    const auto size = JpegCodec::size(bytes);
    // When the header cannot be read, the full-size decode runs and reports the reason.
    const int reduction = size ? reductionToCover(size->first, size->second, targetWidth, targetHeight) : 1;
    return JpegCodec::decode(bytes, maxPixels, reduction);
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
