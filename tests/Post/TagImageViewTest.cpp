#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "Core/RemoteLoading.h"
#include "AppTest.h"
#include "Widgets/PhotoTagView.h"
#include "Widgets/TagImageView.h"
#include "Core/TagModel.h"
#include "UIDriver.h"
#include "services/Analytics.h"
#include "ui/Animation.h"
#include "ui/GestureDispatcher.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

using namespace std::chrono_literals;

fnd::Value tag(const fnd::Value& name, const fnd::Value& left, const fnd::Value& top, const fnd::Value& type, int64_t id = 0) {
    auto record = fnd::Value::dict({{"id", id}});
    if (!name.isNil()) record.set("name", name);
    if (!left.isNil()) record.set("left", left);
    if (!top.isNil()) record.set("top", top);
    if (!type.isNil()) record.set("type", type);
    return record;
}

// The tags on the picture, in the order they were put on it.
std::vector<std::shared_ptr<PhotoTagView>> tagsShown(TagImageView& view) {
    auto tags = findAll<PhotoTagView>(view.shared_from_this());
    std::reverse(tags.begin(), tags.end());
    return tags;
}

// The dot's centre in the tagged view.
ui::Point dotCentre(PhotoTagView& view) {
    return {view.frame().x() + findById(view.shared_from_this(), "photoTag.ring")->center().x, view.frame().y() + findById(view.shared_from_this(), "photoTag.ring")->center().y};
}

class TagImageViewTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        RemoteLoading::install();
        holder = std::make_shared<ui::ViewController>();
        showInNavigation(holder);
    }
    void TearDown() override {
        holder.reset();
        AppTest::TearDown();
    }
    std::shared_ptr<TagImageView> onScreen(ui::Rect frame) {
        auto view = TagImageView::create(frame);
        holder->view()->addSubview(view);
        return view;
    }
    std::shared_ptr<ui::ViewController> holder;
};

