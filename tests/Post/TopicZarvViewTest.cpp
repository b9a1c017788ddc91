/*
 * Exercises the layer over a post page that folds its related items into a bar and unfolds them
 * into rows. Records built here go through addLayer into a layer on a page in a navigation
 * controller; taps, drags or direct calls then fold, unfold and hook. A hook changes the button
 * and record at once and sends article/attention.json. The reply then brings up one overlay that
 * moves between the rows, or a failure puts the old state back. Time is moved by hand with advance
 * and finishAnimations, so the checks on timers depend on the order and size of those steps.
 */
#include <gtest/gtest.h>

#include "Core/AppEnvironment.h"
#include "Core/QAVLoginUtil.h"
#include "Core/QAVNetworkUtil.h"
#include "AppTest.h"
#include "Post/TopicZarvView.h"
#include "UIDriver.h"
#include "foundation/UserDefaults.h"
#include "ui/GestureDispatcher.h"
#include "ui/NavigationController.h"
#include "ui/RecordingPainter.h"
#include "ui/Window.h"
#include "ui/ViewController.h"

namespace zarv::test {
namespace {

using demo::Reply;

// A record has the item under a, its hook state, and the jump record under p. The jump id is ten
// times the item id (101 gives 1010), so a test can tell which of the two it was handed.
fnd::Value record(int64_t id, const std::string& name, int attention = 0) {
    return fnd::Value::dict({{"a", fnd::Value::dict({{"id", id}, {"name", name}, {"head", ""}})},
                             {"isattention", attention},
                             {"p", fnd::Value::dict({{"type", 1}, {"id", id * 10}})}});
}

fnd::Value records(int n) {
    static const char* names[] = {"手冲咖啡壶", "机械键盘", "帆布双肩包", "陶瓷马克杯", "黄铜台灯", "羊毛围巾"};
    auto list = fnd::Value::array();
    // Ids run upward from 100, so id 101 is the row at index 1. Names repeat after six records.
    for (int i = 0; i < n; ++i) list.append(record(100 + i, names[i % 6]));
    return list;
}

class TopicZarvViewTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The layers show items of the tests' own making, which the server does not hold.
        answerAsCanned("article/attention.json");
        storeUser(7);
        QAVLoginUtil::setLoginState(true);
        // Marks the guide as already seen, so that it stays out of the other cases; the guide case
        // removes this key again.
        fnd::UserDefaults::standard()->setBool(true, "firstTieZiDetailViewController");
        page = std::make_shared<ui::ViewController>();
        showInNavigation(page);
    }
    void TearDown() override {
        // Layers go on following hook changes until they are ended, so they are ended before the
        // page is dropped. A case may have ended one already, so a second call has to do no harm.
        for (auto& l : layers) l->removeTopicZarv();
        layers.clear();
        page.reset();
        AppTest::TearDown();
    }
    std::shared_ptr<TopicZarvView> addLayer(const fnd::Value& list, int64_t commid = 0) {
        auto layer = TopicZarvView::initWithTop(AppEnvironment::top(), 65, page->view()->bounds().width());
        page->view()->addSubview(layer);
        // A commid of 0 gives a summary built from a null value, for a layer without a community.
        // 31 is the post's id and comes back as tid in the hook request. Row taps land in jumps.
        layer->setupCommunity(ZoomSummary(commid ? fnd::Value::dict({{"id", commid}}) : fnd::Value()), RecordList<HookedItemEntry>(list), 31,
                              [this](const fnd::Value& p) { jumps.push_back(p); });
        layers.push_back(layer);
        return layer;
    }
    std::shared_ptr<ui::ViewController> page;
    std::vector<std::shared_ptr<TopicZarvView>> layers;
    std::vector<fnd::Value> jumps;
};

