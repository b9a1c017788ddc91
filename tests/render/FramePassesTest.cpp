#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ZarvTest.h"
#include "render/FrameDamage.h"
#include "render/FrameLayers.h"
#include "render/FrameOcclusion.h"
#include "render/FrameSnapshot.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/View.h"
#include "ui/VisualEffectView.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

using render::Box;
using render::FrameSnapshot;
using ui::Color;
using ui::Rect;

constexpr double kScale = 2;

// A window of 320 × 480 points at scale 2 (640 × 960 pixels) with an opaque page.
class FramePassesTest : public ZarvTest {
protected:
    void SetUp() override {
        ZarvTest::SetUp();
        fresh();
    }
    void fresh() {
        window = std::make_shared<ui::Window>(Rect{0, 0, 320, 480});
        page = std::make_shared<ui::View>(Rect{0, 0, 320, 480});
        page->setBackgroundColor(Color::hex(0xf4f4f4));
        window->addSubview(page);
    }
    void TearDown() override {
        window.reset(), page.reset();
        ZarvTest::TearDown();
    }
    FrameSnapshot snapshot() {
        window->layoutIfNeeded();
        return FrameSnapshot::take(*window, kScale, 640, 960);
    }
    const render::ViewStock& stockOf(const FrameSnapshot& frame, const ui::View& view) {
        const int i = frame.indexOf(&view);
        EXPECT_GE(i, 0);
        return frame.views[static_cast<size_t>(std::max(i, 0))];
    }
    // A list of 30 labelled rows, opaque unless clear.
    std::shared_ptr<ui::ScrollView> list(bool clear = false) {
        auto scroll = std::make_shared<ui::ScrollView>(Rect{0, 40, 320, 400});
        scroll->setBackgroundColor(clear ? Color::clear() : Color::white());
        scroll->setContentSize({320, 30 * 60});
        for (int i = 0; i < 30; ++i) {
            auto row = std::make_shared<ui::Label>(Rect{10, i * 60.0, 300, 50});
            row->setText("第" + std::to_string(i) + "行");
            scroll->addSubview(row);
        }
        page->addSubview(scroll);
        return scroll;
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::View> page;
};

// What a view's opaque background alone covers, to the pixel: the cover that lets what lies under
// it be left out of the drawing.
TEST_F(FramePassesTest, TheSnapshotCoversOnlyThePixelsAnOpaqueBackgroundPaintsWhole) {
    struct Case {
        const char* what;
        std::function<void(ui::View& probe)> shape;
        Box cover;  // device pixels; empty: none
    };
    auto holder = [this](Rect frame, double radius) {
        auto h = std::make_shared<ui::View>(frame);
        h->setClipsToBounds(true);
        h->setCornerRadius(radius);
        page->addSubview(h);
        return h;
    };
    auto inside = [&](Rect frame, double radius) {
        return [=, &holder](ui::View& probe) {
            probe.removeFromSuperview();
            holder(frame, radius)->addSubview(probe.shared_from_this());
        };
    };
    const std::vector<Case> cases = {
        {"on whole pixels", [](ui::View&) {}, {20, 40, 220, 140}},
        {"a fraction of a point off", [](ui::View& p) { p.setFrame({10.3, 20, 100, 50}); }, {21, 40, 220, 140}},
        {"clipped on whole pixels", inside({0, 0, 60, 480}, 0), {20, 40, 120, 140}},
        // The clip's box reaches up to two pixels past it: the cover stays that far inside.
        {"clipped a fraction of a point short", inside({0, 0, 59.7, 480}, 0), {20, 40, 119, 140}},
        {"clipped with rounded corners", inside({0, 0, 60, 480}, 8), {}},
        {"in a faded container", [this](ui::View&) { page->setAlpha(0.9); }, {}},
        {"of a translucent colour", [](ui::View& p) { p.setBackgroundColor(Color::white(1, 0.5)); }, {}},
        {"with rounded corners", [](ui::View& p) { p.setCornerRadius(4); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        auto probe = std::make_shared<ui::View>(Rect{10, 20, 100, 50});
        probe->setBackgroundColor(Color::white());
        page->addSubview(probe);
        c.shape(*probe);
        EXPECT_EQ(stockOf(snapshot(), *probe).cover, c.cover);
    }
}

// The views whose pixels a frame moves instead of drawing them: a list scrolled by whole pixels
// over a backdrop of one colour, nothing else about it changed.
TEST_F(FramePassesTest, AListScrolledByWholePixelsOverAPlainBackdropIsALayerThatMoves) {
    struct Case {
        const char* what;
        bool clear;                                           // the list shows the page through it
        std::function<void(ui::ScrollView&)> change;          // after the first frame
        std::vector<Box> leftOut;                             // pictures left out of the first frame
        int layers;
    };
    const std::vector<Case> cases = {
        {"scrolled by whole pixels", false, [](ui::ScrollView& l) { l.setContentOffset({0, 10}); }, {}, 1},
        {"scrolled by half a pixel", false, [](ui::ScrollView& l) { l.setContentOffset({0, 0.25}); }, {}, 0},
        {"scrolled as its colour changed", false, [](ui::ScrollView& l) {
             l.setContentOffset({0, 10});
             l.setBackgroundColor(Color::hex(0xfafafa));
         }, {}, 0},
        {"scrolled, showing the plain page through it", true, [](ui::ScrollView& l) { l.setContentOffset({0, 10}); }, {}, 1},
        {"scrolled, showing a picture behind it", true, [this](ui::ScrollView& l) {
             auto behind = std::make_shared<ui::ImageView>(Rect{40, 120, 200, 200});
             behind->setImage(ui::Image::solid(Color::red(), {20, 20}));
             page->insertSubviewBelow(behind, l.shared_from_this());
             l.setContentOffset({0, 10});
         }, {}, 0},
        {"scrolled with a picture left out in it", false, [](ui::ScrollView& l) { l.setContentOffset({0, 10}); },
         {{100, 200, 300, 300}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        auto scroll = list(c.clear);
        const FrameSnapshot last = snapshot();
        c.change(*scroll);
        const FrameSnapshot now = snapshot();
        const auto match = render::ViewMatch::of(now, last);
        const auto layers = render::layerMoves(now, last, match, c.leftOut);
        ASSERT_EQ(static_cast<int>(layers.size()), c.layers);
        if (c.layers == 0) continue;
        EXPECT_EQ(now.views[static_cast<size_t>(layers[0].node)].view, scroll.get());
        EXPECT_EQ(layers[0].dy, -20);
        EXPECT_EQ(layers[0].inner, (Box{0, 80, 640, 880}));
    }
}

// What a frame draws again: nothing for an unchanged screen; a changed view's old and new pixels;
// for a layer that moved, its edges and what comes in; a blur whole when what it reads changed.
TEST_F(FramePassesTest, TheDamageIsWhatChangedAndWhatABlurReadsOfIt) {
    auto scroll = list();
    auto label = std::make_shared<ui::Label>(Rect{20, 450, 200, 20});
    label->setText("合计");
    page->addSubview(label);
    auto bar = std::make_shared<ui::VisualEffectView>(ui::BlurEffectStyle::Light, Rect{0, 0, 320, 64});
    page->addSubview(bar);
    const Box screen{0, 0, 640, 960};
    auto damageAfter = [&](const std::function<void()>& change) {
        const FrameSnapshot last = snapshot();
        change();
        const FrameSnapshot now = snapshot();
        const auto match = render::ViewMatch::of(now, last);
        const auto layers = render::layerMoves(now, last, match, {});
        render::Damage damage(screen);
        render::addChanges(damage, now, last, match, layers, screen);
        return damage.merged();
    };
    auto all = [](const std::vector<Box>& boxes) {
        Box u;
        for (const auto& b : boxes) u = u.unite(b);
        return u;
    };

    EXPECT_TRUE(damageAfter([] {}).empty());

    const Box text = all(damageAfter([&] { label->setText("合计：¥128"); }));
    EXPECT_FALSE(text.empty());
    EXPECT_TRUE((Box{0, 780, 640, 960}).contains(text)) << "only about the label";

    // The list moved up 20 pixels under the bar: the rows that came in at its foot, and the bar,
    // whose backdrop moved, whole; not the middle of the list.
    const auto scrolled = damageAfter([&] { scroll->setContentOffset({0, 10}); });
    const FrameSnapshot after = snapshot();
    const Box readByBar = stockOf(after, *bar).readBox;
    ASSERT_FALSE(readByBar.empty());
    bool barWhole = false, foot = false, middle = false;
    for (const auto& b : scrolled) {
        barWhole |= b.contains(readByBar.intersect(screen));
        foot |= b.contains(Box{0, 860, 640, 880});
        middle |= b.intersects(Box{0, 400, 640, 600});
    }
    EXPECT_TRUE(barWhole);
    EXPECT_TRUE(foot);
    EXPECT_FALSE(middle);
}

TEST(FrameDamageTest, BoxesNearEachOtherJoinUnlessThatDrawsFarMoreAndManyBecomeOne) {
    struct Case {
        const char* what;
        std::vector<Box> added;
        std::vector<Box> merged;
    };
    std::vector<Box> scattered;
    for (int i = 0; i < 49; ++i) scattered.push_back({i * 12.0, i * 12.0, i * 12.0 + 4, i * 12.0 + 4});
    const std::vector<Case> cases = {
        {"overlapping most", {{0, 0, 100, 100}, {20, 20, 120, 120}}, {{0, 0, 120, 120}}},
        // Their bounding box would draw 5,000 pixels that neither holds.
        {"overlapping at a corner", {{0, 0, 100, 100}, {50, 50, 150, 150}}, {{0, 0, 100, 100}, {50, 50, 150, 150}}},
        {"side by side", {{0, 0, 100, 20}, {100, 0, 200, 20}}, {{0, 0, 200, 20}}},
        {"far apart", {{0, 0, 10, 10}, {500, 500, 510, 510}}, {{0, 0, 10, 10}, {500, 500, 510, 510}}},
        {"touching corners of long strips", {{0, 0, 600, 4}, {596, 0, 600, 900}}, {{0, 0, 600, 4}, {596, 0, 600, 900}}},
        {"one inside another", {{10, 10, 20, 20}, {0, 0, 100, 100}}, {{0, 0, 100, 100}}},
        {"rounded out to whole pixels and cut at the screen", {{-5.5, 10.2, 20.1, 30.7}}, {{0, 10, 21, 31}}},
        {"more than 48 apart", scattered, {{0, 0, 48 * 12 + 4, 48 * 12 + 4}}},
    };
    for (const auto& c : cases) {
        render::Damage damage({0, 0, 640, 960});
        for (const auto& b : c.added) damage.add(b);
        EXPECT_EQ(damage.merged(), c.merged) << c.what;
    }
}

// A page pushed over another hides it; the window's white shows only where no opaque background
// lies over all that is drawn.
TEST_F(FramePassesTest, AnOpaquePageHidesWhatLiesUnderItAndTheWindowBehindIt) {
    auto below = std::make_shared<ui::Label>(Rect{20, 300, 200, 30});
    below->setText("下面的一页");
    page->addSubview(below);
    auto top = std::make_shared<ui::View>(Rect{0, 0, 320, 480});
    top->setBackgroundColor(Color::white());
    window->addSubview(top);
    const FrameSnapshot frame = snapshot();
    const auto hidden = render::Occlusion::of(frame);
    EXPECT_TRUE(hidden.views[static_cast<size_t>(frame.indexOf(below.get()))]);
    EXPECT_TRUE(hidden.views[static_cast<size_t>(frame.indexOf(page.get()))]);
    EXPECT_FALSE(hidden.views[static_cast<size_t>(frame.indexOf(top.get()))]);
    EXPECT_FALSE(render::Occlusion::windowShows(frame, {{0, 0, 640, 960}}));

    top->setFrame({0, 0, 320, 240});
    const FrameSnapshot half = snapshot();
    EXPECT_FALSE(render::Occlusion::of(half).views[static_cast<size_t>(half.indexOf(below.get()))]);
    EXPECT_FALSE(render::Occlusion::windowShows(half, {{0, 0, 640, 400}}));
    EXPECT_FALSE(render::Occlusion::windowShows(half, {{0, 600, 640, 960}})) << "the page covers it";
    page->setBackgroundColor(Color::clear());
    const FrameSnapshot clearPage = snapshot();
    EXPECT_TRUE(render::Occlusion::windowShows(clearPage, {{0, 600, 640, 960}}));
}

}  // namespace
}  // namespace zarv::test
