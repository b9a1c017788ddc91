/*
 * Converts between UTF-8 byte offsets and UTF-16 indices by walking the text from its start with
 * step(), so a conversion takes longer the further in it lies. Cutting and replacing first clamp
 * their range, then turn both of its ends into byte offsets.
 */
#include "ui/Utf16.h"

#include <algorithm>

#include "foundation/Utf16.h"

namespace ui {

void Utf16::step(std::string_view s, size_t i, size_t& bytes, int& units) {
    auto c = static_cast<unsigned char>(s[i]);
    // The lead byte tells the length. Invalid, cut-off or broken sequences count as one byte and
    // one unit, so a walk always advances.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
    if (n == 0 || i + n > s.size()) {
        bytes = 1;
        units = 1;
        return;
    }
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xc0) != 0x80) {
            bytes = 1;
            units = 1;
            return;
        }
    bytes = n;
    units = n == 4 ? 2 : 1;
}

int64_t Utf16::length(std::string_view s) { return static_cast<int64_t>(fnd::Utf16::length(s)); }

size_t Utf16::byteOffset(std::string_view s, int64_t index) {
    if (index <= 0) return 0;
    int64_t units = 0;
    size_t i = 0;
    while (i < s.size()) {
        size_t b;
        int u;
        step(s, i, b, u);
        // For "a", an emoji of four bytes and "b", index 2 lies inside the pair and gives byte 1;
        // index 3 gives byte 5.
        if (units + u > index) break;
        units += u;
        i += b;
        if (units == index) break;
    }
    return i;
}

int64_t Utf16::indexOfByte(std::string_view s, size_t byteOffset) {
    int64_t units = 0;
    for (size_t i = 0; i < s.size() && i < byteOffset;) {
        size_t b;
        int u;
        step(s, i, b, u);
        i += b;
        units += u;
    }
    return units;
}

std::string Utf16::substring(std::string_view s, int64_t location, int64_t length) {
    TextRange r = clamp({location, length}, Utf16::length(s));
    size_t a = byteOffset(s, r.location), b = byteOffset(s, r.end());
    return std::string(s.substr(a, b - a));
}

TextRange Utf16::clamp(TextRange r, int64_t length) {
    int64_t loc = std::clamp<int64_t>(r.location, 0, length);
    // Only what follows the location can remain: {8, 5} in a text of 10 units becomes {8, 2}.
    int64_t len = std::clamp<int64_t>(r.length, 0, length - loc);
    return {loc, len};
}

std::string Utf16::replace(std::string_view s, TextRange r, std::string_view replacement) {
    r = clamp(r, length(s));
    size_t a = byteOffset(s, r.location), b = byteOffset(s, r.end());
    std::string out(s.substr(0, a));
    out += replacement;
    out += s.substr(b);
    return out;
}

TextRange Utf16::lastCharacter(std::string_view s) {
    int64_t total = 0;
    int last = 0;
    for (size_t i = 0; i < s.size();) {
        size_t b;
        int u;
        step(s, i, b, u);
        i += b;
        total += u;
        last = u;
    }
    // Empty text gives {0, 0}.
    return {total - last, last};
}

}  // namespace ui