TEST_F(TopicZarvViewTest, FoldsAndUnfolds) {
    auto layer = addLayer(records(5));
    // The folded layer starts at y 65 and is one row high, 57. Its bar holds three pictures
    // although there are five records.
    EXPECT_EQ(layer->frame(), (ui::Rect{0, 65, 375, 57}));
    EXPECT_EQ(findAll<ui::ImageView>(findById(layer, "hook.panel")).size(), 3u);
    ASSERT_TRUE(findViewByText(layer, "相关的5件Zarv"));
    // The summary leaves room for the pictures: it starts at 130 with three of them and at 10 with
    // none, as the end of this case shows.
    EXPECT_DOUBLE_EQ(findViewByText(layer, "相关的5件Zarv")->frame().minX(), 130);

    // A tap on the bar unfolds the rows 57 apart.
    ASSERT_TRUE(tapText(layer, "相关的5件Zarv"));
    finishAnimations();
    ASSERT_EQ(layer->sonViews().size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(layer->sonViews()[i]->frame().minY(), 57.0 * static_cast<double>(i));
        EXPECT_DOUBLE_EQ(layer->sonViews()[i]->alpha(), 1);
    }
    // Five rows of 57 make 285.
    EXPECT_DOUBLE_EQ(findById(layer, "hook.backdrop")->frame().height(), 285);
    // The unfolded layer reaches well beyond its rows, which is how it can receive the tap below
    // them.
    EXPECT_DOUBLE_EQ(layer->frame().height(), 667);
    EXPECT_TRUE(isNotShown(layer, "相关的5件Zarv"));

    // A tap below the rows folds.
    ASSERT_TRUE(ui::GestureDispatcher::tapAt(*window(), {200, 65 + 400}));
    finishAnimations();
    EXPECT_DOUBLE_EQ(layer->frame().height(), 57);
    EXPECT_TRUE(isShown(layer, "相关的5件Zarv"));
    // Folding slides the rows back onto each other, so even the last one returns to y 0.
    EXPECT_DOUBLE_EQ(layer->sonViews()[4]->frame().minY(), 0);

    // A drag folds too; a row tap calls back with the jump record and folds.
    ASSERT_TRUE(tapText(layer, "相关的5件Zarv"));
    // There is no wait after this drag: folding brings the bar back at once, before its animations
    // have run.
    EXPECT_TRUE(pan(layer, {0, -40}));
    EXPECT_TRUE(isShown(layer, "相关的5件Zarv"));
    ASSERT_TRUE(tapText(layer, "相关的5件Zarv"));
    ASSERT_TRUE(tapText(layer, "机械键盘"));
    ASSERT_EQ(jumps.size(), 1u);
    // The callback gets the p part of the record, so the id is 1010 and not the item's 101.
    EXPECT_EQ(jumps[0].get("id").intValue(), 1010);
    EXPECT_TRUE(isShown(layer, "相关的5件Zarv"));

    // No records: the summary alone at x 10.
    layer->setupCommunity({}, RecordList<HookedItemEntry>(fnd::Value::array()), 31, {});
    EXPECT_TRUE(layer->sonViews().empty());
    ASSERT_TRUE(findViewByText(layer, "相关的0件Zarv"));
    EXPECT_DOUBLE_EQ(findViewByText(layer, "相关的0件Zarv")->frame().minX(), 10);
    // The rows of the earlier fill are gone from the layer.
    EXPECT_FALSE(findViewByText(layer, "机械键盘"));
}

TEST_F(TopicZarvViewTest, OneRecordStandsAloneAndNeverUnfolds) {
    auto layer = addLayer(fnd::Value::array({record(100, "手冲咖啡壶")}));
    // The lone record's row stands in place of the folded bar.
    auto alone = findById(layer, "hook.single");
    ASSERT_TRUE(alone);
    EXPECT_DOUBLE_EQ(alone->alpha(), 1);
    // The single row and the folded bar share the place, and their alpha decides which one is
    // seen.
    EXPECT_DOUBLE_EQ(findById(layer, "hook.panel")->alpha(), 0);
    ASSERT_TRUE(tapText(layer, "手冲咖啡壶"));
    finishAnimations();
    ASSERT_EQ(jumps.size(), 1u);
    EXPECT_DOUBLE_EQ(layer->frame().height(), 57);
    // Called directly, unfolding and folding must leave a lone record as it is.
    layer->showSonViews();
    layer->hiddenSonViews();
    finishAnimations();
    EXPECT_DOUBLE_EQ(alone->alpha(), 1);

    // Its button hooks.
    ASSERT_TRUE(tapText(layer, "+中Zarv"));
    EXPECT_EQ(sentCount("article/attention.json"), 1u);
}

