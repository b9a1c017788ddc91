/*
 * Reads a picture's pixel size and a file's content type straight from the leading bytes, without
 * decoding. Two signature checks pick the format: a PNG keeps its size at fixed offsets, while a
 * JPEG's segments are walked until a frame header gives it. Bytes that run out, break the format
 * or state a zero side yield no size.
 */
#include "PictureSize.h"

namespace demo {

namespace {

uint32_t bigEndian(std::string_view b, size_t at, size_t n) {
    uint32_t v = 0;
    for (size_t i = 0; i < n; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

bool isPng(std::string_view b) { return b.size() >= 24 && b.substr(0, 8) == "\x89PNG\r\n\x1a\n" && b.substr(12, 4) == "IHDR"; }
bool isJpeg(std::string_view b) { return b.size() >= 4 && static_cast<unsigned char>(b[0]) == 0xFF && static_cast<unsigned char>(b[1]) == 0xD8; }

}  // namespace

std::optional<PictureSize> PictureSize::of(std::string_view b) {
    if (isPng(b)) {
        PictureSize size{bigEndian(b, 16, 4), bigEndian(b, 20, 4)};
        if (size.width > 0 && size.height > 0) return size;
        return std::nullopt;
    }
    if (!isJpeg(b)) return std::nullopt;
    // Walk the segments to the first start-of-frame marker.
    size_t at = 2;
    while (at + 4 <= b.size()) {
        if (static_cast<unsigned char>(b[at]) != 0xFF) return std::nullopt;
        const unsigned marker = static_cast<unsigned char>(b[at + 1]);
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        // The length counts its own two bytes but not the marker's two: a segment at 2 with length
        // 16 ends at 2 + 2 + 16 = 20.
        const uint32_t length = bigEndian(b, at + 2, 2);
        if (length < 2) return std::nullopt;
        // C4, C8 and CC lie within the frame range but carry no frame header.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (at + 9 > b.size()) return std::nullopt;
            PictureSize size{bigEndian(b, at + 7, 2), bigEndian(b, at + 5, 2)};
            if (size.width > 0 && size.height > 0) return size;
            return std::nullopt;
        }
        at += 2 + length;
    }
    return std::nullopt;
}

const char* PictureSize::contentType(std::string_view b) {
    if (isPng(b)) return "image/png";
    if (isJpeg(b)) return "image/jpeg";
    if (b.size() >= 12 && b.substr(4, 4) == "ftyp") return b.substr(8, 2) == "qt" ? "video/quicktime" : "video/mp4";
    return "application/octet-stream";
}

}  // namespace demo
