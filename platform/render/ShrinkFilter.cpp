#include "render/ShrinkFilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace render {

namespace {

constexpr int32_t kOne = 1 << 16;  // 1.0 in 16.16

// The weight of the source pixel whose centre lies x from the sample for a box r source pixels
// wide (a trapezoid of width r + 1: the box's overlap with the pixel).
double boxWeight(double x, double r) { return std::max(0.0, std::min(std::min(r, 1.0), std::min((r + 1) / 2 - x, (r + 1) / 2 + x))); }

// One direction of the filter: its taps, and for each of its phases (where the sample falls within
// a source pixel, in 1/2^bits steps) the weights of the taps in 16.16, which add up to one.
struct Kernel {
    int taps = 0, bits = 0;
    std::vector<int32_t> weights;  // phases × taps

    explicit Kernel(double r) {
        taps = static_cast<int>(std::ceil(r + 1));
        while (r * (1 << bits) <= 128.0) ++bits;
        const int phases = 1 << bits;
        weights.resize(static_cast<size_t>(phases) * taps);
        for (int i = 0; i < phases; ++i) {
            int32_t* w = &weights[static_cast<size_t>(i) * taps];
            const double frac = (i + .5) / phases;
            const double first = std::ceil(frac - taps / 2.0 - 0.5) - frac + 0.5;
            double total = 0;
            for (int j = 0; j < taps; ++j) {
                const double v = boxWeight(first + j, r);
                total += v;
                w[j] = static_cast<int32_t>(v * 65536.0);
            }
            total = 1 / total;
            int32_t sum = 0;
            for (int j = 0; j < taps; ++j) sum += (w[j] = static_cast<int32_t>(w[j] * total));
            w[taps / 2] += kOne - sum;
        }
    }
};

// For each destination column (or row): its first source pixel and its weights.
struct Placed {
    std::vector<int> first;
    std::vector<const int32_t*> weights;
};

// The sample of destination pixel d lies at (d + 0.5 - phase) / scale in the source: rounded down
// to its phase's step, then to the step's middle; the taps start where the kernel's left half ends.
Placed place(const Kernel& k, int count, double scale, double phase) {
    Placed p;
    p.first.resize(static_cast<size_t>(count));
    p.weights.resize(static_cast<size_t>(count));
    const int64_t step = int64_t{1} << (16 - k.bits);
    const int64_t off = ((static_cast<int64_t>(k.taps) << 16) - kOne) >> 1;
    for (int d = 0; d < count; ++d) {
        const auto v = static_cast<int64_t>(std::floor((d + 0.5 - phase) / scale * 65536.0));
        const int64_t x = (v >> (16 - k.bits) << (16 - k.bits)) + (step >> 1);
        const int phaseIndex = static_cast<int>((x & 0xffff) >> (16 - k.bits));
        p.first[static_cast<size_t>(d)] = static_cast<int>((x - 1 - off) >> 16);
        p.weights[static_cast<size_t>(d)] = &k.weights[static_cast<size_t>(phaseIndex) * k.taps];
    }
    return p;
}

inline int clampTo(int v, int n) { return v < 0 ? 0 : (v >= n ? n - 1 : v); }

// A pixel's four channels as floats, in the order of its word's bytes in memory (B, G, R, A): the
// sums are kept so, one register each.
typedef float Channels __attribute__((vector_size(16)));

#if defined(__SSE2__)
inline Channels fromWord(uint32_t p) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i bytes = _mm_cvtsi32_si128(static_cast<int>(p));
    return reinterpret_cast<Channels>(_mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero)));
}
// RGBA bytes in memory as the word's B, G, R, A.
inline Channels fromRGBA(const uint8_t* p) {
    uint32_t w;
    std::memcpy(&w, p, 4);
    const __m128 c = reinterpret_cast<__m128>(fromWord(w));
    return reinterpret_cast<Channels>(_mm_shuffle_ps(c, c, _MM_SHUFFLE(3, 0, 1, 2)));
}
// Sums already rounded (a half added) to a word, each channel cut to 0…255.
inline uint32_t toWord(Channels c) {
    __m128i v = _mm_cvttps_epi32(reinterpret_cast<__m128>(c));
    v = _mm_packs_epi32(v, v);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(v, v)));
}
#else
inline Channels fromWord(uint32_t p) {
    return Channels{static_cast<float>(p & 0xff), static_cast<float>((p >> 8) & 0xff), static_cast<float>((p >> 16) & 0xff),
                    static_cast<float>(p >> 24)};
}
inline Channels fromRGBA(const uint8_t* p) {
    return Channels{static_cast<float>(p[2]), static_cast<float>(p[1]), static_cast<float>(p[0]), static_cast<float>(p[3])};
}
inline uint32_t toWord(Channels c) {
    auto byte = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 255.0f)); };
    return byte(c[0]) | byte(c[1]) << 8 | byte(c[2]) << 16 | byte(c[3]) << 24;
}
#endif

}  // namespace

