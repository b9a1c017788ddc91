#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ZarvTest.h"
#include "render/CairoPainter.h"
#include "render/FrameRenderer.h"
#include "render/PictureCache.h"
#include "render/Renderer.h"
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

// A page like the app's lists: a scroll view of rows (coloured blocks, text, pictures, rounded
// bordered badges), a blurred bar over its top and a bar under it.
class FrameRendererTest : public ZarvTest {
protected:
    void SetUp() override {
        ZarvTest::SetUp();
        window = std::make_shared<ui::Window>(Rect{0, 0, 320, 480});
        page = std::make_shared<ui::View>(Rect{0, 0, 320, 480});
        page->setBackgroundColor(Color::hex(0xf4f4f4));
        window->addSubview(page);
        list = std::make_shared<ui::ScrollView>(Rect{0, 44, 320, 386});
        list->setBackgroundColor(Color::white());
        list->setContentSize({320, 40 * 72});
        page->addSubview(list);
        for (int i = 0; i < 40; ++i) {
            auto row = std::make_shared<ui::View>(Rect{0, i * 72.0, 320, 71.5});
            row->setBackgroundColor(i % 3 ? Color::white() : Color::hex(0xfff4e0));
            auto label = std::make_shared<ui::Label>(Rect{64, 8, 240, 40});
            label->setText("第" + std::to_string(i) + "条 降噪耳机的真实感受，通勤地铁上终于能安静听歌了");
            label->setNumberOfLines(2);
            label->setFont(ui::Font::systemFont(14));
            row->addSubview(label);
            auto picture = std::make_shared<ui::ImageView>(Rect{8, 8, 48, 48});
            picture->setImage(gradient(i));
            picture->setCornerRadius(6);
            picture->setClipsToBounds(true);
            row->addSubview(picture);
            auto badge = std::make_shared<ui::View>(Rect{64, 50, 30.3, 14.7});
            badge->setBackgroundColor(Color::hex(0xe8453c, 0.8));
            badge->setCornerRadius(7);
            badge->setBorderWidth(1);
            badge->setBorderColor(Color::hex(0x222222));
            row->addSubview(badge);
            rows.push_back(row);
            labels.push_back(label);
            pictures.push_back(picture);
            list->addSubview(row);
        }
        bar = std::make_shared<ui::VisualEffectView>(ui::BlurEffectStyle::Light, Rect{0, 0, 320, 64});
        page->addSubview(bar);
        auto title = std::make_shared<ui::Label>(Rect{100, 24, 120, 30});
        title->setText("首页");
        bar->addSubview(title);
        tabs = std::make_shared<ui::View>(Rect{0, 430, 320, 50});
        tabs->setBackgroundColor(Color::hex(0x333333));
        page->addSubview(tabs);
    }
    void TearDown() override {
        window.reset(), page.reset(), list.reset(), bar.reset(), tabs.reset();
        rows.clear(), labels.clear(), pictures.clear();
        ZarvTest::TearDown();
    }

    static ui::ImagePtr gradient(int seed) {
        std::vector<uint8_t> rgba(96 * 96 * 4);
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 96; ++x) {
                uint8_t* p = &rgba[(y * 96 + x) * 4];
                p[0] = static_cast<uint8_t>(x * 2 + seed * 13), p[1] = static_cast<uint8_t>(y * 2), p[2] = static_cast<uint8_t>(seed * 40), p[3] = 255;
            }
        return ui::Image::fromRGBA(96, 96, std::move(rgba), 2);
    }
    void scrollBy(double dy) { list->setContentOffset({0, list->contentOffset().y + dy}); }

    // How many pixels of the kept frame differ from a full drawing of the window.
    int differingPixels() { return differingPixels(frames); }
    int differingPixels(const render::FrameRenderer& renderer) {
        auto full = render::Renderer(2).renderWindow(*window);
        auto kept = renderer.image();
        if (!full || !kept || full->rgba().size() != kept->rgba().size()) return -1;
        int differ = 0;
        for (size_t i = 0; i < full->rgba().size(); i += 4)
            differ += std::memcmp(&full->rgba()[i], &kept->rgba()[i], 4) != 0;
        return differ;
    }

    // The pictures the frames left out are made, and the cache's word that they are has reached
    // the run loop.
    void picturesMade() {
        ASSERT_TRUE(frames.pictures().waitUntilIdle(std::chrono::steady_clock::now() + 10s));
        runUntilIdle();
    }

    render::FrameRenderer frames{2};
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::View> page, tabs;
    std::shared_ptr<ui::ScrollView> list;
    std::shared_ptr<ui::VisualEffectView> bar;
    std::vector<std::shared_ptr<ui::View>> rows;
    std::vector<std::shared_ptr<ui::Label>> labels;
    std::vector<std::shared_ptr<ui::ImageView>> pictures;
};

