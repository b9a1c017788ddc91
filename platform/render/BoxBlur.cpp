#include "render/BoxBlur.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {

// One box pass down n rows of `lanes` bytes: row i of dst is the rounded mean of rows i − r … i + r
// of src, rows past either end repeating the end row. Sum is wide enough for 255·(2r + 1); the
// mean is divide(sum + r).
template <typename Sum, typename Divide>
void slideDown(const uint8_t* __restrict src, size_t srcStride, uint8_t* __restrict dst, size_t dstStride, int n,
               size_t lanes, int r, Sum* __restrict sums, Divide divide) {
    auto row = [&](int i) { return src + static_cast<size_t>(std::clamp(i, 0, n - 1)) * srcStride; };
    std::fill(sums, sums + lanes, Sum{0});
    for (int i = -r; i <= r; ++i) {
        const uint8_t* s = row(i);
        for (size_t l = 0; l < lanes; ++l) sums[l] = static_cast<Sum>(sums[l] + s[l]);
    }
    const Sum half = static_cast<Sum>(r);
    for (int i = 0; i < n; ++i) {
        uint8_t* out = dst + static_cast<size_t>(i) * dstStride;
        const uint8_t* enter = row(i + r + 1);
        const uint8_t* leave = row(i - r);
        for (size_t l = 0; l < lanes; ++l) {
            out[l] = static_cast<uint8_t>(divide(static_cast<Sum>(sums[l] + half)));
            sums[l] = static_cast<Sum>(sums[l] + enter[l] - leave[l]);
        }
    }
}

// dst (w rows of h pixels) = src (h rows of w pixels) turned over its diagonal, in tiles that stay
// in the cache.
void transpose(const uint32_t* __restrict src, size_t srcStride, uint32_t* __restrict dst, size_t dstStride, int w, int h) {
    constexpr int kTile = 16;
    for (int y0 = 0; y0 < h; y0 += kTile) {
        const int y1 = std::min(h, y0 + kTile);
        for (int x0 = 0; x0 < w; x0 += kTile) {
            const int x1 = std::min(w, x0 + kTile);
            for (int x = x0; x < x1; ++x)
                for (int y = y0; y < y1; ++y)
                    dst[static_cast<size_t>(x) * dstStride + y] = src[static_cast<size_t>(y) * srcStride + x];
        }
    }
}

}  // namespace

// v / d for every v a window of d = 2r + 1 bytes can hold (up to 255·d + r) as ((v·m) >> 16) >> k
// with a 16-bit m: the high half of a 16-bit product, which every x86-64 vectorises. The largest k
// whose m fits is taken and checked against every such v; when it fails (wide windows) the pass
// divides.
void BoxBlur::chooseReciprocal(int r) {
    if (r == reciprocalRadius_) return;
    reciprocalRadius_ = r;
    reciprocalShift_ = -1;
    const uint32_t d = static_cast<uint32_t>(2 * r + 1);
    const uint32_t largest = 255 * d + static_cast<uint32_t>(r);
    if (largest > 0xffff) return;
    int k = 15;
    while (k >= 0 && ((uint32_t{1} << (16 + k)) + d - 1) / d > 0xffff) --k;
    if (k < 0) return;
    const uint32_t m = ((uint32_t{1} << (16 + k)) + d - 1) / d;
    for (uint32_t v = 0; v <= largest; ++v)
        if ((((v * m) >> 16) >> k) != v / d) return;
    reciprocal_ = static_cast<uint16_t>(m);
    reciprocalShift_ = k;
}

void BoxBlur::slide(const uint32_t* src, uint32_t* dst, int rows, size_t rowPixels, int r) {
    auto* from = reinterpret_cast<const uint8_t*>(src);
    auto* to = reinterpret_cast<uint8_t*>(dst);
    const size_t lanes = rowPixels * 4;
    if (reciprocalShift_ >= 0) {
        const uint32_t m = reciprocal_;
        const int k = reciprocalShift_;
        slideDown(from, lanes, to, lanes, rows, lanes, r, narrowSums_.data(), [m, k](uint16_t v) {
            return static_cast<uint16_t>(static_cast<uint16_t>((static_cast<uint32_t>(v) * m) >> 16) >> k);
        });
    } else {
        const uint32_t d = static_cast<uint32_t>(2 * r + 1);
        slideDown(from, lanes, to, lanes, rows, lanes, r, wideSums_.data(), [d](uint32_t v) { return v / d; });
    }
}

