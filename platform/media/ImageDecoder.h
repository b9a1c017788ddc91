#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "media/Bitmap.h"

namespace media {

// Reads pictures that come from outside (downloads, cache files, picked files): JPEG, PNG and GIF
// (its first frame), told apart by their first bytes and decoded by libjpeg-turbo, libpng and
// giflib. Anything else is refused. The picture's size is read from its header and checked
// against the pixel limit before any pixel memory is allocated. Thread-safe.
class ImageDecoder {
public:
    static constexpr int64_t kMaxPixels = 64ll * 1024 * 1024;

    // A picture, or the reason there is none (never empty then).
    struct Result {
        std::optional<Bitmap> bitmap;
        std::string error;
        // How the stored pixels are to be shown, as an EXIF orientation value 1…8 (a JPEG's tag
        // 0x0112); 1 (as stored) for every other picture and for a missing or unknown value.
        int orientation = 1;
    };

    // The whole picture in bytes; more than maxPixels pixels is "picture too large".
    static Result decode(std::string_view bytes, int64_t maxPixels = kMaxPixels);
    // The same for a picture shown at most targetWidth × targetHeight pixels (either way round, as
    // its EXIF orientation may turn it): a JPEG is decoded at the smallest of libjpeg-turbo's
    // scales (1/8, 1/4, 1/2) that still covers the target, which costs a fraction of a whole
    // decode; other formats, and a target of 0, come back whole.
    static Result decodeToCover(std::string_view bytes, int targetWidth, int targetHeight, int64_t maxPixels = kMaxPixels);
    // That scale's divisor (1, 2, 4 or 8) for a stored size and a target.
    static int reductionToCover(int width, int height, int targetWidth, int targetHeight);

    // For the format readers: why a picture of this size (from its header) is refused, empty when
    // it may be decoded; and a refusal (a reason is always given).
    static std::string sizeError(int64_t width, int64_t height, int64_t maxPixels);
    static Result failure(std::string reason);
};

}  // namespace media
