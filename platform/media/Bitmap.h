#pragma once

#include <cstdint>
#include <vector>

namespace media {

// Straight (not premultiplied) RGBA pixels, 8 bits a channel, rows top to bottom with no padding.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

}  // namespace media
