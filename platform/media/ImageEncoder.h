#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace media {

// How hard PNG encoding works. Small tries every row filter and deflates at zlib's default level;
// Quick leaves rows unfiltered and deflates at the fastest level: for pictures of flat colour
// (screenshots) several times faster, the files about a quarter larger.
enum class PngEffort { Small, Quick };

// Writes straight RGBA pixels (rows top to bottom, no padding) as PNG or JPEG with libpng and
// libjpeg-turbo. An empty picture, pixels that do not match the size, or a picture the format
// cannot hold give an empty string.
class ImageEncoder {
public:
    static std::string png(int width, int height, std::span<const uint8_t> rgba, PngEffort effort = PngEffort::Small);
    // quality 1…100 (clamped). JPEG has no alpha: the pixels are composited over black.
    static std::string jpeg(int width, int height, std::span<const uint8_t> rgba, int quality);
};

}  // namespace media
