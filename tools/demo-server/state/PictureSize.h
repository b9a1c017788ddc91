#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace demo {

// The pixel size of a PNG or JPEG picture from its first bytes (no decoding).
struct PictureSize {
    // What of a file contentType() reads, and what of() reads at most (a JPEG's frame comes after
    // its metadata: an EXIF block and colour profiles of 64 KiB each at most).
    static constexpr size_t kSignatureBytes = 32;
    static constexpr size_t kHeadBytes = 256 * 1024;

    int64_t width = 0;
    int64_t height = 0;

    static std::optional<PictureSize> of(std::string_view bytes);
    // "image/png", "image/jpeg", "video/quicktime" or "video/mp4" by the bytes' signature, else
    // "application/octet-stream".
    static const char* contentType(std::string_view bytes);
};

}  // namespace demo
