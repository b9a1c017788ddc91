#include "render/PixelWords.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace render {

namespace {

// A pixel's RGBA bytes as one little-endian word (A in the top byte).
inline uint32_t load(const uint8_t* p) {
    uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

// An opaque pixel's word with R and B changing places: ARGB.
inline uint32_t swapped(uint32_t w) { return (w & 0xff00ff00u) | ((w >> 16) & 0xffu) | ((w & 0xffu) << 16); }

}  // namespace

bool allOpaque(const uint8_t* rgba, size_t n) {
    // In blocks, so that a picture with a transparent corner stops early; each block's loop is one
    // the compiler vectorises.
    constexpr size_t kBlock = 4096;
    for (size_t at = 0; at < n; at += kBlock) {
        const size_t end = std::min(n, at + kBlock);
        uint32_t all = 0xffffffffu;
        for (size_t i = at; i < end; ++i) all &= load(rgba + i * 4);
        if ((all >> 24) != 0xffu) return false;
    }
    return true;
}

void opaqueRow(const uint8_t* rgba, uint32_t* out, size_t n) {
    for (size_t x = 0; x < n; ++x) out[x] = swapped(load(rgba + x * 4));
}

void premultiplyRow(const uint8_t* rgba, uint32_t* out, size_t n) {
    for (size_t x = 0; x < n; ++x) {
        const uint32_t w = load(rgba + x * 4);
        const uint32_t a = w >> 24;
        if (a == 255) {
            out[x] = swapped(w);
            continue;
        }
        auto pre = [a](uint32_t c) { return (c * a + 127) / 255; };
        out[x] = (a << 24) | (pre(w & 0xffu) << 16) | (pre((w >> 8) & 0xffu) << 8) | pre((w >> 16) & 0xffu);
    }
}

void unpremultiplyRow(const uint32_t* words, uint8_t* out, size_t n) {
    static_assert(std::endian::native == std::endian::little);
    // First every pixel as an opaque one (red and blue change places), eight at a time, each eight
    // read whole before they are written: out may be the words' own bytes, or lie before them (a
    // picture's rows closing up their padding). The vectoriser does each eight at once. A screen
    // is opaque almost everywhere: the rest is seen to afterwards, from the swapped word.
    constexpr size_t kBlock = 8;
    uint32_t all = 0xffffffffu;
    size_t x = 0;
    for (; x + kBlock <= n; x += kBlock) {
        uint32_t block[kBlock];
        std::memcpy(block, words + x, sizeof block);
        for (uint32_t& w : block) {
            all &= w;
            w = swapped(w);
        }
        std::memcpy(out + x * 4, block, sizeof block);
    }
    for (; x < n; ++x) {
        uint32_t w;
        std::memcpy(&w, words + x, 4);
        all &= w;
        w = swapped(w);
        std::memcpy(out + x * 4, &w, 4);
    }
    if ((all >> 24) == 0xffu) return;
    for (x = 0; x < n; ++x) {
        uint32_t w;
        std::memcpy(&w, out + x * 4, 4);
        const uint32_t a = w >> 24;
        if (a == 255) continue;
        w = swapped(w);  // the premultiplied word again
        auto un = [a](uint32_t v) -> uint32_t { return a == 0 ? 0 : std::min<uint32_t>(255, (v * 255 + a / 2) / a); };
        const uint32_t rgba = un((w >> 16) & 0xffu) | (un((w >> 8) & 0xffu) << 8) | (un(w & 0xffu) << 16) | (a << 24);
        std::memcpy(out + x * 4, &rgba, 4);
    }
}

}  // namespace render
