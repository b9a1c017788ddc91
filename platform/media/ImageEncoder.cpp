/*
 * Forwards each format's encoding to its codec, so callers need not include the codec headers;
 * size checks and failures are left to the codecs.
 */
#include "media/ImageEncoder.h"

#include "media/JpegCodec.h"
#include "media/PngCodec.h"

namespace media {

std::string ImageEncoder::png(int width, int height, std::span<const uint8_t> rgba, PngEffort effort) {
    return PngCodec::encode(width, height, rgba, effort);
}

std::string ImageEncoder::jpeg(int width, int height, std::span<const uint8_t> rgba, int quality) {
    return JpegCodec::encode(width, height, rgba, quality);
}

}  // namespace media