// Where each record puts its dot and bubble on a 320 x 273 picture of a 375-point screen.
TEST_F(TagImageViewTest, RecordsPlaceTheDotAndTurnTheBubbleAtTheScreensEdges) {
    struct Case {
        const char* what;
        fnd::Value record;
        ui::Point dot;
        bool pointIsLeft;
    };
    const std::string longTitle = "北欧风陶瓷手冲咖啡壶";
    const Case cases[] = {
        {"centre, opening right", tag("耳机", 50, 50, 1), {160, 136.5}, true},
        // The dot sits 2 points left of the point when the bubble is on its left.
        {"centre, opening left", tag("耳机", 50, 50, 2), {158, 136.5}, false},
        {"right edge turns a right bubble left", tag(longTitle, 95, 50, 1), {302, 136.5}, false},
        {"left edge turns a left bubble right", tag(longTitle, 5, 50, 2), {16, 136.5}, true},
        {"fractions are dropped", tag("包", 33.9, 10.99, 1), {105.6, 27.3}, true},
        {"nothing but a name: top left, opening right", tag("鞋", {}, {}, {}), {0, 0}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto view = onScreen({0, 0, 320, 273});
        view->setTagModels(fnd::Value::array({c.record}));
        ASSERT_EQ(tagsShown(*view).size(), 1u);
        auto& t = *tagsShown(*view)[0];
        EXPECT_EQ(t.pointIsLeft(), c.pointIsLeft);
        EXPECT_NEAR(dotCentre(t).x, c.dot.x, 1e-9);
        EXPECT_NEAR(dotCentre(t).y, c.dot.y, 1e-9);
        // The bubble lies on the chosen side of the dot.
        if (c.pointIsLeft) EXPECT_GT(findById(t.shared_from_this(), "photoTag.bubble")->frame().minX(), findById(t.shared_from_this(), "photoTag.ring")->frame().maxX());
        else EXPECT_LT(findById(t.shared_from_this(), "photoTag.bubble")->frame().maxX(), findById(t.shared_from_this(), "photoTag.ring")->frame().minX());
        view->removeFromSuperview();
    }

    // No name: an empty title; the record's other values reach the tag's model.
    auto view = onScreen({0, 0, 320, 273});
    view->setTagModels(fnd::Value::array({tag({}, 10, 20, 1, 4401)}));
    ASSERT_EQ(tagsShown(*view).size(), 1u);
    EXPECT_EQ(tagsShown(*view)[0]->titleStr(), "");
    ASSERT_TRUE(tagsShown(*view)[0]->tagModel());
    EXPECT_EQ(tagsShown(*view)[0]->tagModel()->valueID(), 4401);
    EXPECT_EQ(tagsShown(*view)[0]->tagModel()->name(), "");
}

TEST_F(TagImageViewTest, NewPicturesDropTheTagsAndTheCompletionsRunAsEachLoadPromises) {
    auto view = onScreen({0, 0, 320, 273});
    auto tags = fnd::Value::array({tag("耳机", 50, 50, 1), tag("包", 20, 30, 2)});
    view->setTagModels(tags);
    ASSERT_EQ(tagsShown(*view).size(), 2u);
    auto first = tagsShown(*view)[0];
    EXPECT_FALSE(view->tagIsShow());  // kept: the bubbles show while the flag says hidden

    // A picture set directly takes the tags off; the records stay for the tag move's copy.
    auto red = ui::Image::solid(ui::Color::red(), {10, 10});
    view->setImage(red);
    EXPECT_EQ(view->showImg(), red);
    EXPECT_TRUE(tagsShown(*view).empty());
    EXPECT_FALSE(first->superview());
    EXPECT_TRUE(first->willDelete());
    EXPECT_TRUE(view->tagModels().value().sharesStorageWith(tags));
    EXPECT_EQ(view->imageView()->frame(), (ui::Rect{0, 0, 320, 273}));
    EXPECT_EQ(view->imageView()->tag(), -1);

    // By address: the completion runs as the load ends (on the same turn).
    view->setTagModels(tags);
    int urlDone = 0;
    bool hadPictureWhenDone = false;
    view->setImageURLStr(server.urlFor("pic/topic/t1.png"), [&] {
        ++urlDone;
        hadPictureWhenDone = view->showImg() != nullptr;
    });
    EXPECT_TRUE(tagsShown(*view).empty());
    runUntil([&] { return urlDone > 0; });
    EXPECT_EQ(urlDone, 1);
    EXPECT_TRUE(hadPictureWhenDone);
    EXPECT_FALSE(view->touchEnabled());  // left as it was

    // By record: tap toggling on, bubbles counted as shown, and the completion a turn later.
    view->setTagModels(tags);
    int modelDone = 0;
    view->setQAVImageModel(QAVImageModel::modelWithDic(fnd::Value::dict({{"img", server.urlFor("pic/missing.png")}})),
                           [&] { ++modelDone; });
    EXPECT_TRUE(view->touchEnabled());
    EXPECT_TRUE(view->tagIsShow());
    EXPECT_TRUE(tagsShown(*view).empty());
    ASSERT_TRUE(view->imageModel());
    runUntil([&] { return modelDone > 0; });
    // A failed load leaves the placeholder and no picture, and still completes.
    EXPECT_FALSE(view->showImg());
    ASSERT_TRUE(view->imageView()->image());
    EXPECT_EQ(view->imageView()->image()->name(), ui::Image::named("默认图500.png")->name());

    // An empty array only takes the tags off.
    view->setTagModels(tags);
    view->setTagModels(fnd::Value::array());
    EXPECT_TRUE(tagsShown(*view).empty());
}

TEST_F(TagImageViewTest, TapsOnThePictureFoldAndShowTheBubblesAndATagTapReportsItself) {
    auto view = onScreen({0, 100, 320, 273});
    view->setTouchEnabled(true);
    std::vector<std::string> tapped;
    view->setTagModels(fnd::Value::array({tag("耳机", 80, 80, 1, 9)}),
                       [&](PhotoTagView& t) { tapped.push_back(t.titleStr()); });
    auto bubble = findById(tagsShown(*view)[0], "photoTag.bubble");
    EXPECT_EQ(bubble->alpha(), 1);

    // The picture's centre is clear of the tag: the first tap shows what is shown, the second
    // folds the bubble into the dot, the third springs it out again.
    ASSERT_TRUE(ui::GestureDispatcher::tapAt(*view->window(), {160, 236}));
    finishAnimations();
    EXPECT_TRUE(view->tagIsShow());
    EXPECT_EQ(bubble->alpha(), 1);
    ASSERT_TRUE(ui::GestureDispatcher::tapAt(*view->window(), {160, 236}));
    finishAnimations();
    EXPECT_FALSE(view->tagIsShow());
    EXPECT_EQ(bubble->alpha(), 0);
    EXPECT_EQ(bubble->center(), findById(tagsShown(*view)[0], "photoTag.ring")->center());
    ASSERT_TRUE(ui::GestureDispatcher::tapAt(*view->window(), {160, 236}));
    bool sprang = false;
    for (const auto& r : ui::Animation::running()) sprang = sprang || (r.kind == "spring" && r.duration == 0.4);
    EXPECT_TRUE(sprang);
    finishAnimations();
    EXPECT_EQ(bubble->alpha(), 1);

    // With toggling off a tap on the picture changes nothing.
    view->setTouchEnabled(false);
    ui::GestureDispatcher::tapAt(*view->window(), {160, 236});
    EXPECT_TRUE(view->tagIsShow());

    // A tap on the tag itself reports "tapAction" with its title and reaches the host.
    svc::Analytics::shared().clear();
    ASSERT_TRUE(tap(findById(tagsShown(*view)[0], "photoTag.ring")));
    EXPECT_EQ(tapped, std::vector<std::string>{"耳机"});
    auto events = svc::Analytics::shared().eventsNamed("tapAction");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].attributes, fnd::Value::dict({{"title", "耳机"}}));
}