bool ShrinkFilter::applies(double scaleX, double scaleY, double phaseX, double phaseY) {
    if (!(scaleX > 0 && scaleY > 0 && scaleX <= 1 && scaleY <= 1)) return false;
    // cairo blends between the nearest pixels instead when each way shrinks by less than 3/4, or
    // by exactly half from a whole source pixel (its scale taken from the inverse: source pixels a
    // destination pixel, its place in 1/256 of a pixel).
    auto blends = [](double scale, double phase) {
        const double r = 1 / scale;
        return r < 1 / 0.75 || (r * r > 3.99 && r * r < 4.01 && std::llround(phase * r * 256) % 256 == 0);
    };
    return !(blends(scaleX, phaseX) && blends(scaleY, phaseY));
}

namespace {

// Calls run with the count of taps as a constant for the usual widths (their loops unrolled), 0
// for the rest.
template <class Run>
void withTaps(int taps, const Run& run) {
    switch (taps) {
    case 2: return run(std::integral_constant<int, 2>{});
    case 3: return run(std::integral_constant<int, 3>{});
    case 4: return run(std::integral_constant<int, 4>{});
    case 5: return run(std::integral_constant<int, 5>{});
    default: return run(std::integral_constant<int, 0>{});
    }
}

// The kernel's weights as fractions.
std::vector<float> floatWeights(const Kernel& k) {
    std::vector<float> f(k.weights.size());
    for (size_t i = 0; i < f.size(); ++i) f[i] = static_cast<float>(k.weights[i]) / kOne;
    return f;
}

// The filter over the rows that load(row, out) gives as channels (premultiplied), sw pixels each.
template <class Load>
void shrink(const Load& load, int sw, int sh, double scaleX, double scaleY, double phaseX, double phaseY, uint32_t* dst, size_t dstStride,
            int w, int h) {
    // As cairo sizes its box: a pixel wide where it shrinks by less than 3/4 (then it interpolates),
    // 16 at most.
    auto box = [](double r) { return r < 1 / 0.75 ? 1.0 : std::min(r, 16.0); };
    const Kernel kx(box(1 / scaleX)), ky(box(1 / scaleY));
    const Placed cols = place(kx, w, scaleX, phaseX), rows = place(ky, h, scaleY, phaseY);
    const std::vector<float> wx = floatWeights(kx), wy = floatWeights(ky);
    // A source row with its edge pixels repeated `pad` times each side, so that no tap is clamped.
    const int pad = kx.taps;
    std::vector<Channels> line(static_cast<size_t>(sw + 2 * pad));
    std::vector<int> firstX(static_cast<size_t>(w));
    std::vector<const float*> weightX(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x) {
        firstX[static_cast<size_t>(x)] = std::clamp(cols.first[static_cast<size_t>(x)], -pad, sw + pad - kx.taps) + pad;
        weightX[static_cast<size_t>(x)] = wx.data() + (cols.weights[static_cast<size_t>(x)] - kx.weights.data());
    }
    // The source rows filtered across, as the rows down need them: a ring of the last few.
    const int ring = ky.taps;
    std::vector<Channels> across(static_cast<size_t>(ring) * w);
    std::vector<int> held(static_cast<size_t>(ring), INT32_MIN);
    auto filtered = [&](int sourceRow) -> const Channels* {
        Channels* out = &across[static_cast<size_t>(((sourceRow % ring) + ring) % ring) * w];
        int& slot = held[static_cast<size_t>(((sourceRow % ring) + ring) % ring)];
        if (slot == sourceRow) return out;
        slot = sourceRow;
        load(clampTo(sourceRow, sh), &line[static_cast<size_t>(pad)]);
        for (int i = 0; i < pad; ++i) {
            line[static_cast<size_t>(i)] = line[static_cast<size_t>(pad)];
            line[static_cast<size_t>(sw + pad + i)] = line[static_cast<size_t>(sw + pad - 1)];
        }
        auto filterRow = [&]<int kTaps>(std::integral_constant<int, kTaps>) {
            const int taps = kTaps > 0 ? kTaps : kx.taps;
            for (int x = 0; x < w; ++x) {
                const Channels* in = &line[static_cast<size_t>(firstX[static_cast<size_t>(x)])];
                const float* f = weightX[static_cast<size_t>(x)];
                Channels sum{0, 0, 0, 0};
                for (int j = 0; j < taps; ++j) sum += in[j] * f[j];
                out[x] = sum;
            }
        };
        // The usual widths with their taps unrolled.
        withTaps(kx.taps, filterRow);
        return out;
    };
    std::vector<const Channels*> taps(static_cast<size_t>(ky.taps));
    for (int y = 0; y < h; ++y) {
        const int first = rows.first[static_cast<size_t>(y)];
        const float* f = wy.data() + (rows.weights[static_cast<size_t>(y)] - ky.weights.data());
        for (int i = 0; i < ky.taps; ++i) taps[static_cast<size_t>(i)] = filtered(first + i);
        uint32_t* out = dst + static_cast<size_t>(y) * dstStride;
        withTaps(ky.taps, [&]<int kTaps>(std::integral_constant<int, kTaps>) {
            const int count = kTaps > 0 ? kTaps : ky.taps;
            for (int x = 0; x < w; ++x) {
                Channels sum{0.5f, 0.5f, 0.5f, 0.5f};
                for (int i = 0; i < count; ++i) sum += taps[static_cast<size_t>(i)][x] * f[i];
                out[x] = toWord(sum);
            }
        });
    }
}

}  // namespace

void ShrinkFilter::run(const uint32_t* src, size_t srcStride, int sw, int sh, bool opaque, double scaleX, double scaleY, double phaseX,
                       double phaseY, uint32_t* dst, size_t dstStride, int w, int h) {
    const uint32_t alphaMask = opaque ? 0xff000000u : 0;
    auto load = [&](int row, Channels* out) {
        const uint32_t* from = src + static_cast<size_t>(row) * srcStride;
        for (int x = 0; x < sw; ++x) out[x] = fromWord(from[x] | alphaMask);
    };
    shrink(load, sw, sh, scaleX, scaleY, phaseX, phaseY, dst, dstStride, w, h);
}

void ShrinkFilter::runOpaqueRGBA(const uint8_t* rgba, int sw, int sh, double scaleX, double scaleY, double phaseX, double phaseY,
                                 uint32_t* dst, size_t dstStride, int w, int h) {
    auto load = [&](int row, Channels* out) {
        const uint8_t* from = rgba + static_cast<size_t>(row) * sw * 4;
        for (int x = 0; x < sw; ++x, from += 4) out[x] = fromRGBA(from);
    };
    shrink(load, sw, sh, scaleX, scaleY, phaseX, phaseY, dst, dstStride, w, h);
}

}  // namespace render
