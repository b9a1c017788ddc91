#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "render/BoxBlur.h"

namespace zarv::test {
namespace {

// The blur one line at a time, as the painter blurred before: across, then down, three times.
std::vector<uint32_t> blurOneLineAtATime(std::vector<uint32_t> pixels, int w, int h, int r) {
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) render::boxBlurLineReference(pixels.data() + static_cast<size_t>(y) * w, w, 1, r);
        for (int x = 0; x < w; ++x) render::boxBlurLineReference(pixels.data() + x, h, w, r);
    }
    return pixels;
}

// Every pixel is the same as the line-by-line blur's, for patches wider and narrower than the
// window, read from within a larger surface, with runs of full and empty channels (the largest
// sums a window can hold) among noise, and radii on both sides of the multiply's limit.
TEST(BoxBlurTest, EveryPixelMatchesTheLineByLineBlur) {
    struct Case {
        int w, h, r;
    };
    const Case cases[] = {{750, 114, 13}, {375, 57, 7}, {1, 1, 1}, {5, 3, 13}, {1, 40, 2},
                          {40, 1, 20},    {17, 29, 127}, {23, 19, 128}, {9, 300, 200}};
    std::mt19937 random(111);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " radius " << c.r);
        const int stride = c.w + 3;
        std::vector<uint32_t> surface(static_cast<size_t>(stride) * (c.h + 2));
        for (size_t i = 0; i < surface.size(); ++i) {
            const uint32_t kind = (i / 37) % 4;
            surface[i] = kind == 0 ? 0xffffffffu : kind == 1 ? 0u : static_cast<uint32_t>(random());
        }
        const uint32_t* from = surface.data() + stride + 2;  // one row down, two pixels in
        std::vector<uint32_t> patch(static_cast<size_t>(c.w) * c.h);
        for (int y = 0; y < c.h; ++y)
            std::memcpy(&patch[static_cast<size_t>(y) * c.w], from + static_cast<size_t>(y) * stride, c.w * 4u);
        const std::vector<uint32_t> expected = blurOneLineAtATime(patch, c.w, c.h, c.r);

        render::BoxBlur blur;
        const uint32_t* got = blur.run(from, stride, c.w, c.h, c.r);
        ASSERT_NE(got, nullptr);
        size_t differing = 0;
        for (size_t i = 0; i < expected.size(); ++i) differing += got[i] != expected[i];
        EXPECT_EQ(differing, 0u);
    }
}

// The halved blur drawn back at twice its size (bilinear, edges repeated, as the painter draws
// it) stays within a few levels of the blur at full size: over a sharp edge of black and white,
// over stripes, and over noise (where the two kernels' shapes differ most). Under a panel's tint
// (80 % white) a fifth of a difference shows. A small radius is blurred at full size.
TEST(BoxBlurTest, TheBlurAtHalfTheSizeDrawnBackIsCloseToTheFullOne) {
    struct Case {
        const char* what;
        int w, h, r;
        std::function<uint32_t(int x, int y)> pixel;
        int most;  // the largest difference of a channel allowed (of 255)
    };
    std::mt19937 random(7);
    const std::vector<Case> cases = {
        {"an edge", 750, 114, 13, [](int x, int) { return x < 375 ? 0xff000000u : 0xffffffffu; }, 4},
        {"stripes 40 pixels wide, an odd size", 301, 57, 13, [](int x, int y) { return ((x + y) / 40) % 2 ? 0xff2060a0u : 0xfff0e0d0u; }, 6},
        {"noise", 120, 80, 20, [&](int, int) { return 0xff000000u | (static_cast<uint32_t>(random()) & 0xffffffu); }, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint32_t> patch(static_cast<size_t>(c.w) * c.h);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) patch[static_cast<size_t>(y) * c.w + x] = c.pixel(x, y);
        render::BoxBlur full, halved;
        const uint32_t* expected = full.run(patch.data(), c.w, c.w, c.h, c.r);
        int hw = 0, hh = 0;
        const uint32_t* got = halved.runHalved(patch.data(), c.w, c.w, c.h, c.r, &hw, &hh);
        ASSERT_TRUE(expected && got);
        ASSERT_EQ(hw, (c.w + 1) / 2);
        ASSERT_EQ(hh, (c.h + 1) / 2);
        auto channel = [&](int x, int y, int shift) {
            return static_cast<double>((got[static_cast<size_t>(std::clamp(y, 0, hh - 1)) * hw + std::clamp(x, 0, hw - 1)] >> shift) & 0xff);
        };
        int most = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const double u = (x + 0.5) / 2 - 0.5, v = (y + 0.5) / 2 - 0.5;
                const int u0 = static_cast<int>(std::floor(u)), v0 = static_cast<int>(std::floor(v));
                const double fu = u - u0, fv = v - v0;
                for (int shift = 0; shift < 32; shift += 8) {
                    const double drawn = (1 - fv) * ((1 - fu) * channel(u0, v0, shift) + fu * channel(u0 + 1, v0, shift)) +
                                         fv * ((1 - fu) * channel(u0, v0 + 1, shift) + fu * channel(u0 + 1, v0 + 1, shift));
                    const int want = static_cast<int>((expected[static_cast<size_t>(y) * c.w + x] >> shift) & 0xff);
                    most = std::max(most, static_cast<int>(std::lround(std::abs(drawn - want))));
                }
            }
        EXPECT_LE(most, c.most);
    }

    // A small radius: blurred at full size, every pixel as run() blurs it.
    std::vector<uint32_t> patch(40 * 30);
    for (auto& p : patch) p = static_cast<uint32_t>(random());
    render::BoxBlur full, halved;
    const uint32_t* expected = full.run(patch.data(), 40, 40, 30, render::BoxBlur::kHalvedFrom - 1);
    int hw = 0, hh = 0;
    const uint32_t* got = halved.runHalved(patch.data(), 40, 40, 30, render::BoxBlur::kHalvedFrom - 1, &hw, &hh);
    ASSERT_TRUE(expected && got);
    EXPECT_EQ(hw, 40);
    EXPECT_EQ(hh, 30);
    EXPECT_TRUE(std::equal(expected, expected + patch.size(), got));
}

TEST(BoxBlurTest, AnEmptyPatchOrRadiusBlursNothing) {
    render::BoxBlur blur;
    const uint32_t pixel = 0xff336699u;
    EXPECT_EQ(blur.run(&pixel, 1, 0, 1, 3), nullptr);
    EXPECT_EQ(blur.run(&pixel, 1, 1, 0, 3), nullptr);
    EXPECT_EQ(blur.run(&pixel, 1, 1, 1, 0), nullptr);
}

}  // namespace
}  // namespace zarv::test
