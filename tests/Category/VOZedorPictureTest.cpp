/*
 * Checks the picture helpers by drawing small known images and reading single pixels or encoded
 * bytes back. Flat colours make positions and sizes easy to assert, while the thumbnail test needs
 * noise so that JPEG quality really changes the byte count. Sizes are given in points and results
 * read in pixels, so the scale of each image matters throughout.
 */
#include <gtest/gtest.h>

#include <random>

#include "Category/VOZedor.h"
#include "ZarvTest.h"
#include "ui/Screen.h"
#include "ui/View.h"

namespace zarv::test {
namespace {

using Pixel = ui::Image::Pixel;
const Pixel kRed{255, 0, 0, 255};
const Pixel kWhite{255, 255, 255, 255};

class VOZedorPictureTest : public ZarvTest {};

ui::ImagePtr noise(int w, int h) {
    auto image = std::make_shared<ui::Image>(w, h, 1);
    // The fixed seed yields the same picture on every run, and a braced list is evaluated left to
    // right, so the channels receive the same draws everywhere.
    std::mt19937 gen(7);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image->setPixel(x, y, {static_cast<uint8_t>(gen()), static_cast<uint8_t>(gen()), static_cast<uint8_t>(gen()), 255});
    return image;
}

TEST_F(VOZedorPictureTest, PictureForSendingIsAtMost900PointsWide) {
    struct Case {
        ui::Size size;
        double scale;
        bool same;
        int width, height;
    };
    // The limit applies to the width in points, and the height follows in proportion: 1000 by 300
    // shrinks by 0.9 to 900 by 270. Shrunk results have scale 1.
    const std::vector<Case> cases = {
        {{900, 1200}, 1, true, 900, 1200},
        {{450, 300}, 2, true, 900, 600},  // 900 pixels but 450 points: kept
        {{1800, 1000}, 1, false, 900, 500},
        {{1000, 300}, 1, false, 900, 270},
        {{1200, 800}, 2, false, 900, 600},  // 1200 points at scale 2 → 900 points at scale 1
    };
    for (const auto& c : cases) {
        auto image = ui::Image::solid(ui::Color::red(), c.size, c.scale);
        auto out = VOZedor::imageFromSendWhitImage(image);
        ASSERT_TRUE(out);
        // Compares pointers: a picture narrow enough is handed back as the same object, not as a
        // copy.
        EXPECT_EQ(out == image, c.same) << c.size.width;
        EXPECT_EQ(out->pixelWidth(), c.width) << c.size.width;
        EXPECT_EQ(out->pixelHeight(), c.height) << c.size.width;
        EXPECT_EQ(out->pixel(c.width / 2, c.height / 2), kRed);
    }
    EXPECT_FALSE(VOZedor::imageFromSendWhitImage(nullptr));
}

TEST_F(VOZedorPictureTest, ShareThumbnailIsTheHalvedPictureAtTheFirstQualityThatFits) {
    auto image = noise(120, 80);
    auto half = VOZedor::imageWithImageSimple(image);
    ASSERT_TRUE(half);
    EXPECT_EQ(half->pixelWidth(), 60);
    EXPECT_EQ(half->pixelHeight(), 40);
    const std::string q9 = half->jpegData(0.9), q5 = half->jpegData(0.5f), q1 = half->jpegData(0.1f);
    ASSERT_GT(q9.size(), q5.size());
    struct Case {
        int64_t limit;
        std::string expected;
    };
    // A limit equal to the encoded size still fits. With a limit of one byte nothing fits, and the
    // result at quality 0.1 comes back although it is too large, so callers cannot take the limit
    // as guaranteed.
    for (const Case& c : {Case{static_cast<int64_t>(q9.size()), q9}, Case{static_cast<int64_t>(q5.size()), q5},
                          Case{1, q1}}) {
        auto data = VOZedor::shareWXThumbImage(image, c.limit);
        ASSERT_TRUE(data);
        EXPECT_EQ(*data, c.expected) << c.limit;
    }
    EXPECT_FALSE(VOZedor::shareWXThumbImage(nullptr));
}

TEST_F(VOZedorPictureTest, SmallPictureMakers) {
    auto swatch = VOZedor::colorToImageWhitColor(ui::Color::red());
    EXPECT_EQ(swatch->size(), (ui::Size{10, 10}));
    EXPECT_EQ(swatch->pixelWidth(), static_cast<int>(10 * ui::Screen::main().scale()));
    EXPECT_EQ(swatch->pixel(3, 3), kRed);

    // The mark sits 10 points in from the lower-right corner of the tripled picture.
    auto marked = VOZedor::addImage(ui::Image::solid(ui::Color::white(), {10, 10}), ui::Image::solid(ui::Color::red(), {2, 2}),
                                    {5, 5});
    ASSERT_TRUE(marked);
    // Ten points tripled are 30 pixels. Less the margin of 10 and the mark's drawn size of 5, the
    // mark starts at 15 and covers pixels 15 to 19.
    EXPECT_EQ(marked->pixelWidth(), 30);
    EXPECT_EQ(marked->pixel(15, 15), kRed);
    EXPECT_EQ(marked->pixel(19, 19), kRed);
    EXPECT_EQ(marked->pixel(14, 14), kWhite);
    EXPECT_EQ(marked->pixel(20, 20), kWhite);
    EXPECT_FALSE(VOZedor::addImage(nullptr, nullptr, {1, 1}));
    EXPECT_FALSE(VOZedor::addImage(std::make_shared<ui::Image>(3000, 3000), nullptr, {1, 1}))
        << "a 9000 × 9000 context is refused";

    // A view drawn at its frame's size and cut to the rectangle.
    auto viewPtr = std::make_shared<ui::View>(ui::Rect{50, 50, 40, 30});
    ui::View& view = *viewPtr;
    view.setBackgroundColor(ui::Color::white());
    auto red = std::make_shared<ui::View>(ui::Rect{10, 10, 10, 10});
    red->setBackgroundColor(ui::Color::red());
    view.addSubview(red);
    // The rectangle is in the view's own coordinates: the frame origin of 50, 50 plays no part,
    // and the red subview fills the cut exactly.
    auto cut = VOZedor::convertViewToImageForView(view, {10, 10, 10, 10});
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->pixelWidth(), 10);
    EXPECT_EQ(cut->pixelHeight(), 10);
    EXPECT_EQ(cut->pixel(0, 0), kRed);
    EXPECT_EQ(cut->pixel(9, 9), kRed);
    auto whole = VOZedor::convertViewToImageForView(view, {0, 0, 40, 30});
    EXPECT_EQ(whole->pixel(0, 0), kWhite);
}

}  // namespace
}  // namespace zarv::test
