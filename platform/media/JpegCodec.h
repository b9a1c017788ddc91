#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "media/ImageDecoder.h"

namespace media {

// JPEG through libjpeg-turbo. Decoding gives RGBA (grey and CMYK pictures converted); the stored
// pixels are kept as they are, whatever orientation an EXIF block names.
class JpegCodec {
public:
    static ImageDecoder::Result decode(std::string_view bytes, int64_t maxPixels);
    static std::string encode(int width, int height, std::span<const uint8_t> rgba, int quality);
};

}  // namespace media
