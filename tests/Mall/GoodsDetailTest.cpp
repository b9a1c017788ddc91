/*
 * Drives the goods detail page and its review list through their views, with GoogleTest, against
 * replies the tests write themselves. A goods test builds JSON with goodsReply, registers it
 * through serve and then shows the page, mostly with open, which runs until the answer is in. The
 * checks read table rows, button pictures and overlays, or the parameters of the last request to a
 * path. Table sections go by number: 2 holds the reviews, 3 the store row, 4 the content of the
 * chosen tab. Replies can be held and released, which exposes the states between a tap and its
 * answer.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Core/QAVLoginUtil.h"
#include "AppTest.h"
#include "Category/SafeAccess.h"
#include "Circle/TestPhoneController.h"
#include "Item/ShangPinController.h"
#include "Mall/BusinessGoodsSelectView.h"
#include "Mall/EvaluationCell.h"
#include "Mall/FirstEvaluationCell.h"
#include "Mall/NoEvaluationCell.h"
#include "Mall/ProductDetailController.h"
#include "Mall/ProductMgeCell.h"
#include "Mall/ProductPageTaBar.h"
#include "Mall/ProductPingjiaController.h"
#include "Mall/ShopHomeController.h"
#include "Mall/ShopProductCell.h"
#include "Mall/ShoppingCartViewController.h"
#include "Mall/StoreViewCell.h"
#include "Mall/ZarvBuySelectView.h"
#include "Post/TieZiDetailViewController.h"
#include "Widgets/TieZiImageCell.h"
#include "Widgets/TieZiOtherTopicCell.h"
#include "Core/QAVSheetView.h"
#include "ui/Application.h"
#include "Widgets/TieZiTextCell.h"
#include "Post/VideoShowController.h"
#include "Profile/TadeViewController.h"
#include "UIDriver.h"
#include "Widgets/LoopSlideView.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/TextInputViewController.h"
#include "foundation/UserDefaults.h"
#include "services/QQApiInterface.h"
#include "services/WeChatApi.h"
#include "ui/ActionSheet.h"
#include "ui/Animation.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

using demo::Reply;
using nlohmann::json;

// These paths are the keys for registering, holding, counting and looking up requests, so one
// spelling has to serve all four uses.
constexpr const char* kInfo = "product/info1698.json";
constexpr const char* kAttention = "article/attention.json";
constexpr const char* kShare = "share/info.json";
constexpr const char* kReviews = "pa/list.json";

// The uid also ends the nickname, so review(1002) is written by 买家1002. A review by uid 7 belongs
// to the user that SetUp signs in.
json review(int64_t uid, const std::string& text = "好用", json standards = json::array()) {
    return {{"user", {{"uid", uid}, {"nick", "买家" + std::to_string(uid)}, {"head", ""}, {"levelpic", ""}}},
            {"c", text},
            {"standards", standards}};
}

// Uids count up from 1000, which keeps these reviewers distinct from each other and, for the small
// lists used here, from the signed-in user 7. With n of 0 the result is an empty array, not null.
json reviews(size_t n) {
    json list = json::array();
    for (size_t i = 0; i < n; ++i) list.push_back(review(1000 + static_cast<int64_t>(i)));
    return list;
}

// A description block of kind 2. The pixel size matters because the row height is worked out from
// it: 750 by 500 on a 375-point screen gives 250.
json picture(int w, int h) { return {{"t", 2}, {"pic", {{"img", "http://127.0.0.1:9/p.png"}, {"w", w}, {"h", h}}}}; }

// The goods reply of the page; `changes` replaces keys of `pinfo`, `top` keys of the reply.
json goodsReply(const json& changes = json::object(), const json& top = json::object()) {
    // Several tests count on these defaults: two images for the carousel, two description blocks,
    // store 21, and the item id 4401 that the hook request sends. Changing one means checking the
    // expected numbers below.
    json pinfo = {{"id", 1},
                  {"type", 3},
                  {"target", 1},
                  {"title", "Zarv降噪耳机 Pro 二代"},
                  {"price", "￥1299"},
                  {"c", "包邮"},
                  {"reserve", 86},
                  {"online", 1},
                  {"isattention", 0},
                  {"articleid", 4401},
                  {"pic", {{"img", "http://127.0.0.1:9/g1.png"}}},
                  {"images", json::array({{{"img", "http://127.0.0.1:9/g1.png"}}, {{"img", "http://127.0.0.1:9/g2.png"}}})},
                  {"store", {{"id", 21}, {"name", "Zarv自营旗舰店"}, {"productCount", 14}, {"totalcare", 2318}}},
                  {"standards", json::array({{{"name", "颜色"}, {"info", json::array({{{"id", 21}, {"name", "曜石黑"}}})}}})},
                  {"skus", json::array({{{"id", 401}, {"propertis", "21"}, {"price", 129900}}})},
                  {"ti", json::array({{{"t", 1}, {"c", "二代降噪"}}, picture(750, 500)})}};
    // A null removes the key, so {"articleid", nullptr} yields goods without that field. Other
    // values replace the whole entry without merging: a new "store" of id and name loses
    // productCount and totalcare. Callers passing {} hand over a null json, which iterates as
    // empty.
    for (auto& [k, v] : changes.items()) {
        if (v.is_null()) pinfo.erase(k);
        else pinfo[k] = v;
    }
    // Three reviews are sent against a total of 25, so a test can tell whether a label counts the
    // list or reads the total. The three posts fill one row of two and leave the last one alone,
    // with the video post second.
    json reply = {{"pinfo", pinfo},
                  {"ptopic", json::array({{{"id", 20101}, {"type", 1}, {"title", "真实感受"}},
                                          {{"id", 20001}, {"type", 4}, {"title", "开箱视频"}, {"video", {{"url", "http://127.0.0.1:9/v.mov"}}}},
                                          {{"id", 20102}, {"type", 1}, {"title", "横评"}}})},
                  {"pproduct", json::array({{{"id", 3101}, {"target", 0}, {"title", "收纳盒"}, {"price", "￥59"}, {"reserve", 3}}})},
                  {"appraises", reviews(3)},
                  {"appraisetotal", 25},
                  {"share", "http://127.0.0.1:9/share/1"}};
    // Unlike in the loop over `changes`, a null here is stored as a null and the key stays.
    for (auto& [k, v] : top.items()) reply[k] = v;
    return reply;
}

// Fixture that owns one goods page and the navigation stack around it. Its helpers read `page` and
// `nav` without checking them, so a test has to fill both, through open or by hand, before using
// table, top, hudTexts or the button finders.
class GoodsDetailTest : public AppTest {
protected:
    void SetUp() override {
        // The base goes first, because the canned answers and the signed-in user are set on what
        // it prepares.
        AppTest::SetUp();
        // Goods and items of the tests' own making, which the server does not hold.
        for (const char* path : {"article/attention.json", "buycar/edit.json"}) answerAsCanned(path);
        signIn(7);
    }
    void TearDown() override {
        // Both controllers are let go before the base tears down, so the fixture no longer keeps
        // them alive at that point.
        page.reset();
        nav.reset();
        AppTest::TearDown();
    }
    void signIn(int64_t uid) {
        // The user record and the login state are set separately. A test that wants a visitor
        // turns off the state alone, and the record of user 7 stays stored.
        storeUser(uid);
        QAVLoginUtil::setLoginState(true);
    }
    // Has to run before the page is shown, since the page asks for its goods on opening. A later
    // call registers a new reply for the same path, which is how one test shows several goods in
    // turn.
    void serve(const json& reply = goodsReply()) { server.reply(kInfo, Reply::envelope(200, "", reply)); }
    // Opens the page as its openers do (pushed) and waits for the server's answer.
    void open(int64_t productId = 1) {
        page = std::make_shared<ProductDetailController>();
        // The id is set before the page is shown, because the request made on opening carries it
        // as productid.
        page->setProductId(productId);
        nav = showInNavigation(page, true);
        waitForAnswer(kInfo);
        runUntilIdle();
    }
    void waitForAnswer(const char* path) {
        // Looks at the latest request to the path alone and treats having none yet as not
        // answered. Call it once the action that sends the request has been taken; an older,
        // already answered request would end the wait at once.
        runUntil([&] {
            auto r = lastSent(path);
            return r && r->answered;
        });
        runUntilIdle();
    }
    // Dereferences the result without a check, so the page must already show its table.
    ui::TableView& table() { return *shownTable(page->view()); }
    std::shared_ptr<ui::TableViewCell> rowAt(int64_t section, int64_t row) {
        // Scrolling and laying out come first so that the row is on screen when its cell is asked
        // for. The table stays scrolled there afterwards, which switchTab relies on.
        table().scrollToRow({section, row}, ui::TableViewScrollPosition::Top, false);
        table().layoutIfNeeded();
        return table().cellForRow({section, row});
    }
    std::shared_ptr<ui::ViewController> top() { return nav->topViewController(); }
    // Searches the whole window, since the sheet need not lie inside the page's own view.
    bool loginSheetShown() { return !findAllByTextContaining(std::shared_ptr<ui::View>(window()), "请先登录").empty(); }
    std::vector<std::string> hudTexts() {
        std::vector<std::string> texts;
        // Collects the label of each HUD found under the page, so older messages can still be in
        // the list. Tests compare back() for the latest one, which requires the list not to be
        // empty.
        for (auto& hud : findAll<ui::ProgressHUD>(page->view())) texts.push_back(hud->labelText());
        return texts;
    }
    // The cart button of the bottom bar: a picture only.
    std::shared_ptr<ui::Button> cartButton() {
        // With no text to search for, the button is recognised by the name of its normal picture.
        // The result is null when no button matches.
        for (auto& button : findAll<ui::Button>(page->view()))
            if (auto image = button->imageForState(ui::Normal); image && image->name() == "商品详情_购物车") return button;
        return nullptr;
    }
    // The hook toggle of the bottom bar: a picture only.
    std::shared_ptr<ui::Button> hookButton() { return findById<ui::Button>(page->view(), "goods.hook"); }
    // Takes 0 for the details, 1 for the related posts and any other number for the hot goods. A
    // failed ASSERT leaves this helper only; the calling test carries on.
    void switchTab(int64_t n) {
        auto bar = findById<ProductPageTaBar>(page->view(), "goods.tabs");
        ASSERT_TRUE(bar);
        // The store row at the top of the list: the tab bar right below it.
        rowAt(3, 0);
        ASSERT_TRUE(tapText(bar, n == 0 ? "商品详情" : n == 1 ? "相关Zarv文" : "热卖推荐"));
    }

    // Holding the page here keeps it alive after it has been popped from the stack. A test that
    // needs the old page gone has to reset this pointer as well.
    std::shared_ptr<ProductDetailController> page;
    std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(GoodsDetailTest, ShowsTheCachedGoodsAndThenTheServersWithoutMixingTheReviewListsCache) {
    // Visits the same goods twice. The first visit leaves a saved reply behind, and the second has
    // to show it before the server answers.
    serve();
    open();
    EXPECT_EQ(lastSent(kInfo)->method, "GET");
    EXPECT_EQ(lastSent(kInfo)->param("productid"), "1");
    EXPECT_EQ(table().numberOfSections(), 5);
    // The default reply sends three reviews, but the section shows at most two rows; the rest are
    // reached through the review list.
    EXPECT_EQ(table().numberOfRows(2), 2);
    EXPECT_EQ(table().numberOfRows(4), 3);  // the spacer and two blocks
    EXPECT_FALSE(findAllByTextContaining(page->view(), "商品评价 (25)").empty());
    EXPECT_TRUE(isNotShown(page->view(), "商品已下架"));
    auto slides = findAll<LoopSlideView>(page->view());
    ASSERT_EQ(slides.size(), 1u);
    slides[0]->layoutIfNeeded();
    EXPECT_EQ(slides[0]->slotCount(), 4u);  // two pictures with the wrap-around copies
    // The second visit reads what this one saved, so the writes must be finished before the page
    // is closed and opened again.
    waitForCacheWrites();
    nav->popViewController(false);
    finishAnimations();
    page.reset();

    // Opened again: the saved reply shows while the server's is on its way, then the new one.
    serve(goodsReply({{"title", "Zarv降噪耳机 Pro 三代"}}));
    // Held before the page opens, so that whatever title appears in the meantime can only come
    // from the saved reply.
    server.hold(kInfo);
    page = std::make_shared<ProductDetailController>();
    page->setProductId(1);
    nav = showInNavigation(page, true);
    auto titled = [&](const std::string& title) { return !findAllByTextContaining(page->view(), title).empty(); };
    // Waits for both conditions at once: the request is under way and unanswered, and the old
    // title is already on screen.
    runUntil([&] { return server.heldCount(kInfo) == 1 && titled("Zarv降噪耳机 Pro 二代"); });
    EXPECT_EQ(table().numberOfRows(4), 3);
    server.release(kInfo);
    runUntil([&] { return titled("Zarv降噪耳机 Pro 三代"); });
    EXPECT_FALSE(titled("Zarv降噪耳机 Pro 二代"));

    // The review list keys its cache by the same goods id: its first page is not the goods reply,
    // whose three reviews would otherwise show while the list's own answer is held.
    server.hold(kReviews);
    auto list = std::make_shared<ProductPingjiaController>();
    list->setProductId(1);
    nav->pushViewController(list, false);
    finishAnimations();
    runUntil([&] { return server.heldCount(kReviews) == 1; });
    runUntilIdle();
    // With the list's own answer held, any row here would have come from a cache entry that
    // belongs to another request.
    EXPECT_EQ(shownTable(list->view())->numberOfRows(0), 0);
    server.release(kReviews);
    waitForAnswer(kReviews);
}

TEST_F(GoodsDetailTest, DescriptionRowsFollowTheBlockKinds) {
    // Block i of this array lands in row i + 1, below the spacer: pictures in rows 1, 2 and 9,
    // text in 3, kind 9 in 4, kind 0 in 5, no kind in 6, goods in 7, and a goods block without
    // goods in 8.
    json ti = json::array({picture(750, 500), picture(750, 300), {{"t", 1}, {"c", "文字"}}, {{"t", 9}, {"c", "新功能"}},
                           {{"t", 0}}, {{"c", "没有类型"}}, {{"t", 4}, {"product", {{"id", 88}, {"type", 4}, {"target", 0}}}},
                           {{"t", 4}}, picture(750, 250)});
    serve(goodsReply({{"ti", ti}}));
    open();
    // Nine blocks and the spacer.
    ASSERT_EQ(table().numberOfRows(4), 10);
    EXPECT_EQ(table().rectForRow({4, 0}).height(), 10);
    // Pictures at the screen's width (750-wide pictures at half size on the 375-point screen), with
    // gaps of 5 before another picture and 20 before anything else and after the last block.
    const auto heights = rowHeights(table(), 4);
    // 500 × 375 / 750 is 250, with 5 added because row 2 is a picture too. Row 2 gets 20 added to
    // its 150 since text follows, and row 9 gets 20 as the last block.
    EXPECT_EQ(heights.at(1), 250 + 5);
    EXPECT_EQ(heights.at(2), 150 + 20);
    EXPECT_EQ(heights.at(9), 125 + 20);

    const int32_t fallback = 33;  // one line of the text shown for a kind the app does not know
    // Row 7 belongs here although its kind is known: its goods has type 4, and that is shown with
    // the same fallback text. It differs from rows 4 to 6 only in reacting to a tap.
    for (int64_t row : {4, 5, 6, 7}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(heights.at(static_cast<size_t>(row)), fallback);
        auto cell = std::dynamic_pointer_cast<TieZiTextCell>(rowAt(4, row));
        ASSERT_TRUE(cell);
        EXPECT_TRUE(isShown(cell, ProductDetailController::kUnsupportedText));
    }
    // Unknown kinds take no tap; a goods of an unknown type still goes through the router.
    for (int64_t row : {4, 5, 6}) {
        tap(rowAt(4, row));
        finishAnimations();
        EXPECT_EQ(top(), page) << row;
    }
    tap(rowAt(4, 7));
    finishAnimations();
    auto editorial = std::dynamic_pointer_cast<ShangPinController>(top());
    ASSERT_TRUE(editorial);
    runUntil([&] { return sentCount("product/info.json") > 0; });
    EXPECT_EQ(lastSent("product/info.json")->param("productid"), "88");
    nav->popViewController(false);
    finishAnimations();
    // A goods block without its goods says so.
    newOverlayTexts();
    tap(rowAt(4, 8));
    EXPECT_EQ(hudTexts().back(), "信息错误");
    EXPECT_EQ(top(), page);
}

TEST_F(GoodsDetailTest, ReviewRowsFollowTheNumberOfReviews) {
    struct Case {
        size_t reviews;
        int64_t rows;
        bool button;
    };
    // The button needs a third review: with two, both are already on the page and there is nothing
    // more to offer. The total stays at 40 throughout, which shows that the button depends on the
    // reviews sent and not on the total.
    for (const Case& c : {Case{0, 1, false}, Case{1, 1, false}, Case{2, 2, false}, Case{3, 2, true}}) {
        SCOPED_TRACE(c.reviews);
        serve(goodsReply({}, {{"appraises", reviews(c.reviews)}, {"appraisetotal", 40}}));
        open();
        ASSERT_EQ(table().numberOfRows(2), c.rows);
        if (c.reviews == 0) {
            EXPECT_TRUE(std::dynamic_pointer_cast<NoEvaluationCell>(rowAt(2, 0)));
            EXPECT_EQ(table().rectForRow({2, 0}).height(), 65);
        } else {
            auto first = std::dynamic_pointer_cast<FirstEvaluationCell>(rowAt(2, 0));
            ASSERT_TRUE(first);
            // The header counts the server's total, not the reviews the reply carries.
            EXPECT_TRUE(isShown(first, "商品评价 (40)"));
        }
        if (c.rows == 2) {
            auto second = std::dynamic_pointer_cast<EvaluationCell>(rowAt(2, 1));
            ASSERT_TRUE(second);
            EXPECT_EQ(findViewByText(second, "查看全部评价") != nullptr, c.button);
            if (c.button) {
                ASSERT_TRUE(tapText(second, "查看全部评价"));
                finishAnimations();
                auto list = std::dynamic_pointer_cast<ProductPingjiaController>(top());
                ASSERT_TRUE(list);
                runUntil([&] { return sentCount(kReviews) > 0; });
                EXPECT_EQ(lastSent(kReviews)->param("productid"), "1");
            }
        }
        // Each turn opens a fresh page in a new navigation stack, so the previous one is unwound
        // and released first, including the review list that the last case pushes.
        nav->popToRootViewController(false);
        finishAnimations();
        page.reset();
    }
}

TEST_F(GoodsDetailTest, AnAvatarOpensAnotherUsersPageButNotOnesOwn) {
    // The first review is by uid 7, the signed-in user, and the second by somebody else. One page
    // thus covers both outcomes of tapping an avatar.
    serve(goodsReply({}, {{"appraises", json::array({review(7), review(1002)})}}));
    open();
    auto first = std::dynamic_pointer_cast<FirstEvaluationCell>(rowAt(2, 0));
    ASSERT_TRUE(first);
    tap(findById<ui::ImageView>(first, "review.avatar"));
    finishAnimations();
    EXPECT_EQ(top(), page);
    auto second = std::dynamic_pointer_cast<EvaluationCell>(rowAt(2, 1));
    ASSERT_TRUE(second);
    tap(findById<ui::ImageView>(second, "review.avatar"));
    finishAnimations();
    auto user = std::dynamic_pointer_cast<TadeViewController>(top());
    ASSERT_TRUE(user);
    runUntil([&] { return sentCount("user/hisPage.json") > 0; });
    EXPECT_EQ(lastSent("user/hisPage.json")->param("touid"), "1002");
}

TEST_F(GoodsDetailTest, TabsReloadTheirSectionAndTheLineFollowsAMomentLater) {
    serve(goodsReply({}, {{"pproduct", json::array({{{"id", 3101}, {"target", 0}, {"title", "收纳盒"}},
                                                    {{"id", 3102}, {"target", 0}, {"title", "充电座"}},
                                                    {{"id", 3103}, {"target", 0}, {"title", "冲锋衣"}}})}}));
    open();
    rowAt(4, 0);
    auto bar = findById<ProductPageTaBar>(page->view(), "goods.tabs");
    ASSERT_TRUE(bar);
    // Lets the line's delayed first move start and then completes it, so the position read next is
    // a settled one.
    advance(std::chrono::milliseconds(300));
    ui::Animation::finishAll();
    // The 51-point line under the middle of the first of three tabs.
    EXPECT_DOUBLE_EQ(bar->selectLine()->frame().x(), 37);
    // A change to the record that only a refill of the store row would show.
    fnd::Value store = page->model().goods.store().value();
    // `store` refers to the same record that the page's model holds, so this changes the page's
    // data without telling the table. The new name appears once the store row is filled again.
    store.set("name", "改过的店名");

    switchTab(2);
    // Three goods at two a row make two rows, the second half empty.
    EXPECT_EQ(table().numberOfRows(4), 2);
    // Only the tab's section was reloaded: the store row was not filled again.
    EXPECT_TRUE(isShown(std::dynamic_pointer_cast<StoreViewCell>(table().cellForRow({3, 0})), "Zarv自营旗舰店"));
    table().reloadData();
    table().layoutIfNeeded();
    EXPECT_TRUE(isShown(std::dynamic_pointer_cast<StoreViewCell>(table().cellForRow({3, 0})), "改过的店名"));
    // Odd counts leave the last row's right half empty.
    auto pair = std::dynamic_pointer_cast<ShopProductCell>(rowAt(4, 1));
    ASSERT_TRUE(pair);
    EXPECT_TRUE(findById(pair, "goods.secondTile")->isHidden());
    EXPECT_TRUE(isShown(pair, "冲锋衣"));

    // Three tabs on 375 points are 125 wide each. Centring 51 points leaves 37 on either side, so
    // the first position is 37 and the third is 2 × 125 + 37 = 287.
    const double target = 287;  // under the third tab
    // The two advances bracket the delay: after 290 ms the line has not reached the tab, after 310
    // ms it has. finishAll completes running animations, so a line still elsewhere means that its
    // move had not begun.
    advance(std::chrono::milliseconds(290));
    ui::Animation::finishAll();
    EXPECT_NE(bar->selectLine()->frame().x(), target);
    advance(std::chrono::milliseconds(20));
    ui::Animation::finishAll();
    EXPECT_DOUBLE_EQ(bar->selectLine()->frame().x(), target);

    // A hot goods card goes through the goods router.
    ASSERT_TRUE(tapText(pair, "冲锋衣"));
    finishAnimations();
    auto editorial = std::dynamic_pointer_cast<ShangPinController>(top());
    ASSERT_TRUE(editorial);
    runUntil([&] { return sentCount("product/info.json") > 0; });
    EXPECT_EQ(lastSent("product/info.json")->param("productid"), "3103");
    nav->popViewController(false);
    finishAnimations();

    // Related posts: a video post opens the video page, another post the post page.
    switchTab(1);
    ASSERT_EQ(table().numberOfRows(4), 2);
    auto posts = std::dynamic_pointer_cast<TieZiOtherTopicCell>(rowAt(4, 0));
    ASSERT_TRUE(posts);
    // The right half of the first row is the second post sent, 20001, which is the one with a
    // video.
    posts->actionTopic2();
    finishAnimations();
    auto video = std::dynamic_pointer_cast<VideoShowController>(top());
    ASSERT_TRUE(video);
    runUntil([&] { return sentCount("topic/vInfo.json") > 0; });
    EXPECT_EQ(lastSent("topic/vInfo.json")->param("tid"), "20001");
    EXPECT_EQ(lastSent("topic/vInfo.json")->param("banner"), "0");
    nav->popViewController(false);
    finishAnimations();
    auto last = std::dynamic_pointer_cast<TieZiOtherTopicCell>(rowAt(4, 1));
    ASSERT_TRUE(last);
    // Three posts leave the second row with its left half alone, so the right half must be hidden
    // and not show leftovers.
    EXPECT_TRUE(findById(last, "post.otherTopic")->isHidden());
    last->actionTopic1();
    finishAnimations();
    auto post = std::dynamic_pointer_cast<TieZiDetailViewController>(top());
    ASSERT_TRUE(post);
    runUntil([&] { return sentCount("topic/info.json") > 0; });
    EXPECT_EQ(lastSent("topic/info.json")->param("tid"), "20102");
}

TEST_F(GoodsDetailTest, TheStoreRowReturnsToTheStoreItCameFrom) {
    serve();
    // Store 21 is the store named in the default goods reply. With its page directly below the
    // goods page, the store button has somewhere to return to.
    auto store = std::make_shared<ShopHomeController>();
    store->setStoreId(21);
    nav = showInNavigation(store, true);
    page = std::make_shared<ProductDetailController>();
    page->setProductId(1);
    nav->pushViewController(page, false);
    finishAnimations();
    waitForAnswer(kInfo);
    auto row = std::dynamic_pointer_cast<StoreViewCell>(rowAt(3, 0));
    ASSERT_TRUE(row);
    EXPECT_TRUE(isShown(row, "14"));
    const size_t depth = nav->viewControllers().size();
    ASSERT_TRUE(tapText(row, "进店逛逛"));
    finishAnimations();
    EXPECT_EQ(top(), store);
    // One controller fewer proves that the goods page was popped. Pushing a second page for the
    // same store would have made the stack deeper.
    EXPECT_EQ(nav->viewControllers().size(), depth - 1);

    // Another store's goods: a new store page.
    serve(goodsReply({{"store", {{"id", 22}, {"name", "山野户外装备店"}}}}));
    page = std::make_shared<ProductDetailController>();
    page->setProductId(2);
    // The stack still holds the page of store 21, but these goods belong to store 22, so the id
    // does not match and a new store page has to open.
    nav->pushViewController(page, false);
    finishAnimations();
    waitForAnswer(kInfo);
    row = std::dynamic_pointer_cast<StoreViewCell>(rowAt(3, 0));
    ASSERT_TRUE(tapText(row, "进店逛逛"));
    finishAnimations();
    auto opened = std::dynamic_pointer_cast<ShopHomeController>(top());
    ASSERT_TRUE(opened);
    EXPECT_NE(opened, store);
    runUntil([&] { return sentCount("store/home.json") > 0; });
    EXPECT_EQ(lastSent("store/home.json")->param("storeid"), "22");
}

TEST_F(GoodsDetailTest, BuyingAsksTheGateAndNeedsTheGoodsOnSale) {
    serve();
    // The state is switched off before the page opens, so the page is a visitor's from the start.
    QAVLoginUtil::setLoginState(false);
    open();
    // A visitor: every buying button asks to sign in and opens nothing.
    for (std::shared_ptr<ui::View> button : {std::shared_ptr<ui::View>(cartButton()), findViewByText(page->view(), "加入购物车"),
                                             findViewByText(page->view(), "立即购买"),
                                             std::shared_ptr<ui::View>(hookButton())}) {
        ASSERT_TRUE(button);
        tap(button);
        finishAnimations();
        EXPECT_TRUE(loginSheetShown());
        // The sheet is removed by hand; otherwise the next turn would find this one and pass
        // without its own button having asked.
        for (auto& sheet : findAll<QAVSheetView>(std::shared_ptr<ui::View>(window()))) sheet->removeFromSuperview();
        EXPECT_EQ(top(), page);
        EXPECT_TRUE(findAll<ZarvBuySelectView>(page->view()).empty());
    }
    // The hook button was among those tapped, and the gate has to stop it before a request goes
    // out.
    EXPECT_EQ(sentCount(kAttention), 0u);

    // Signed in: add to cart shows the SKU sheet with the cart button only, buy now the buying one.
    QAVLoginUtil::setLoginState(true);
    struct Case {
        const char* button;
        const char* shown;
        const char* hidden;
    };
    // The page's button reads 立即购买 while the one on the sheet reads 立刻购买, so the two texts are not
    // interchangeable. The search is limited to the sheet because the page itself also has a
    // button 加入购物车.
    for (const Case& c : {Case{"加入购物车", "加入购物车", "立刻购买"}, Case{"立即购买", "立刻购买", "加入购物车"}}) {
        ASSERT_TRUE(tapText(page->view(), c.button));
        finishAnimations();
        auto sheets = findAll<BusinessGoodsSelectView>(page->view());
        ASSERT_EQ(sheets.size(), 1u);
        EXPECT_TRUE(findViewByText(sheets[0], c.shown));
        EXPECT_FALSE(findViewByText(sheets[0], c.hidden));
        sheets[0]->hiddenSelf();
        finishAnimations();
    }
    tap(cartButton());
    finishAnimations();
    EXPECT_TRUE(std::dynamic_pointer_cast<ShoppingCartViewController>(top()));
    nav->popToViewController(page, false);
    finishAnimations();
    nav->popViewController(false);
    finishAnimations();

    // Off the shelf: the label shows and the buying buttons do nothing.
    serve(goodsReply({{"online", 0}}));
    open();
    EXPECT_TRUE(isShown(page->view(), "商品已下架"));
    // The results of these two taps are left unchecked on purpose of the next assertion: what
    // counts is that no sheet appears afterwards.
    tapText(page->view(), "加入购物车");
    tapText(page->view(), "立即购买");
    finishAnimations();
    EXPECT_TRUE(findAll<ZarvBuySelectView>(page->view()).empty());
    nav->popViewController(false);
    finishAnimations();

    // A tour goods: the sign-up page learns the goods.
    serve(goodsReply({{"type", 2}, {"id", 77}}));
    // The id is 77 both in the request and in the reply, and the sign-up page has to receive it as
    // its product id and as its topic id.
    open(77);
    ASSERT_TRUE(tapText(page->view(), "立即购买"));
    finishAnimations();
    auto signUp = std::dynamic_pointer_cast<TestPhoneController>(top());
    ASSERT_TRUE(signUp);
    EXPECT_EQ(signUp->productId(), 77);
    EXPECT_EQ(signUp->topicId(), 77);
}

TEST_F(GoodsDetailTest, TheHookedToggleFlipsAtOnceAndReturnsWhenTheRequestFails) {
    serve(goodsReply({{"isattention", 2}}));
    open();
    auto hook = hookButton();
    ASSERT_TRUE(hook);
    // State 2 already shows the hooked picture, although the next tap treats it as not hooked.
    // Picture and request type therefore have to be checked separately.
    EXPECT_EQ(hook->imageForState(ui::Normal), ui::Image::named("商城已中Zarv"));
    // 2 counts as not hooked for the request: hooking sends 1 and keeps the picture.
    server.hold(kAttention);
    tap(hook);
    EXPECT_EQ(hook->imageForState(ui::Normal), ui::Image::named("商城已中Zarv"));
    // A tap while the request runs is ignored.
    tap(hook);
    EXPECT_EQ(sentCount(kAttention), 1u);
    EXPECT_EQ(lastSent(kAttention)->param("type"), "1");
    EXPECT_EQ(lastSent(kAttention)->param("articleid"), "4401");
    server.release(kAttention);
    waitForAnswer(kAttention);
    EXPECT_EQ(hudTexts().back(), "已中Zarv");

    // Unhooking fails: the picture returns to hooked.
    advance(std::chrono::seconds(2));
    server.reply(kAttention, Reply::envelope(500, "服务器忙", nullptr));
    tap(hook);
    // Checked before waiting for the answer: the picture changes with the tap itself, and the
    // failure then has to undo it.
    EXPECT_EQ(hook->imageForState(ui::Normal), ui::Image::named("商城中Zarv"));
    EXPECT_EQ(lastSent(kAttention)->param("type"), "2");
    waitForAnswer(kAttention);
    EXPECT_EQ(hook->imageForState(ui::Normal), ui::Image::named("商城已中Zarv"));
    // And the toggle takes taps again.
    advance(std::chrono::seconds(2));
    tap(hook);
    // One request for hooking, one for the failed unhooking and one for this tap. The tap ignored
    // during the first request adds none.
    EXPECT_EQ(sentCount(kAttention), 3u);
    EXPECT_EQ(lastSent(kAttention)->param("type"), "2");  // still hooked: the tap unhooks
}

// Goods that no item is about: nothing to get hooked on.
TEST_F(GoodsDetailTest, GoodsOfNoItemOfferNoHookedToggle) {
    // The null removes articleid from the goods, so the page sees a reply without an item id. The
    // button still exists in the view tree and is merely not visible.
    serve(goodsReply({{"articleid", nullptr}}));
    open();
    auto hook = hookButton();
    ASSERT_TRUE(hook);
    EXPECT_FALSE(isVisible(*hook));
}

TEST_F(GoodsDetailTest, SharingReportsEveryChannelAndTheOptionsFollowTheFlag) {
    app().installApp("weixin");
    app().installApp("mqqapi");
    fnd::UserDefaults::standard()->setInteger(1, "hassina");
    serve();
    open();
    struct Case {
        const char* entry;
        const char* channel;
    };
    // 微信 and 朋友圈 report the same channel, so the channel alone cannot tell those two entries
    // apart.
    for (const Case& c : {Case{"微信", "wx_product_1"}, Case{"朋友圈", "wx_product_1"}, Case{"QQ", "qq_product_1"},
                          Case{"新浪微博", "wb_product_1"}}) {
        SCOPED_TRACE(c.entry);
        // Counted before the tap, so that each turn waits for its own report and not for one left
        // by an earlier entry.
        const size_t sent = sentCount(kShare);
        tap(findById<ui::Button>(page->view(), "goods.share"));
        finishAnimations();
        ASSERT_TRUE(tapText(window(), c.entry));
        finishAnimations();
        runUntil([&] { return sentCount(kShare) == sent + 1; });
        EXPECT_EQ(lastSent(kShare)->param("c"), c.channel);
        waitForAnswer(kShare);
        advance(std::chrono::seconds(2));
    }
    const auto& wx = svc::WeChatApi::shared().messages().back();
    // The title comes from the goods record, while the address comes from the reply's own "share"
    // key beside it.
    EXPECT_EQ(wx.title, "Zarv降噪耳机 Pro 二代");
    EXPECT_EQ(wx.webpageUrl, "http://127.0.0.1:9/share/1");

    // The options: share only while the goods flag is on.
    for (bool online : {true, false}) {
        SCOPED_TRACE(online);
        // The flag changes while the same page stays open, so the page has to read it each time
        // the options are shown.
        fnd::UserDefaults::standard()->setBool(online, "Products_Online");
        tap(findById<ui::Button>(page->view(), "goods.more"));
        auto sheets = ui::ActionSheet::visibleSheets();
        ASSERT_EQ(sheets.size(), 1u);
        EXPECT_EQ(sheets[0]->title(), "选项");
        std::vector<std::string> titles;
        for (int64_t i = 0; i < sheets[0]->numberOfButtons(); ++i) titles.push_back(sheets[0]->buttonTitleAtIndex(i));
        EXPECT_EQ(titles, online ? std::vector<std::string>({"举报", "分享", "取消"}) : std::vector<std::string>({"举报", "取消"}));
        // Closing the sheet matters for the next turn, which expects exactly one visible sheet.
        ASSERT_TRUE(pressAlertButton("取消"));
        finishAnimations();
    }
}

TEST_F(GoodsDetailTest, AReportIsReceivedWithoutClaimingItWasSent) {
    serve();
    open();
    tap(findById<ui::Button>(page->view(), "goods.more"));
    ASSERT_TRUE(pressAlertButton("举报"));
    finishAnimations();
    auto input = std::dynamic_pointer_cast<TextInputViewController>(top());
    ASSERT_TRUE(input);
    ASSERT_TRUE(typeText("假货"));
    ASSERT_TRUE(tapText(input->view(), "发送"));
    finishAnimations();
    EXPECT_EQ(top(), page);
    const auto texts = hudTexts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "已收到");
    for (auto& hud : findAll<ui::ProgressHUD>(page->view())) {
        // Goes through each HUD under the page and not just the latest, so a claim of success
        // shown earlier would be caught too.
        EXPECT_NE(hud->labelText(), "举报成功");
        EXPECT_EQ(hud->mode(), ui::ProgressHUD::Mode::Text);
    }
}

TEST_F(GoodsDetailTest, TheReviewListLoadsTwentyAtATimeUntilTheTotal) {
    // Serves 45 reviews in slices: start 0 and 20 give 20 each, and start 40 stops at 45 and gives
    // 5. The total is sent with each slice.
    auto page45 = [](int64_t start) {
        json list = json::array();
        for (int64_t i = start; i < std::min<int64_t>(start + 20, 45); ++i) list.push_back(review(2000 + i));
        return Reply::envelope(200, "", {{"appraises", list}, {"appraisetotal", 45}});
    };
    // The start parameter has to be present and numeric, because std::stoll throws otherwise.
    server.onRequest(kReviews, [&](const demo::Request& r) { return page45(std::stoll(r.param("start"))); });
    auto list = std::make_shared<ProductPingjiaController>();
    list->setProductId(5);
    nav = showInNavigation(list, true);
    waitForAnswer(kReviews);
    EXPECT_EQ(lastSent(kReviews)->param("size"), "20");
    EXPECT_EQ(lastSent(kReviews)->param("productid"), "5");
    // This local hides the fixture's table(), which reads `page`; that pointer stays empty in this
    // test.
    auto table = shownTable(list->view());
    std::vector<int64_t> counts{table->numberOfRows(0)};
    for (int i = 0; i < 2; ++i) {
        // The footer has to be there before each pull, as rows are still missing from the total at
        // 20 and at 40.
        ASSERT_EQ(findAll<RefreshBackFooter>(table).size(), 1u);
        pullUp(*table);
        runUntil([&] { return table->numberOfRows(0) > counts.back(); });
        counts.push_back(table->numberOfRows(0));
        advance(std::chrono::seconds(1));
    }
    EXPECT_EQ(counts, (std::vector<int64_t>{20, 40, 45}));
    // The last start equals the 40 rows already loaded. Once 45 rows match the total, the footer
    // goes away and no further page can be pulled.
    EXPECT_EQ(lastSent(kReviews)->param("start"), "40");
    EXPECT_TRUE(findAll<RefreshBackFooter>(table).empty());
    EXPECT_TRUE(isShown(list->view(), "评价"));
}

}  // namespace
}  // namespace zarv::test
