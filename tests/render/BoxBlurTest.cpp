#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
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

TEST(BoxBlurTest, AnEmptyPatchOrRadiusBlursNothing) {
    render::BoxBlur blur;
    const uint32_t pixel = 0xff336699u;
    EXPECT_EQ(blur.run(&pixel, 1, 0, 1, 3), nullptr);
    EXPECT_EQ(blur.run(&pixel, 1, 1, 0, 3), nullptr);
    EXPECT_EQ(blur.run(&pixel, 1, 1, 1, 0), nullptr);
}

}  // namespace
}  // namespace zarv::test
