#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace demo {

// The pixel size of a PNG or JPEG picture from its first bytes (no decoding).
struct PictureSize {
    int64_t width = 0;
    int64_t height = 0;

    static std::optional<PictureSize> of(std::string_view bytes);
    // "image/png", "image/jpeg", "video/quicktime" or "video/mp4" by the bytes' signature, else
    // "application/octet-stream".
    static const char* contentType(std::string_view bytes);
};

}  // namespace demo
