#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "media/ImageDecoder.h"
#include "media/ImageEncoder.h"

namespace media {

// PNG through libpng: every colour type, bit depth and interlacing decodes to 8-bit RGBA (16-bit
// samples keep their high byte; no gamma correction); encoding writes 8-bit RGBA.
class PngCodec {
public:
    static ImageDecoder::Result decode(std::string_view bytes, int64_t maxPixels);
    static std::string encode(int width, int height, std::span<const uint8_t> rgba, PngEffort effort = PngEffort::Small);
};

}  // namespace media
