#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace render {

// The backdrop blur: three box passes each way (across, then down, three times) of radius r over
// premultiplied ARGB32 pixels, close to a gaussian. Every channel is blurred on its own, each pass
// rounds it to a byte ((sum + r) / (2r + 1)), and the edges repeat their last pixel.
//
// Each pass slides a window of sums down the rows of a patch, all of a row's channels at once (the
// loop the compiler vectorises); the passes across run on the patch transposed, so that they too
// read whole rows. The buffers are kept from one blur to the next (a bar blurs on every frame).
class BoxBlur {
public:
    // Blurs w × h pixels read `fromStride` pixels apart; the result, w × h pixels w apart, stays
    // valid until the next run(). Returns nullptr when w, h or r is not positive.
    const uint32_t* run(const uint32_t* from, size_t fromStride, int w, int h, int r);
    // The same blur at half the size, for a backdrop under a tint: the patch averaged over 2 × 2
    // pixels (*halfW × *halfH, its last column or row alone when w or h is odd), blurred with
    // the radius whose spread at full size comes nearest r's (the averaging and the drawing back
    // at twice the size, bilinear, included). A quarter of the work of run(); the caller draws
    // the result back at twice its size. Small radii (below kHalvedFrom) are blurred at full size
    // (*halfW = w, *halfH = h). Returns nullptr when w, h or r is not positive.
    static constexpr int kHalvedFrom = 6;
    const uint32_t* runHalved(const uint32_t* from, size_t fromStride, int w, int h, int r, int* halfW, int* halfH);
    // The radius runHalved() blurs with at half the size for r at full size.
    static int halvedRadius(int r);
    // Gives the buffers back (after a blur too large to keep them for).
    void release();

private:
    void chooseReciprocal(int r);
    // One pass down `rows` rows of rowPixels pixels each, from src to dst.
    void slide(const uint32_t* src, uint32_t* dst, int rows, size_t rowPixels, int r);

    std::vector<uint32_t> a_, b_, halved_, wideSums_;
    std::vector<uint16_t> narrowSums_;
    int reciprocalRadius_ = 0;
    int reciprocalShift_ = -1;
    uint16_t reciprocal_ = 0;
};

// One pass of the box blur above over n values spaced step apart, one pixel at a time: the plain
// form of what BoxBlur computes, which the tests compare it with.
void boxBlurLineReference(uint32_t* line, int n, ptrdiff_t step, int r);

}  // namespace render