TEST_F(TopicZarvViewTest, HookShowsTheOverlayForTwoSeconds) {
    auto layer = addLayer(records(3), 12);
    ASSERT_TRUE(tapText(layer, "相关的3件Zarv"));
    finishAnimations();
    // sonBtn is looked up by item id, while sonViews and sonMessage go by row index. Item 101 is
    // index 1.
    auto button = layer->sonBtn(101);
    ASSERT_TRUE(button);

    // With the answer held back, the title and record checked next can only come from the tap
    // itself.
    server.hold("article/attention.json");
    ASSERT_TRUE(tap(button));
    EXPECT_EQ(button->currentTitle(), "已中Zarv");
    EXPECT_EQ(layer->sonMessage().at(1).isAttention(), 1);
    auto sent = lastSent("article/attention.json");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->param("articleid"), "101");
    // type 1 hooks and type 2 unhooks. The community id goes out with the hook but is left out
    // when unhooking.
    EXPECT_EQ(sent->param("type"), "1");
    EXPECT_EQ(sent->param("commid"), "12");
    EXPECT_EQ(sent->param("tid"), "31");
    // Taps while the request is out are ignored.
    tap(button);
    EXPECT_EQ(sentCount("article/attention.json"), 1u);
    // The button bounces back while the request is out.
    EXPECT_DOUBLE_EQ(button->transform().scaleX, 0.8);
    // The answer is still held, so the button's return to full size cannot depend on it.
    advance(std::chrono::milliseconds(500));
    EXPECT_DOUBLE_EQ(button->transform().scaleX, 1);
    // The hook overlay: a bubble picture the layer keeps, faded out until a hook.
    const auto overlay = findById<ui::ImageView>(layer, "hook.mark");
    ASSERT_TRUE(overlay);
    server.release("article/attention.json");
    // Alpha reads 1 as soon as the fade starts. This waits for the reply to be handled, not for
    // the fade to end.
    runUntil([&] { return overlay->alpha() == 1; });

    // The overlay sits under the button, grown left to 120 + 30 × 3.
    EXPECT_EQ(overlay->superview(), layer->sonViews()[1]);
    EXPECT_DOUBLE_EQ(overlay->frame().width(), 210);
    EXPECT_DOUBLE_EQ(overlay->frame().maxX(), button->frame().minX() + 25);
    // The button fits its title inside its border, its right edge 11 from the screen's.
    EXPECT_DOUBLE_EQ(button->frame().maxX(), 375 - 11);
    EXPECT_GE(button->frame().width(), 49);
    EXPECT_LT(button->titleLabel()->sizeThatFits({0, 0}).width, button->frame().width() - 8);
    EXPECT_DOUBLE_EQ(overlay->frame().minY(), button->frame().maxY() + 5);
    // Narrower than its picture, the bubble keeps its corners (the pointer in the top right one)
    // at their size: only the middle shrinks.
    ui::RecordingPainter painter;
    overlay->paint(painter);
    // These are the four corners, first in the picture and then in the bubble. The right ones
    // start at 210 in the picture, 225 wide, and at 195 in the bubble, 210 wide. They move left by
    // the missing 15 but keep their size, while the left ones stay where they are.
    for (auto [source, target] : {std::pair{ui::Rect{0, 0, 10, 30}, ui::Rect{0, 0, 10, 30}},
                                  std::pair{ui::Rect{210, 0, 15, 30}, ui::Rect{195, 0, 15, 30}},
                                  std::pair{ui::Rect{0, 86, 10, 10}, ui::Rect{0, 86, 10, 10}},
                                  std::pair{ui::Rect{210, 86, 15, 10}, ui::Rect{195, 86, 15, 10}}}) {
        const std::string call = "imagePart 中Zarv浮层 " + ui::RecordingPainter::describe(source) + " -> " +
                                 ui::RecordingPainter::describe(target);
        // Exactly one matching call is wanted, so a corner that is left out, stretched or painted
        // twice fails.
        EXPECT_EQ(std::count(painter.calls().begin(), painter.calls().end(), call), 1) << call;
    }
    EXPECT_TRUE(isShown(layer, "你已中Zarv37个Zarv"));
    EXPECT_TRUE(isShown(layer, "超过了82%的Zarv友"));
    EXPECT_EQ(findById(layer, "hook.faces")->subviews().size(), 3u);

    // 1900 ms after the reply is still inside the two seconds; the further 200 ms take it to 2100,
    // outside them.
    advance(std::chrono::milliseconds(1900));
    EXPECT_DOUBLE_EQ(overlay->alpha(), 1);
    EXPECT_TRUE(layer->showZhongZarvView());
    advance(std::chrono::milliseconds(200));
    EXPECT_FALSE(layer->showZhongZarvView());
    EXPECT_DOUBLE_EQ(overlay->alpha(), 0);

    // Unhooking: "+中Zarv" at once, type 2, no overlay.
    ASSERT_TRUE(tap(button));
    EXPECT_EQ(button->currentTitle(), "+中Zarv");
    EXPECT_EQ(lastSent("article/attention.json")->param("type"), "2");
    EXPECT_FALSE(lastSent("article/attention.json")->hasParam("commid"));
    // Waits for the answer and a little longer, so that an overlay brought up by the reply would
    // have been seen.
    runUntil([&] { return lastSent("article/attention.json")->answered; });
    advance(std::chrono::milliseconds(400));
    EXPECT_DOUBLE_EQ(overlay->alpha(), 0);
}

