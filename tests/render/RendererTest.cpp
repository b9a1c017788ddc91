#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "ZarvTest.h"
#include "foundation/Files.h"
#include "render/Renderer.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/View.h"
#include "ui/VisualEffectView.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

using ui::Color;
using ui::Rect;

class RendererTest : public ZarvTest {
protected:
    // A pixel at a point (x, y in points) of a picture drawn at scale 2.
    static ui::Image::Pixel at(const ui::Image& image, double x, double y) {
        return image.pixel(static_cast<int>(x * image.scale()), static_cast<int>(y * image.scale()));
    }
    // Pixels in the rect (points) that pass the test.
    template <typename Test>
    static int count(const ui::Image& image, const Rect& r, Test test) {
        int n = 0;
        for (int y = int(r.minY() * image.scale()); y < int(r.maxY() * image.scale()); ++y)
            for (int x = int(r.minX() * image.scale()); x < int(r.maxX() * image.scale()); ++x)
                if (test(image.pixel(x, y))) ++n;
        return n;
    }
    static bool dark(ui::Image::Pixel p) { return p.a > 0 && p.r + p.g + p.b < 300; }
    static bool white(ui::Image::Pixel p) { return p.r > 240 && p.g > 240 && p.b > 240; }
    static bool grey(ui::Image::Pixel p) { return p.r < 200 && p.r == p.g && p.g == p.b; }

    // Saves the picture next to the test's output when ZARV_RENDER_OUT names a folder, for a look.
    static void keep(const ui::Image& image, const std::string& name) {
        if (const char* dir = std::getenv("ZARV_RENDER_OUT")) fnd::Files::writeFileAtomically(std::filesystem::path(dir) / name, image.pngData());
    }
};

TEST_F(RendererTest, DrawsAPageWithColoursClippingTextAndAlpha) {
    auto page = std::make_shared<ui::View>(Rect{0, 0, 200, 260});
    page->setBackgroundColor(Color::white());

    auto red = std::make_shared<ui::View>(Rect{10, 10, 50, 50});
    red->setBackgroundColor(Color::red());
    red->setBorderWidth(4);
    red->setBorderColor(Color::hex(0x0000ff));
    page->addSubview(red);

    // A rounded clipping view whose child is larger than it: the child shows only inside the
    // rounded shape.
    auto rounded = std::make_shared<ui::View>(Rect{100, 10, 80, 80});
    rounded->setCornerRadius(30);
    rounded->setClipsToBounds(true);
    auto green = std::make_shared<ui::View>(Rect{-20, -20, 120, 120});
    green->setBackgroundColor(Color::hex(0x00ff00));
    rounded->addSubview(green);
    page->addSubview(rounded);

    auto label = std::make_shared<ui::Label>(Rect{10, 100, 180, 30});
    label->setText("你好，世界");
    label->setFont(ui::Font::systemFont(20));
    page->addSubview(label);

    auto button = std::make_shared<ui::Button>(Rect{10, 140, 120, 40});
    button->setBackgroundColor(Color::hex(0xff8800));
    button->setTitle("确定");
    button->setTitleColor(Color::white());
    page->addSubview(button);

    auto faded = std::make_shared<ui::View>(Rect{140, 140, 50, 40});
    faded->setBackgroundColor(Color::black());
    faded->setAlpha(0.5);
    page->addSubview(faded);

    // Faded with a white child over half of it: the two are blended once, as one (the child's half
    // shows the page's white through white).
    auto fadedWithChild = std::make_shared<ui::View>(Rect{10, 65, 40, 30});
    fadedWithChild->setBackgroundColor(Color::black());
    fadedWithChild->setAlpha(0.5);
    auto whiteHalf = std::make_shared<ui::View>(Rect{0, 0, 20, 30});
    whiteHalf->setBackgroundColor(Color::white());
    fadedWithChild->addSubview(whiteHalf);
    page->addSubview(fadedWithChild);

    auto hidden = std::make_shared<ui::View>(Rect{140, 182, 50, 16});
    hidden->setBackgroundColor(Color::black());
    hidden->setHidden(true);
    page->addSubview(hidden);

    // Content scrolled by 50 points: the second (blue) band shows.
    auto scroll = std::make_shared<ui::ScrollView>(Rect{10, 200, 100, 50});
    scroll->setContentSize({100, 100});
    auto first = std::make_shared<ui::View>(Rect{0, 0, 100, 50});
    first->setBackgroundColor(Color::red());
    auto second = std::make_shared<ui::View>(Rect{0, 50, 100, 50});
    second->setBackgroundColor(Color::hex(0x0000ff));
    scroll->addSubview(first);
    scroll->addSubview(second);
    scroll->setContentOffset({0, 50});
    page->addSubview(scroll);

    // A picture the bundle does not have.
    auto missing = std::make_shared<ui::Image>(0, 0);
    missing->setName("home_banner");
    auto picture = std::make_shared<ui::ImageView>(Rect{120, 200, 70, 50});
    picture->setImage(missing);
    page->addSubview(picture);

    auto image = render::Renderer(2).renderView(*page, {200, 260});
    ASSERT_TRUE(image);
    keep(*image, "page.png");
    EXPECT_EQ(image->pixelWidth(), 400);
    EXPECT_EQ(image->pixelHeight(), 520);

    using P = ui::Image::Pixel;
    struct Sample {
        const char* what;
        double x, y;
        P expected;
    } samples[] = {
        {"page background", 5, 5, {255, 255, 255, 255}},
        {"red view", 35, 35, {255, 0, 0, 255}},
        {"red view's border", 11, 35, {0, 0, 255, 255}},
        {"rounded view's middle", 140, 50, {0, 255, 0, 255}},
        {"rounded view's clipped corner", 101, 11, {255, 255, 255, 255}},
        {"child outside the clip", 95, 50, {255, 255, 255, 255}},
        {"button background", 15, 145, {255, 136, 0, 255}},
        {"half-transparent black", 145, 145, {128, 128, 128, 255}},
        {"half-transparent black beside its child", 40, 80, {128, 128, 128, 255}},
        {"its white child, blended with it as one", 15, 80, {255, 255, 255, 255}},
        {"hidden view", 160, 190, {255, 255, 255, 255}},
        {"scrolled content", 50, 225, {0, 0, 255, 255}},
        {"missing picture box", 122, 202, {228, 228, 228, 255}},
    };
    for (auto& s : samples) {
        P p = at(*image, s.x, s.y);
        SCOPED_TRACE(s.what);
        EXPECT_NEAR(p.r, s.expected.r, 2);
        EXPECT_NEAR(p.g, s.expected.g, 2);
        EXPECT_NEAR(p.b, s.expected.b, 2);
        EXPECT_EQ(p.a, s.expected.a);
    }

    // The label's text is drawn inside the label and nowhere else on the white around it.
    EXPECT_GT(count(*image, {10, 100, 180, 30}, dark), 200);
    EXPECT_EQ(count(*image, {60, 60, 40, 40}, dark), 0);
    // The button's white title shows on its orange background.
    EXPECT_GT(count(*image, {10, 140, 120, 40}, white), 50);
    // The missing picture's name is written in its box.
    EXPECT_GT(count(*image, {124, 205, 62, 40}, grey), 20);
}