TEST_F(TagImageViewTest, ALongPressMovesATagOnlyWhileItStaysWhollyInside) {
    auto view = onScreen({0, 100, 320, 273});
    view->setTagModels(fnd::Value::array({tag("耳机", 50, 50, 1), tag("包", 80, 50, 1)}));
    auto t = tagsShown(*view)[0];
    // Pressed at the far end of its bubble, the tag moves so that its dot is under the finger.
    const ui::Point end{t->frame().maxX() - 3, t->frame().midY()};
    ASSERT_TRUE(ui::GestureDispatcher::longPressAt(*view->window(), view->convertPointTo(end, nullptr), 0.3));
    EXPECT_NEAR(dotCentre(*t).x, end.x, 1e-9);
    EXPECT_NEAR(dotCentre(*t).y, end.y, 1e-9);
    EXPECT_EQ(t->showPoint(), (ui::Point{160, 136.5}));  // the point it was made for stays

    // The second tag, near the right edge, would cross it: it stays where it is.
    auto edge = tagsShown(*view)[1];
    const ui::Rect before = edge->frame();
    const ui::Point far{before.maxX() - 3, before.midY()};
    ASSERT_GT(far.x - 12 + before.width(), 320);
    ASSERT_TRUE(ui::GestureDispatcher::longPressAt(*view->window(), view->convertPointTo(far, nullptr), 0.3));
    EXPECT_EQ(edge->frame(), before);
}

TEST_F(TagImageViewTest, ThePulseRunsOnAWindowAndEndsWhenTheTagLeavesItOrIsDeleted) {
    auto view = onScreen({0, 0, 320, 273});
    view->setTagModels(fnd::Value::array({tag("耳机", 50, 50, 1)}));
    auto t = tagsShown(*view)[0];
    const auto ring = findById(t, "photoTag.ring");
    ASSERT_TRUE(ring);
    auto ringScale = [&] { return ring->transform().scaleX; };

    // Pulsing: the ring shrinks, grows, and starts again 0.2 s later.
    advance(600ms);
    EXPECT_DOUBLE_EQ(ringScale(), 1.4);
    advance(800ms);
    EXPECT_DOUBLE_EQ(ringScale(), 0.3);
    EXPECT_TRUE(t->isPulsing());

    // Off the window: no further cycle starts (the ring keeps the state it had).
    view->removeFromSuperview();
    EXPECT_FALSE(t->isPulsing());
    const size_t before = ui::Animation::runningCount();
    advance(3s);
    EXPECT_LE(ui::Animation::runningCount(), before);
    ring->setTransform(ui::AffineTransform::identity());
    advance(3s);
    EXPECT_DOUBLE_EQ(ringScale(), 1);

    // Back on a window: it pulses again; deleted: for good.
    holder->view()->addSubview(view);
    EXPECT_TRUE(t->isPulsing());
    advance(1400ms);
    EXPECT_DOUBLE_EQ(ringScale(), 0.3);
    view->removeTagViews();
    EXPECT_FALSE(t->isPulsing());
    ring->setTransform(ui::AffineTransform::identity());
    advance(3s);
    EXPECT_DOUBLE_EQ(ringScale(), 1);
}

// The tag move flies a copy made from the picture and the records alone.
TEST_F(TagImageViewTest, ACopyFromThePictureAndTheRecordsMatchesTheSource) {
    auto source = onScreen({0, 0, 320, 273});
    source->setImage(ui::Image::solid(ui::Color::red(), {10, 10}));
    source->setTagModels(fnd::Value::array({tag("耳机", 50, 50, 1), tag("包", 10, 90, 2)}));
    auto copy = onScreen({0, 0, 320, 273});
    copy->setImage(source->showImg());
    copy->setTagModels(source->tagModels().value());
    ASSERT_EQ(tagsShown(*copy).size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(tagsShown(*copy)[i]->frame(), tagsShown(*source)[i]->frame());
        EXPECT_EQ(tagsShown(*copy)[i]->pointIsLeft(), tagsShown(*source)[i]->pointIsLeft());
    }
    EXPECT_EQ(copy->showImg(), source->showImg());
}

}  // namespace
}  // namespace zarv::test
