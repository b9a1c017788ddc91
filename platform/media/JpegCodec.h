#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "media/ImageDecoder.h"

namespace media {

// JPEG through libjpeg-turbo. Decoding gives RGBA (grey and CMYK pictures converted); the stored
// pixels are kept as they are, and the orientation an EXIF block names is handed back beside them.
class JpegCodec {
public:
    // reduction 2, 4 or 8 decodes at that fraction of the size (rounded up; other values as the
    // nearest smaller one), which costs a fraction of a whole decode.
    static ImageDecoder::Result decode(std::string_view bytes, int64_t maxPixels, int reduction = 1);
    // The stored size from the header alone (no pixels decoded); nothing for a damaged header.
    static std::optional<std::pair<int, int>> size(std::string_view bytes);
    // The EXIF orientation (tag 0x0112 of the first image directory of the APP1 "Exif" block),
    // 1…8; 1 when there is none or the block is damaged. Reads only inside the bytes given.
    static int exifOrientation(std::string_view bytes);
    // The JPEG with an EXIF block naming the orientation (1…8) put right after its start marker.
    static std::string withExifOrientation(std::string_view jpeg, int orientation);
    static std::string encode(int width, int height, std::span<const uint8_t> rgba, int quality);
};

}  // namespace media
