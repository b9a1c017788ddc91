#pragma once

#include <cstddef>
#include <cstdint>

namespace render {

// Straight RGBA bytes and cairo's premultiplied native-endian ARGB words, a row at a time: the
// loops that turn a whole picture at once, compiled for the vectoriser.

// Whether every one of n pixels of straight RGBA is opaque.
bool allOpaque(const uint8_t* rgba, size_t n);

// n opaque pixels of RGBA as ARGB words.
void opaqueRow(const uint8_t* rgba, uint32_t* out, size_t n);

// n pixels of straight RGBA as premultiplied ARGB words (each channel (c · a + 127) / 255); an
// opaque pixel's channels only change places.
void premultiplyRow(const uint8_t* rgba, uint32_t* out, size_t n);

// n premultiplied ARGB words as straight RGBA (each channel (c · 255 + a / 2) / a, 0 where a is 0);
// out may be the words' own bytes, or start before them (a picture's rows closing up their
// padding): each word is read before its pixel is written.
void unpremultiplyRow(const uint32_t* words, uint8_t* out, size_t n);

}  // namespace render