TEST_F(FrameRendererTest, EachFrameEqualsAFullDrawingAfterEveryKindOfChange) {
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Step> steps = {
        {"a scroll by whole pixels", [&] { scrollBy(20); }},
        {"a scroll by half a pixel", [&] { scrollBy(0.25); }},
        {"a scroll back up", [&] { scrollBy(-37.75); }},
        {"a label's text", [&] { labels[2]->setText("改过的标题"); }},
        {"a scroll with a text change in the layer", [&] { scrollBy(31), labels[3]->setText("又改了一次，这次更长一些，换行显示"); }},
        {"a row hidden while scrolling", [&] { rows[4]->setHidden(true), scrollBy(12); }},
        {"a picture refilled in place", [&] {
             auto image = pictures[1]->image();
             std::vector<uint8_t> other = gradient(17)->rgba();
             image->swapRGBA(other);
         }},
        {"a row moved in front of its neighbour", [&] { rows[2]->setFrame({20, 150, 320, 71.5}), list->bringSubviewToFront(rows[2]); }},
        {"a row removed and one added while scrolling", [&] {
             rows[5]->removeFromSuperview();
             auto extra = std::make_shared<ui::Label>(Rect{10, 380, 300, 30});
             extra->setText("新来的一行");
             list->addSubview(extra);
             scrollBy(-10);
         }},
        {"the blurred bar moved", [&] { bar->setFrame({0, 10, 320, 64}); }},
        {"a container faded", [&] { rows[6]->setAlpha(0.5); }},
        {"a faded badge whose text spills over it, redrawn with a far change", [&] {
             auto faded = std::make_shared<ui::View>(Rect{200, 10, 40, 20});
             faded->setBackgroundColor(Color::hex(0x2b6cb0));
             faded->setAlpha(0.6);
             auto spill = std::make_shared<ui::Label>(Rect{-30, 4, 110, 16});
             spill->setText("半透明的徽章");
             faded->addSubview(spill);
             rows[1]->addSubview(faded);
             tabs->setBackgroundColor(Color::hex(0x444444));
         }},
        {"a see-through view with a picture in a row, scrolled", [&] {
             auto veil = std::make_shared<ui::View>(Rect{150, 6, 90, 60});
             veil->setBackgroundColor(Color::hex(0x101820, 0.3));
             veil->setAlpha(0.7);
             auto inside = std::make_shared<ui::ImageView>(Rect{10.5, 5.25, 70, 50});
             inside->setImage(gradient(9));
             inside->setContentMode(ui::ContentMode::ScaleAspectFill);
             veil->addSubview(inside);
             rows[7]->addSubview(veil);
             scrollBy(7);
         }},
        {"the see-through view scrolled on", [&] { scrollBy(13); }},
        {"a rotated badge", [&] { rows[3]->subviews()[2]->setTransform(ui::AffineTransform::rotationBy(0.3)); }},
        {"a list that shows its page through it, scrolled", [&] { list->setBackgroundColor(Color::clear()), scrollBy(16); }},
        {"a picture behind the list, scrolled", [&] {
             auto behind = std::make_shared<ui::ImageView>(Rect{40, 120, 200, 200});
             behind->setImage(gradient(3));
             page->insertSubviewBelow(behind, list);
             scrollBy(24);
         }},
        {"a far scroll", [&] { scrollBy(600); }},
        {"nothing", [] {}},
    };
    frames.update(*window);
    ASSERT_EQ(differingPixels(), 0) << "the first frame";
    for (const auto& step : steps) {
        step.change();
        frames.update(*window);
        EXPECT_EQ(differingPixels(), 0) << step.what;
    }
}

