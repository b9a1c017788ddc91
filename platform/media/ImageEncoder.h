#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace media {

// Writes straight RGBA pixels (rows top to bottom, no padding) as PNG or JPEG with libpng and
// libjpeg-turbo. An empty picture, pixels that do not match the size, or a picture the format
// cannot hold give an empty string.
class ImageEncoder {
public:
    static std::string png(int width, int height, std::span<const uint8_t> rgba);
    // quality 1…100 (clamped). JPEG has no alpha: the pixels are composited over black.
    static std::string jpeg(int width, int height, std::span<const uint8_t> rgba, int quality);
};

}  // namespace media