TEST_F(TopicZarvViewTest, EachOverlayIsHiddenOnlyByItsOwnTimer) {
    auto layer = addLayer(records(3));
    ASSERT_TRUE(tapText(layer, "相关的3件Zarv"));
    finishAnimations();
    const auto overlay = findById<ui::ImageView>(layer, "hook.mark");
    ASSERT_TRUE(overlay);
    tap(layer->sonBtn(100));
    runUntil([&] { return overlay->alpha() == 1; });
    advance(std::chrono::milliseconds(1500));
    tap(layer->sonBtn(102));
    // Alpha is still 1 from the first hook and says nothing here. The move to the third row shows
    // that the second reply has been handled.
    runUntil([&] { return overlay->superview() == layer->sonViews()[2]; });
    // The first hook's two seconds end here; the second overlay stays.
    advance(std::chrono::milliseconds(1000));
    EXPECT_DOUBLE_EQ(overlay->alpha(), 1);
    // Counted from the first overlay, the second hook comes at about 1500 ms, the first timer ends
    // at 2000 and the check above falls at 2500. The second timer ends at about 3500, just before
    // the last check at 3600.
    advance(std::chrono::milliseconds(1100));
    EXPECT_DOUBLE_EQ(overlay->alpha(), 0);
}

TEST_F(TopicZarvViewTest, FoldingWhileTheOverlayFadesInLeavesItToItsTimer) {
    auto layer = addLayer(records(3));
    ASSERT_TRUE(tapText(layer, "相关的3件Zarv"));
    finishAnimations();
    const auto overlay = findById<ui::ImageView>(layer, "hook.mark");
    ASSERT_TRUE(overlay);
    tap(layer->sonBtn(100));
    runUntil([&] { return overlay->alpha() == 1; });
    ASSERT_FALSE(layer->showZhongZarvView());  // still fading in
    // Folding takes the overlay away only when showZhongZarvView is already true, which happens
    // after the fade. Here it is still false, so the overlay stays until its timer ends.
    layer->hiddenSonViews();
    EXPECT_TRUE(isShown(layer, "相关的3件Zarv"));
    EXPECT_DOUBLE_EQ(overlay->alpha(), 1);
    advance(std::chrono::milliseconds(2000));
    EXPECT_DOUBLE_EQ(overlay->alpha(), 0);

    // Once shown, folding hides it at once.
    ASSERT_TRUE(tapText(layer, "相关的3件Zarv"));
    tap(layer->sonBtn(101));
    runUntil([&] { return overlay->superview() == layer->sonViews()[1]; });
    // Long enough for the fade to finish, yet well inside the two seconds, so the overlay can only
    // go because of the folding.
    advance(std::chrono::milliseconds(400));
    ASSERT_TRUE(layer->showZhongZarvView());
    layer->hiddenSonViews();
    EXPECT_DOUBLE_EQ(overlay->alpha(), 0);
}