TEST_F(FrameRendererTest, APhotoIsDrawnOnceReadyAndAPlaceThatShowedOneDrawsTheNextAtOnce) {
    auto photo = [](int seed) {
        std::vector<uint8_t> rgba(600 * 480 * 4);
        for (size_t i = 0; i < rgba.size(); i += 4)
            rgba[i] = static_cast<uint8_t>(i / 7 + seed * 50), rgba[i + 1] = static_cast<uint8_t>(i / 2400), rgba[i + 2] = 90, rgba[i + 3] = 255;
        return ui::Image::fromRGBA(600, 480, std::move(rgba));
    };
    // The device's pixel in the middle of the photo's place (the renderer's native ARGB word).
    auto middle = [&] {
        const uint8_t* row = frames.data() + static_cast<size_t>(160 * 2) * frames.stride();
        uint32_t word = 0;
        std::memcpy(&word, row + 95 * 2 * 4, 4);
        return word;
    };
    frames.setPicturesWhenReady(true);
    frames.update(*window);
    ASSERT_EQ(differingPixels(), 0) << "small pictures are drawn at once";

    auto view = std::make_shared<ui::ImageView>(Rect{20, 100, 150, 120});
    view->setBackgroundColor(Color::hex(0x336699));
    view->setImage(photo(1));
    page->addSubview(view);
    frames.update(*window);
    EXPECT_EQ(frames.lastStats().picturesLater, 1u);
    EXPECT_EQ(middle(), 0xff336699u) << "its place shows what lies under it, no other picture";

    ASSERT_TRUE(frames.pictures().waitUntilIdle(std::chrono::steady_clock::now() + 10s));
    EXPECT_TRUE(frames.update(*window).empty()) << "made, but its place is drawn once the cache's word reaches the run loop";
    runUntilIdle();
    EXPECT_FALSE(frames.update(*window).empty());
    EXPECT_NE(middle(), 0xff336699u);
    EXPECT_EQ(differingPixels(), 0);
    EXPECT_TRUE(frames.update(*window).empty()) << "drawn once";

    // The next picture of the same place (a video's next frame) is drawn in the frame that shows it.
    view->setImage(photo(2));
    frames.update(*window);
    EXPECT_EQ(frames.lastStats().picturesLater, 0u);
    EXPECT_EQ(differingPixels(), 0);
    // A banner of the bundle counts as such a picture: the photo after it is drawn at once too.
    auto banner = ui::Image::named("错过提示头图");
    ASSERT_TRUE(banner && banner->isFromBundle());
    view->setImage(banner);
    frames.update(*window);
    EXPECT_EQ(frames.lastStats().picturesLater, 0u);
    view->setImage(photo(4));
    frames.update(*window);
    EXPECT_EQ(frames.lastStats().picturesLater, 0u);
    EXPECT_EQ(differingPixels(), 0);

    // A photo at the right of a row of the list.
    auto photoInRow = [&](size_t row, int seed) {
        auto view = std::make_shared<ui::ImageView>(Rect{200, 4, 100, 64});
        view->setImage(photo(seed));
        rows[row]->addSubview(view);
        return view;
    };

    // A photo in a row of the list, scrolled by whole pixels before and after it is ready: it
    // lands where it is then.
    auto inRow = photoInRow(3, 3);
    frames.update(*window);
    EXPECT_EQ(frames.lastStats().picturesLater, 1u);
    scrollBy(30);
    frames.update(*window);
    picturesMade();
    scrollBy(20);
    frames.update(*window);
    EXPECT_EQ(frames.lastStats().picturesLater, 0u);
    EXPECT_EQ(differingPixels(), 0);

    // The next frame leaves the photo out; the one after it, once ready, draws it as a full
    // drawing would.
    auto madeAheadThenLands = [&] {
        frames.update(*window);
        EXPECT_EQ(frames.lastStats().picturesLater, 1u);
        picturesMade();
        frames.update(*window);
        EXPECT_EQ(frames.lastStats().picturesLater, 0u);
        EXPECT_EQ(differingPixels(), 0);
    };

    // A row reused for another place (as a list reuses a cell that scrolled away) with the next
    // row's photo is a new place: the photo is made ahead as any new one, and lands where it is.
    rows[3]->setFrame({0, 5 * 72.0, 320, 71.5});
    rows[5]->setFrame({0, 3 * 72.0, 320, 71.5});
    inRow->setImage(photo(5));
    madeAheadThenLands();

    // A photo in a row below the list's edge was never on the screen: scrolled in, it is made
    // ahead as a new one, not within the frame.
    photoInRow(9, 6);
    frames.update(*window);
    EXPECT_EQ(frames.lastStats().picturesLater, 0u);
    scrollBy(300);
    madeAheadThenLands();
}

