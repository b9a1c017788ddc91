/*
 * Checks the PNG and JPEG encoders by decoding their output again. PNG must give back identical
 * bytes at both efforts, while JPEG is held to a tolerance, full opacity and a size that follows
 * the quality. Pixels that do not fit the stated size must yield an empty string.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "media/ImageDecoder.h"
#include "media/ImageEncoder.h"

namespace {

using media::ImageDecoder;
using media::ImageEncoder;

// Every byte value in every channel, alpha included, over an odd size.
std::vector<uint8_t> pattern(int width, int height) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    // Pixel p has 29p + 7c in channel c, modulo 256. As 29 is odd, each channel runs through all
    // 256 values within 256 pixels, and 37 × 29 gives 1073.
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 7 + i / 4);
    return rgba;
}

TEST(ImageEncoderTest, PngKeepsEveryPixelAndRefusesPixelsThatDoNotMatchTheSize) {
    const auto rgba = pattern(37, 29);
    for (auto effort : {media::PngEffort::Small, media::PngEffort::Quick}) {
        SCOPED_TRACE(effort == media::PngEffort::Small ? "small" : "quick");
        auto decoded = ImageDecoder::decode(ImageEncoder::png(37, 29, rgba, effort));
        ASSERT_TRUE(decoded.bitmap) << decoded.error;
        EXPECT_EQ(decoded.bitmap->width, 37);
        EXPECT_EQ(decoded.bitmap->rgba, rgba);
        // One row more needs 4440 bytes, but the pattern has 4292.
        EXPECT_EQ(ImageEncoder::png(37, 30, rgba, effort), "");
    }

    EXPECT_EQ(ImageEncoder::png(0, 0, {}), "");
    // Too many bytes are refused as well: 36 × 29 needs only 4176.
    EXPECT_EQ(ImageEncoder::jpeg(36, 29, rgba, 80), "");
}

TEST(ImageEncoderTest, JpegIsOpaqueOverBlackAndSmallerAtLowerQuality) {
    // Left half opaque orange, right half orange at alpha 102 (40 %), over rows of noise that make
    // the quality show in the size.
    const int w = 64, h = 48;
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            const bool noise = y >= 32;
            p[0] = noise ? static_cast<uint8_t>(x * 131 + y * 71) : 250;
            p[1] = noise ? static_cast<uint8_t>(x * 37 + y * 193) : 150;
            p[2] = noise ? static_cast<uint8_t>(x * 17 + y * 29) : 50;
            // Noise rows are opaque across the full width, so only the upper right part is
            // translucent.
            p[3] = x < w / 2 || noise ? 255 : 102;
        }
    const std::string high = ImageEncoder::jpeg(w, h, rgba, 90), low = ImageEncoder::jpeg(w, h, rgba, 10);
    EXPECT_LT(low.size(), high.size());
    // Qualities outside 1…100 are the nearest ends.
    EXPECT_EQ(ImageEncoder::jpeg(w, h, rgba, 0), ImageEncoder::jpeg(w, h, rgba, 1));
    EXPECT_EQ(ImageEncoder::jpeg(w, h, rgba, 500), ImageEncoder::jpeg(w, h, rgba, 100));

    auto decoded = ImageDecoder::decode(high);
    ASSERT_TRUE(decoded.bitmap) << decoded.error;
    // Points into the decoded bitmap, which must outlive the pointer.
    auto at = [&](int x, int y) { return &decoded.bitmap->rgba[(static_cast<size_t>(y) * w + x) * 4]; };
    const struct {
        int x, y;
        int r, g, b;
    } expected[] = {{8, 8, 250, 150, 50}, {48, 8, 100, 60, 20}};
    // Over black, alpha 102 leaves 102/255 of each colour: 250, 150, 50 become 100, 60, 20. Both
    // points lie well inside flat areas, away from the edge at x = 32 and the noise from y = 32.
    for (const auto& e : expected) {
        const uint8_t* p = at(e.x, e.y);
        EXPECT_NEAR(p[0], e.r, 4) << e.x;
        EXPECT_NEAR(p[1], e.g, 4) << e.x;
        EXPECT_NEAR(p[2], e.b, 4) << e.x;
        EXPECT_EQ(p[3], 255) << e.x;
    }
}

}  // namespace