TEST_F(TopicZarvViewTest, FailedHookRestoresTheRecordAndTheLook) {
    auto layer = addLayer(records(2));
    ASSERT_TRUE(tapText(layer, "相关的2件Zarv"));
    finishAnimations();
    server.reply("article/attention.json", Reply::httpError(500));
    ASSERT_TRUE(tap(layer->sonBtn(100)));
    // The title changes before the outcome is known; the error then sets both title and record
    // back.
    EXPECT_EQ(layer->sonBtn(100)->currentTitle(), "已中Zarv");
    runUntil([&] { return lastSent("article/attention.json")->answered; });
    EXPECT_EQ(layer->sonBtn(100)->currentTitle(), "+中Zarv");
    EXPECT_EQ(layer->sonMessage().at(0).isAttention(), 0);
    // And the row takes taps again.
    tap(layer->sonBtn(100));
    // A second request shows that the failure has also lifted the block on taps during a request.
    EXPECT_EQ(sentCount("article/attention.json"), 2u);
}

TEST_F(TopicZarvViewTest, SignedOutHookSendsNothing) {
    // User 7 stays stored, so the login flag alone has to stop the request.
    QAVLoginUtil::setLoginState(false);
    auto layer = addLayer(records(2));
    layer->showSonViews();
    finishAnimations();
    tap(layer->sonBtn(100));
    runUntilIdle();
    EXPECT_EQ(sentCount("article/attention.json"), 0u);
    EXPECT_EQ(layer->sonBtn(100)->currentTitle(), "+中Zarv");
}

TEST_F(TopicZarvViewTest, EveryLiveLayerFollowsHookChanges) {
    // Item 101 is in all three lists, so a single hook concerns every layer that is still live.
    auto first = addLayer(records(3));
    auto second = addLayer(records(2));
    auto ended = addLayer(records(2));
    ended->removeTopicZarv();
    first->showSonViews();
    finishAnimations();
    tap(first->sonBtn(101));
    runUntil([&] { return lastSent("article/attention.json")->answered; });
    EXPECT_EQ(second->sonBtn(101)->currentTitle(), "已中Zarv");
    EXPECT_EQ(second->sonMessage().at(1).isAttention(), 1);
    // The change is matched by item id, so item 100 in the same layer keeps its state.
    EXPECT_EQ(second->sonMessage().at(0).isAttention(), 0);
    // Ending a layer empties its records, so there is nothing left in it to update.
    EXPECT_EQ(ended->sonMessage().size(), 0u);

    // A change made elsewhere (the item page).
    bool done = false;
    // This request goes straight to the network object, with no layer taking part, so the layers
    // have to learn of it from outside themselves.
    AppEnvironment::current().network()->attentionArticleid(
        101, 2, 0, [&](int64_t, const std::string&, const fnd::Value&) { done = true; }, {});
    runUntil([&] { return done; });
    EXPECT_EQ(first->sonBtn(101)->currentTitle(), "+中Zarv");
    EXPECT_EQ(second->sonBtn(101)->currentTitle(), "+中Zarv");
    // The record now holds 2, the type that was sent, and not 0. Both values show the "+中Zarv"
    // title.
    EXPECT_EQ(second->sonMessage().at(1).isAttention(), 2);
}

TEST_F(TopicZarvViewTest, GuideShowsOncePerInstallation) {
    fnd::UserDefaults::standard()->removeObjectForKey("firstTieZiDetailViewController");
    auto layer = addLayer(records(2));
    // The guide runs its course even while its layer is hidden.
    layer->setHidden(true);
    auto guide = findById<ui::ImageView>(layer, "hook.guide");
    ASSERT_TRUE(guide);
    // The guide's right edge is 40 from the screen's, so it starts at x 375 − 40 − 150 = 185.
    EXPECT_EQ(guide->frame(), (ui::Rect{375 - 40 - 150, 40, 150, 50}));
    EXPECT_DOUBLE_EQ(guide->alpha(), 1);  // animations set their end at once
    advance(std::chrono::milliseconds(4300));
    EXPECT_FALSE(guide->superview());

    // The first showing has set the key again, so a new layer brings no guide.
    auto again = addLayer(records(2));
    EXPECT_FALSE(findById<ui::ImageView>(again, "hook.guide"));
}

}  // namespace
}  // namespace zarv::test