TEST_F(FrameRendererTest, AScrollMovesTheLayerAndDrawsOnlyWhatComesInAndWhatLiesAbove) {
    frames.update(*window);
    EXPECT_TRUE(frames.lastStats().fullRedraw);

    scrollBy(10);
    frames.update(*window);
    const auto& stats = frames.lastStats();
    EXPECT_FALSE(stats.fullRedraw);
    EXPECT_GT(stats.movedPixels, 0);
    // The 20 rows of pixels that came in and the blurred bar over the list's top (redrawn whole,
    // as its backdrop moved) with its title: a fraction of the 640 × 960 screen.
    EXPECT_LT(stats.drawnPixels, 640 * 960 / 4);
    EXPECT_EQ(differingPixels(), 0);

    // Unchanged: nothing drawn, nothing reported.
    EXPECT_TRUE(frames.update(*window).empty());
    EXPECT_EQ(frames.lastStats().drawnPixels, 0);
    EXPECT_EQ(frames.lastStats().movedPixels, 0);
}

}  // namespace
}  // namespace zarv::test

namespace zarv::test {
namespace {

// A view that counts the times it is drawn to pixels (taking stock of it paints to a digest).
class CountedView : public ui::View {
public:
    using ui::View::View;
    void paint(ui::Painter& painter) const override {
        if (dynamic_cast<render::CairoPainter*>(&painter)) ++drawn;
        painter.fillRect({4, 4, 20, 20}, Color::hex(0x2b6cb0), 0);
    }
    mutable int drawn = 0;
};

// A page pushed over another: the page underneath is left out of the drawing only where the new
// page's opaque background hides it whole, and the picture is the same as a full drawing.
TEST_F(FrameRendererTest, AViewUnderAnOpaqueViewDrawnLaterIsLeftOutWithTheSamePixels) {
    struct Case {
        const char* what;
        std::function<void(ui::View& top, ui::View& root)> shape;
        bool leftOut;
    };
    const std::vector<Case> cases = {
        {"an opaque page over it all", [](ui::View&, ui::View&) {}, true},
        {"an opaque page a fraction of a point off", [](ui::View& top, ui::View&) { top.setFrame({0.3, 0.2, 320, 480}); }, true},
        {"a page that leaves a strip of it showing", [](ui::View& top, ui::View&) { top.setFrame({0, 0, 320, 210}); }, false},
        {"a translucent page", [](ui::View& top, ui::View&) { top.setBackgroundColor(Color::hex(0xffffff, 0.9)); }, false},
        {"a faded page", [](ui::View& top, ui::View&) { top.setAlpha(0.95); }, false},
        {"a page with rounded corners", [](ui::View& top, ui::View&) { top.setCornerRadius(12); }, false},
        {"a page turned a little", [](ui::View& top, ui::View&) { top.setTransform(ui::AffineTransform::rotationBy(0.05)); }, false},
        {"a blur between them that reads it", [](ui::View& top, ui::View& root) {
             root.insertSubviewBelow(std::make_shared<ui::VisualEffectView>(ui::BlurEffectStyle::Light, Rect{0, 180, 320, 64}),
                                     top.shared_from_this());
         }, false},
        {"a page in a container that clips it with rounded corners", [](ui::View& top, ui::View& root) {
             auto holder = std::make_shared<ui::View>(Rect{0, 0, 320, 480});
             holder->setCornerRadius(20);
             holder->setClipsToBounds(true);
             top.removeFromSuperview();
             holder->addSubview(top.shared_from_this());
             root.addSubview(holder);
         }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        window = std::make_shared<ui::Window>(Rect{0, 0, 320, 480});
        auto root = std::make_shared<ui::View>(Rect{0, 0, 320, 480});
        window->addSubview(root);
        auto below = std::make_shared<ui::View>(Rect{0, 0, 320, 480});
        below->setBackgroundColor(Color::hex(0xf4f4f4));
        auto counted = std::make_shared<CountedView>(Rect{10, 200, 100, 100});
        below->addSubview(counted);
        root->addSubview(below);
        auto top = std::make_shared<ui::View>(Rect{0, 0, 320, 480});
        top->setBackgroundColor(Color::white());
        auto label = std::make_shared<ui::Label>(Rect{20, 40, 200, 30});
        label->setText("新的一页");
        top->addSubview(label);
        root->addSubview(top);
        c.shape(*top, *root);

        render::FrameRenderer fresh{2};
        fresh.update(*window);
        EXPECT_EQ(counted->drawn, c.leftOut ? 0 : 1);
        // (A blur wholly under the page is left out itself.)
        if (c.leftOut) {
            EXPECT_GT(fresh.lastStats().coveredViews, 0u);
        }
        EXPECT_EQ(differingPixels(fresh), 0);
    }
}


// A background that a view drawn after it covers wholly (a cell's under its content's) is not
// filled, and the picture is the same as a full drawing; one that shows anywhere, or that a blur
// reads first, is filled.
TEST_F(FrameRendererTest, ABackgroundUnderAnOpaqueViewDrawnLaterIsNotFilledWithTheSamePixels) {
    struct Case {
        const char* what;
        std::function<void(ui::View& cell, ui::View& content)> shape;
        bool filled;
    };
    const std::vector<Case> cases = {
        {"under its content of the same frame", [](ui::View&, ui::View&) {}, false},
        {"under content a fraction of a point off", [](ui::View&, ui::View& content) { content.setFrame({0, 0.3, 320, 80}); }, true},
        {"under translucent content", [](ui::View&, ui::View& content) { content.setBackgroundColor(Color::hex(0xffffff, 0.9)); }, true},
        {"under content with rounded corners", [](ui::View&, ui::View& content) { content.setCornerRadius(8); }, true},
        {"read by a blur before its content", [](ui::View& cell, ui::View& content) {
             cell.insertSubviewBelow(std::make_shared<ui::VisualEffectView>(ui::BlurEffectStyle::Light, Rect{0, 20, 320, 30}),
                                     content.shared_from_this());
         }, true},
        {"under taller content clipped on whole pixels", [](ui::View& cell, ui::View& content) {
             auto holder = std::make_shared<ui::View>(Rect{0, 0, 320, 80});
             holder->setClipsToBounds(true);
             content.removeFromSuperview();
             content.setFrame({0, 0, 320, 200});
             holder->addSubview(content.shared_from_this());
             cell.addSubview(holder);
         }, false},
        {"under taller content clipped a fraction of a point short", [](ui::View& cell, ui::View& content) {
             auto holder = std::make_shared<ui::View>(Rect{0, 0, 320, 79.7});
             holder->setClipsToBounds(true);
             content.removeFromSuperview();
             content.setFrame({0, 0, 320, 200});
             holder->addSubview(content.shared_from_this());
             cell.addSubview(holder);
         }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        window = std::make_shared<ui::Window>(Rect{0, 0, 320, 480});
        auto cell = std::make_shared<ui::View>(Rect{0, 100, 320, 80});
        cell->setBackgroundColor(Color::hex(0xfff4e0));
        window->addSubview(cell);
        auto content = std::make_shared<ui::View>(Rect{0, 0, 320, 80});
        content->setBackgroundColor(Color::white());
        auto label = std::make_shared<ui::Label>(Rect{20, 20, 200, 30});
        label->setText("内容");
        content->addSubview(label);
        cell->addSubview(content);
        c.shape(*cell, *content);

        render::FrameRenderer fresh{2};
        fresh.update(*window);
        EXPECT_EQ(fresh.lastStats().hiddenBackgrounds, c.filled ? 0u : 1u);
        EXPECT_EQ(differingPixels(fresh), 0);
    }
}

}  // namespace
}  // namespace zarv::test
