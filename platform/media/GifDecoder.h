#pragma once

#include <cstdint>
#include <string_view>

#include "media/ImageDecoder.h"

namespace media {

// GIF through giflib: the first frame, drawn on a transparent canvas of the picture's size.
class GifDecoder {
public:
    static ImageDecoder::Result decode(std::string_view bytes, int64_t maxPixels);
};

}  // namespace media