const uint32_t* BoxBlur::run(const uint32_t* from, size_t fromStride, int w, int h, int r) {
    if (w <= 0 || h <= 0 || r <= 0) return nullptr;
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    a_.resize(count);
    b_.resize(count);
    chooseReciprocal(r);
    const size_t sums = static_cast<size_t>(std::max(w, h)) * 4;
    if (reciprocalShift_ >= 0)
        narrowSums_.resize(sums);
    else
        wideSums_.resize(sums);
    const size_t across = static_cast<size_t>(w), down = static_cast<size_t>(h);
    // b holds the patch transposed (w rows of h pixels) for the passes across, a the patch as it
    // is (h rows of w pixels) for the passes down.
    transpose(from, fromStride, b_.data(), down, w, h);
    for (int pass = 0; pass < 3; ++pass) {
        if (pass > 0) transpose(a_.data(), across, b_.data(), down, w, h);
        slide(b_.data(), a_.data(), w, down, r);
        transpose(a_.data(), down, b_.data(), across, h, w);
        slide(b_.data(), a_.data(), h, across, r);
    }
    return a_.data();
}

int BoxBlur::halvedRadius(int r) {
    // Spread as variance in full-size pixels: three box passes of radius q add q(q + 1) at their
    // own size; the 2 × 2 average adds 1/4, drawing back bilinear at twice the size 2/3.
    const double wanted = static_cast<double>(r) * (r + 1);
    int best = 1;
    double bestError = INFINITY;
    for (int q = 1; q <= r; ++q) {
        const double error = std::abs(4.0 * q * (q + 1) + 0.25 + 2.0 / 3.0 - wanted);
        if (error < bestError) best = q, bestError = error;
        if (4.0 * q * (q + 1) > wanted) break;
    }
    return best;
}

const uint32_t* BoxBlur::runHalved(const uint32_t* from, size_t fromStride, int w, int h, int r, int* halfW, int* halfH) {
    if (w <= 0 || h <= 0 || r <= 0) return nullptr;
    if (r < kHalvedFrom) {
        *halfW = w, *halfH = h;
        return run(from, fromStride, w, h, r);
    }
    const int hw = (w + 1) / 2, hh = (h + 1) / 2;
    halved_.resize(static_cast<size_t>(hw) * static_cast<size_t>(hh));
    // Each channel the rounded mean of its four: even and odd channels in 16-bit lanes of a word.
    constexpr uint32_t kLanes = 0x00ff00ffu;
    for (int y = 0; y < hh; ++y) {
        const uint32_t* top = from + static_cast<size_t>(2 * y) * fromStride;
        const uint32_t* bottom = 2 * y + 1 < h ? top + fromStride : top;
        uint32_t* out = halved_.data() + static_cast<size_t>(y) * static_cast<size_t>(hw);
        for (int x = 0; x < hw; ++x) {
            const int x0 = 2 * x, x1 = std::min(2 * x + 1, w - 1);
            const uint32_t p[4] = {top[x0], top[x1], bottom[x0], bottom[x1]};
            uint32_t even = 0x00020002u, odd = 0x00020002u;
            for (uint32_t v : p) even += v & kLanes, odd += (v >> 8) & kLanes;
            out[x] = ((even >> 2) & kLanes) | (((odd >> 2) & kLanes) << 8);
        }
    }
    *halfW = hw, *halfH = hh;
    return run(halved_.data(), static_cast<size_t>(hw), hw, hh, halvedRadius(r));
}

void BoxBlur::release() {
    std::vector<uint32_t>().swap(halved_);
    std::vector<uint32_t>().swap(a_);
    std::vector<uint32_t>().swap(b_);
    std::vector<uint32_t>().swap(wideSums_);
    std::vector<uint16_t>().swap(narrowSums_);
}

void boxBlurLineReference(uint32_t* line, int n, ptrdiff_t step, int r) {
    std::vector<uint32_t> copy(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) copy[static_cast<size_t>(i)] = line[i * step];
    auto at = [&](int i) { return copy[static_cast<size_t>(std::clamp(i, 0, n - 1))]; };
    uint32_t sum[4] = {0, 0, 0, 0};
    for (int i = -r; i <= r; ++i)
        for (int c = 0; c < 4; ++c) sum[c] += (at(i) >> (8 * c)) & 0xff;
    const uint32_t width = static_cast<uint32_t>(2 * r + 1);
    for (int i = 0; i < n; ++i) {
        uint32_t px = 0;
        for (int c = 0; c < 4; ++c) px |= ((sum[c] + width / 2) / width) << (8 * c);
        line[i * step] = px;
        const uint32_t in = at(i + r + 1), out = at(i - r);
        for (int c = 0; c < 4; ++c) sum[c] += ((in >> (8 * c)) & 0xff) - ((out >> (8 * c)) & 0xff);
    }
}

}  // namespace render