TEST_F(RendererTest, WindowDrawsRootAndOverlaysAtItsScale) {
    auto window = std::make_shared<ui::Window>(Rect{0, 0, 100, 80});
    auto root = std::make_shared<ui::View>(Rect{0, 0, 100, 80});
    root->setBackgroundColor(Color::hex(0x336699));
    window->addSubview(root);
    auto overlay = std::make_shared<ui::View>(Rect{20, 20, 30, 30});
    overlay->setBackgroundColor(Color::hex(0xffff00));
    window->addOverlay(overlay);

    auto path = tempDir() / "screen.png";
    std::string error;
    ASSERT_TRUE(render::Renderer(3).writeWindowPNG(*window, path, &error)) << error;
    auto image = ui::Image::fromFile(path);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 300);
    EXPECT_EQ(image->pixelHeight(), 240);
    EXPECT_EQ(image->pixel(5, 5), (ui::Image::Pixel{0x33, 0x66, 0x99, 255}));
    EXPECT_EQ(image->pixel(100, 100), (ui::Image::Pixel{255, 255, 0, 255}));
}

TEST_F(RendererTest, ABlurredPanelSoftensWhatLiesUnderItAndNothingElse) {
    // Black on the left half, white on the right; the panel lies across the edge, above y = 60.
    auto page = std::make_shared<ui::View>(Rect{0, 0, 200, 100});
    page->setBackgroundColor(Color::white());
    auto black = std::make_shared<ui::View>(Rect{0, 0, 100, 100});
    black->setBackgroundColor(Color::black());
    page->addSubview(black);
    page->addSubview(std::make_shared<ui::VisualEffectView>(ui::BlurEffectStyle::Light, Rect{50, 0, 100, 60}));

    auto image = render::Renderer(2).renderView(*page, page->bounds().size);
    ASSERT_TRUE(image);
    keep(*image, "blur.png");
    // Under the panel the two sides of the edge come close (the tint alone leaves them 100 apart).
    const int left = at(*image, 98, 30).r, right = at(*image, 102, 30).r;
    EXPECT_LT(right - left, 30) << left << " " << right;
    EXPECT_GT(left, 160);  // lighter than the tint over plain black
    // Below the panel and beside it the edge stays sharp.
    EXPECT_EQ(at(*image, 98, 80), (ui::Image::Pixel{0, 0, 0, 255}));
    EXPECT_EQ(at(*image, 102, 80), (ui::Image::Pixel{255, 255, 255, 255}));
    EXPECT_EQ(at(*image, 48, 30), (ui::Image::Pixel{0, 0, 0, 255}));
}

}  // namespace
}  // namespace zarv::test
