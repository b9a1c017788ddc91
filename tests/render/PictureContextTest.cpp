#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <numbers>
#include <vector>

#include "ZarvTest.h"
#include "render/PictureContext.h"
#include "render/Renderer.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Painter.h"
#include "ui/View.h"

namespace zarv::test {
namespace {

using ui::Color;
using ui::Rect;
using Pixel = ui::Image::Pixel;

const Pixel kRed{255, 0, 0, 255};
const Pixel kBlue{0, 0, 255, 255};

// A picture of two colours side by side (or one above the other).
ui::ImagePtr halves(Pixel first, Pixel second, bool sideBySide) {
    auto image = std::make_shared<ui::Image>(sideBySide ? 2 : 1, sideBySide ? 1 : 2);
    image->setPixel(0, 0, first);
    image->setPixel(sideBySide ? 1 : 0, sideBySide ? 0 : 1, second);
    return image;
}

bool dark(Pixel p) { return p.a > 128 && p.r + p.g + p.b < 200; }

TEST(PictureContextTest, DrawsPicturesAndTextThroughItsAxes) {
    struct Case {
        const char* name;
        std::function<void(render::PictureContext&)> axes;
        bool sideBySide;
        Pixel topLeft;
    };
    const std::vector<Case> cases = {
        {"plain", [](render::PictureContext&) {}, true, kRed},
        {"flipped", [](render::PictureContext& c) { c.translate(0, 50); c.flipVertical(); }, false, kBlue},
        {"half turn", [](render::PictureContext& c) { c.translate(100, 50); c.rotate(std::numbers::pi); }, true, kBlue},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        render::PictureContext context(100, 50);
        ASSERT_TRUE(context.isValid());
        c.axes(context);
        context.drawImage(*halves(kRed, kBlue, c.sideBySide), {0, 0, 100, 50});
        auto picture = context.takePicture();
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->pixelWidth(), 100);
        EXPECT_EQ(picture->pixelHeight(), 50);
        EXPECT_DOUBLE_EQ(picture->scale(), 1);
        EXPECT_EQ(picture->pixel(5, 5), c.topLeft);
        EXPECT_EQ(picture->pixel(95, 45), c.topLeft == kRed ? kBlue : kRed);
    }

    // Text in its font and colour, inside its box; save/restore put the axes back.
    render::PictureContext context(120, 60);
    context.save();
    context.translate(1000, 1000);
    context.restore();
    context.drawText("海报", {10, 10, 100, 40}, ui::Font::systemFont(30), Color::black());
    auto picture = context.takePicture();
    int inBox = 0, outside = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 120; ++x)
            if (dark(picture->pixel(x, y))) ++(Rect{10, 10, 100, 40}.contains({x + 0.5, y + 0.5}) ? inBox : outside);
    EXPECT_GT(inBox, 50);
    EXPECT_EQ(outside, 0);
    // The picture took the context's pixels: there is nothing more to take.
    EXPECT_FALSE(context.isValid());
    EXPECT_FALSE(context.takePicture());

    // Sizes no picture can have draw nothing and take nothing.
    for (auto size : std::vector<std::pair<int, int>>{{0, 10}, {10, -1}, {20000, 10}}) {
        render::PictureContext bad(size.first, size.second);
        EXPECT_FALSE(bad.isValid());
        bad.drawImage(*halves(kRed, kBlue, true), {0, 0, 10, 10});
        EXPECT_FALSE(bad.takePicture());
    }
}

// Paints a red bar along its x axis after turning the axes a quarter turn about (50, 50).
class TurnedBar : public ui::View {
public:
    using ui::View::View;
    void paint(ui::Painter& painter) const override {
        painter.translate(50, 50);
        painter.rotate(std::numbers::pi / 2);
        painter.fillRect({0, 0, 40, 10}, Color::red());
    }
};

class RendererShapesTest : public ZarvTest {};

TEST_F(RendererShapesTest, DrawsDashedBordersMirroredAndScaledViewsAndTurnedPainting) {
    render::Renderer renderer(1);
    auto page = std::make_shared<ui::View>(Rect{0, 0, 200, 200});
    page->setBackgroundColor(Color::white());

    // A dashed outline: 4 on, 4 off along the top edge.
    auto dashed = std::make_shared<ui::View>(Rect{0, 0, 100, 40});
    dashed->setDashedBorder(ui::View::DashedBorder{2, {4, 4}, Color::black()});
    page->addSubview(dashed);
    // A picture mirrored left to right, and one at twice its size about its centre.
    auto mirrored = std::make_shared<ui::ImageView>(Rect{100, 0, 100, 40});
    mirrored->setImage(halves(kRed, kBlue, true));
    mirrored->setTransform(ui::AffineTransform::scale(-1, 1));
    page->addSubview(mirrored);
    auto grown = std::make_shared<ui::View>(Rect{140, 140, 20, 20});
    grown->setBackgroundColor(Color{0, 0, 1, 1});
    grown->setTransform(ui::AffineTransform::scale(2, 2));
    page->addSubview(grown);
    auto turned = std::make_shared<TurnedBar>(Rect{0, 100, 100, 100});
    page->addSubview(turned);

    auto image = renderer.renderView(*page, {200, 200});
    ASSERT_TRUE(image);
    int darkTop = 0;
    for (int x = 0; x < 100; ++x) darkTop += dark(image->pixel(x, 0)) ? 1 : 0;
    EXPECT_GT(darkTop, 35);
    EXPECT_LT(darkTop, 65);  // a solid line would be all 100
    EXPECT_TRUE(dark(image->pixel(1, 0)));
    EXPECT_FALSE(dark(image->pixel(5, 0)));
    EXPECT_TRUE(dark(image->pixel(0, 20)));     // the left side too
    EXPECT_FALSE(dark(image->pixel(50, 20)));   // nothing inside

    EXPECT_EQ(image->pixel(110, 20), kBlue);  // mirrored: blue on the left
    EXPECT_EQ(image->pixel(190, 20), kRed);
    EXPECT_EQ(image->pixel(132, 132), kBlue);  // 40 × 40 around (150, 150)
    EXPECT_EQ(image->pixel(168, 168), kBlue);
    EXPECT_EQ(image->pixel(125, 150), (Pixel{255, 255, 255, 255}));

    // The bar runs down from (50, 150): the axes turned clockwise.
    EXPECT_EQ(image->pixel(45, 170), kRed);
    EXPECT_EQ(image->pixel(70, 155), (Pixel{255, 255, 255, 255}));
}

}  // namespace
}  // namespace zarv::test
