#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "Core/CacheManager.h"
#include "Core/QAVLoginUtil.h"
#include "AppTest.h"
#include "Circle/TestPhoneController.h"
#include "Item/FenxiangCell.h"
#include "Item/RenzhengController.h"
#include "Item/ShangPinController.h"
#include "Item/TextCell.h"
#include "Item/TuiJianCell.h"
#include "Mall/ZarvBuySelectView.h"
#include "Widgets/TagImageView.h"
#include "Post/TieZiDetailViewController.h"
#include "Widgets/PhotoOneShowViewController.h"
#include "Core/HeadNavigationView.h"
#include "Core/QAVSheetView.h"
#include "MediaFixtures.h"
#include "UIDriver.h"
#include "Widgets/QAVTableView.h"
#include "foundation/Files.h"
#include "foundation/UserDefaults.h"
#include "services/QQApiInterface.h"
#include "services/WeChatApi.h"
#include "ui/Application.h"
#include "ui/ImageView.h"
#include "ui/GestureDispatcher.h"
#include "ui/MoviePlayerViewController.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

using demo::Reply;
using nlohmann::json;

constexpr const char* kInfo = "product/info.json";
constexpr const char* kCollect = "product/collect.json";

json goodsPic(const std::string& name) { return {{"img", "http://127.0.0.1:9/" + name + ".png"}, {"w", 600}, {"h", 600}}; }

class GoodsEditorialTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        storeUser(7);
        fnd::UserDefaults::standard()->setBool(true, "Products_Online");
    }
    void TearDown() override {
        page.reset();
        nav.reset();
        AppTest::TearDown();
    }

    // Opens the page for the goods, pushed as an opener pushes it, and waits for the server's answer.
    void open(int64_t tid = 3001, int64_t topicID = 0) {
        page = std::make_shared<ShangPinController>();
        page->setTidNum(tid);
        page->setTopicID(topicID);
        nav = showInNavigation(page, true);
        waitForAnswer(kInfo);
    }
    void waitForAnswer(const char* path) {
        runUntil([&] {
            auto r = lastSent(path);
            return r && r->answered;
        });
    }
    // The demo goods with some keys replaced.
    void serve(const json& pinfoChanges, const json& push = json()) {
        json goods = {{"id", 3001}, {"type", 1}, {"target", 0}, {"title", "声屿 SY90 头戴降噪耳机"}, {"price", 249900},
                      {"pic", goodsPic("g1")}, {"ti", json::array()}};
        for (auto& [k, v] : pinfoChanges.items()) {
            if (v.is_null()) goods.erase(k);
            else goods[k] = v;
        }
        server.reply(kInfo, Reply::envelope(200, "", {{"pinfo", goods}, {"push", push.is_null() ? json::array() : push},
                                                      {"share", "http://127.0.0.1:9/share/3001"}}));
    }
    ui::TableView& table() { return *shownTable(page->view()); }
    // The row, scrolled into view as a person would see it.
    std::shared_ptr<ui::TableViewCell> rowAt(int64_t section, int64_t row) {
        table().scrollToRow({section, row}, ui::TableViewScrollPosition::Top, false);
        table().layoutIfNeeded();
        return table().cellForRow({section, row});
    }
    std::vector<std::string> hudTexts() {
        std::vector<std::string> texts;
        for (auto& hud : findAll<ui::ProgressHUD>(page->view())) texts.push_back(hud->labelText());
        return texts;
    }
    // The bottom bar (share, favourite, buy): the only one on the page.
    std::shared_ptr<FenxiangCell> bottomBar() {
        auto bars = findAll<FenxiangCell>(page->view());
        EXPECT_EQ(bars.size(), 1u);
        return bars.empty() ? nullptr : bars.front();
    }
    // Its buy button shows a picture only.
    std::shared_ptr<ui::Button> buyButton() { return findById<ui::Button>(bottomBar(), "goods.buy"); }
    std::shared_ptr<ui::ViewController> top() { return nav->topViewController(); }
    void backToPage() {
        nav->popToViewController(page, false);
        if (page->presentedViewController()) page->dismissViewController(false);
        finishAnimations();
    }

    std::shared_ptr<ShangPinController> page;
    std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(GoodsEditorialTest, ShowsTheDemoGoodsFromTheCacheAndThenFromTheServer) {
    open();
    EXPECT_EQ(lastSent(kInfo)->method, "GET");
    EXPECT_EQ(lastSent(kInfo)->param("productid"), "3001");
    // Head, twelve body blocks, the users row, the title row and two tile rows.
    EXPECT_EQ(table().numberOfRows(0), 1);
    EXPECT_EQ(table().numberOfRows(1), 12);
    EXPECT_EQ(table().numberOfRows(2), 1);
    EXPECT_EQ(table().numberOfRows(3), 3);
    EXPECT_TRUE(findViewByText(page->view(), "声屿 SY90 头戴降噪耳机"));
    EXPECT_TRUE(findViewByText(page->view(), "2499元"));
    EXPECT_TRUE(findViewByText(page->view(), "声学实验室旗舰店"));
    EXPECT_TRUE(findViewByText(page->view(), "(包邮)"));
    EXPECT_TRUE(isShown(page->view(), "收藏"));

    // Opened again: the cached goods at once, then the server's newer answer replaces them.
    bool written = false;
    CacheManager::afterPendingWrites([&] { written = true; });
    runUntil([&] { return written; });
    serve({{"title", "声屿 SY90 头戴降噪耳机 新品特惠"}, {"iscoll", 1}});
    server.hold(kInfo);
    auto again = std::make_shared<ShangPinController>();
    again->setTidNum(3001);
    nav->pushViewController(again, false);
    finishAnimations();
    runUntil([&] { return findViewByText(again->view(), "声屿 SY90 头戴降噪耳机") != nullptr; });
    EXPECT_TRUE(isShown(again->view(), "收藏"));
    server.release(kInfo);
    runUntil([&] { return findViewByText(again->view(), "声屿 SY90 头戴降噪耳机 新品特惠") != nullptr; });
    EXPECT_TRUE(isShown(again->view(), "已收藏"));
}

TEST_F(GoodsEditorialTest, TheUsersRowAndTheRecommendationsFollowTheRecord) {
    const json three = {{{"id", 1}, {"target", 0}, {"title", "一"}, {"pic", goodsPic("a")}},
                        {{"id", 2}, {"target", 0}, {"title", "二"}, {"pic", goodsPic("b")}},
                        {{"id", 3}, {"target", 0}, {"title", "三"}, {"pic", goodsPic("c")}}};
    struct Case {
        const char* name;
        json users;  // null: no key
        json push;
        int64_t usersRows, recommendRows;
    };
    const std::vector<Case> cases = {
        {"no users, no recommendations", json(), json::array(), 0, 0},
        {"an empty users array still shows the row", json::array(), json::array(), 1, 0},
        {"one recommendation", json::array({{{"head", "h"}}}), json::array({three[0]}), 1, 2},
        {"three recommendations", json::array({{{"head", "h"}}}), three, 1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        serve(json{{"users", c.users}}, c.push);
        open();
        EXPECT_EQ(table().numberOfRows(2), c.usersRows);
        EXPECT_EQ(table().numberOfRows(3), c.recommendRows);
        if (c.usersRows == 0) continue;
        EXPECT_DOUBLE_EQ(table().rectForRow({2, 0}).height(), (375.0 - 78) / 5 + 58);
    }

    // Three: a 60-point title row, then two rows of two tiles, the last second tile hidden.
    EXPECT_DOUBLE_EQ(table().rectForRow({3, 0}).height(), 60);
    EXPECT_DOUBLE_EQ(table().rectForRow({3, 1}).height(), 193);  // int(375 × 0.515625)
    auto first = std::dynamic_pointer_cast<TuiJianCell>(rowAt(3, 1));
    auto last = std::dynamic_pointer_cast<TuiJianCell>(rowAt(3, 2));
    ASSERT_TRUE(first && last);
    EXPECT_FALSE(findById(first, "picks.second")->isHidden());
    EXPECT_TRUE(isShown(first, "二"));
    EXPECT_TRUE(isShown(last, "三"));
    EXPECT_TRUE(findById(last, "picks.second")->isHidden());

    // A tile leads through the goods router: target 0 opens that goods' page.
    ASSERT_TRUE(tap(findById<ui::ImageView>(last, "goods.firstImage")));
    finishAnimations();
    auto next = std::dynamic_pointer_cast<ShangPinController>(top());
    ASSERT_TRUE(next);
    // The goods page loads the goods it was opened for.
    runUntil([&] { return lastSent("product/info.json") && lastSent("product/info.json")->param("productid") == "3"; });
    ASSERT_TRUE(lastSent("product/info.json"));
    EXPECT_EQ(lastSent("product/info.json")->param("productid"), "3");
}

// The body's video plays over the whole screen; "完成" and a swipe from the left edge return.
TEST_F(GoodsEditorialTest, TheVideoBlockPlaysFullScreenUntilDoneOrASwipeBack) {
    ASSERT_TRUE(writeClip(tempDir() / "goods.mov", {.width = 64, .height = 48, .seconds = 8, .tone = false}));
    server.reply("video/goods.mov", Reply::raw(*fnd::Files::readFile(tempDir() / "goods.mov"), "video/quicktime"));
    const std::string url = server.urlFor("video/goods.mov");
    serve({{"ti", json::array({{{"t", 3}, {"video", {{"url", url}, {"pic", {{"img", "c"}, {"w", 640}, {"h", 480}}}}}}})}});
    open();
    auto playOnce = [&] {
        ASSERT_TRUE(rowAt(1, 0));
        table().userSelectRow({1, 0});
        finishAnimations();
    };
    playOnce();
    auto movie = std::dynamic_pointer_cast<ui::MoviePlayerViewController>(page->presentedViewController());
    ASSERT_TRUE(movie);
    auto player = movie->moviePlayer();
    EXPECT_EQ(player->playerView()->frame(), ui::Screen::main().bounds());
    runUntil([&] { return player->currentFrame() != nullptr; });
    advance(std::chrono::milliseconds(1500));
    EXPECT_EQ(player->playbackState(), media::MoviePlayer::PlaybackState::Playing);
    EXPECT_NEAR(player->currentPlaybackTime(), 1.5, 0.05);
    // The controls: pause and play again; they step aside while it plays, and a tap brings them
    // back for "完成".
    auto controls = player->playerView();
    ASSERT_TRUE(tap(controls->playButton()));
    EXPECT_EQ(player->playbackState(), media::MoviePlayer::PlaybackState::Paused);
    ASSERT_TRUE(tap(controls->playButton()));
    EXPECT_EQ(player->playbackState(), media::MoviePlayer::PlaybackState::Playing);
    advance(std::chrono::milliseconds(5100));
    EXPECT_FALSE(findViewByText(movie->view(), "完成"));
    // The whole clip has come (on a busy machine its last bytes may still be on their way): only a
    // whole download is kept for the next playback.
    runUntil([&] { return player->isComplete(); });
    ASSERT_TRUE(tap(player->view()));
    ASSERT_TRUE(tapText(movie->view(), "完成"));
    finishAnimations();
    EXPECT_FALSE(page->presentedViewController());
    EXPECT_EQ(top(), page);
    EXPECT_EQ(player->playbackState(), media::MoviePlayer::PlaybackState::Stopped);

    // Again, from the cache this time; a swipe from the left edge closes it too.
    playOnce();
    ASSERT_EQ(page->presentedViewController(), movie);
    runUntil([&] { return player->currentFrame() != nullptr; });
    EXPECT_EQ(sentCount("video/goods.mov"), 1u);
    ASSERT_TRUE(ui::GestureDispatcher::panAt(*window(), {4, 300}, {240, 300}));
    finishAnimations();
    EXPECT_FALSE(page->presentedViewController());
    EXPECT_EQ(player->playbackState(), media::MoviePlayer::PlaybackState::Stopped);
}

// The body: the row, its height and what a tap does, by the block's kind.
TEST_F(GoodsEditorialTest, BodyRowsTakeTheirKindHeightAndTapByBlock) {
    const std::string shortText = "短句。";
    const std::string longChinese = "降噪耳机在地铁里表现出色，低频噪声被压得很干净，续航也足够一周通勤使用，耳罩柔软不夹头。";
    const json pic = {{"img", "http://127.0.0.1:9/p.png"}, {"w", 750}, {"h", 640}};
    // The movie's download waits on the server, so that the movie page stays open while it is read.
    server.hold("video/v.mp4");
    const std::string movieURL = server.urlFor("video/v.mp4");
    const json blocks = json::array({
        {{"t", 1}, {"c", shortText}},                                                      // 0
        {{"t", 1}, {"c", longChinese}},                                                    // 1
        {{"t", 2}, {"pic", pic}},                                                          // 2: before a picture
        {{"t", 2}, {"pic", pic}},                                                          // 3: before a text
        {{"t", 1}, {"c", "标题"}, {"title", 1}},                                            // 4
        {{"t", 2}, {"pic", {{"img", "http://127.0.0.1:9/q.png"}, {"w", 0}, {"h", 640}}}},  // 5
        {{"t", 3}, {"video", {{"url", movieURL}, {"pic", {{"img", "c"}, {"w", 750}, {"h", 422}}}}}},
        {{"t", 4}, {"product", {{"id", 77}, {"target", 0}, {"type", 1}, {"title", "耳机"}, {"price", 12950}}}},  // 7
        {{"t", 4}, {"product", {{"id", 78}, {"target", 1}, {"type", 0}, {"title", "收纳包"}, {"price", "59元"}}}},
        {{"t", 4}, {"product", {{"id", 79}, {"target", 1}, {"type", 2}, {"title", "试用"}}}},  // 9
        {{"t", 5}, {"topic", {{"id", 20001}, {"title", "用了三个月"}}}},                   // 10
        {{"t", 9}, {"c", "投票"}},                                                          // 11
        {{"t", 0}},                                                                        // 12
        {{"t", 2}},                                                                        // 13: no picture
        {{"t", 3}},                                                                        // 14
        {{"t", 4}},                                                                        // 15
        {{"t", 5}},                                                                        // 16
    });
    serve({{"ti", blocks}});
    open();
    ASSERT_EQ(table().numberOfRows(1), static_cast<int64_t>(blocks.size()));

    // A row of text that the server sent as a block the page does not know.
    const int32_t unknownRow = 74;

    struct Case {
        int64_t row;
        const char* reuseId;
        int32_t height;
    };
    const std::vector<Case> cases = {
        {0, TextCell::kReuseIdentifier, 31},
        {1, TextCell::kReuseIdentifier, 98},
        {2, "ImageCell", 325},  // 5 + 640 / 750 × 375
        {3, "ImageCell", 340},  // 20 + 320
        {5, "ImageCell", 0},
        {6, "TieZiVideoCell", 220},  // the post body's video row: trunc(9 / 16 × 375 + 10)
        {7, "TieZiBuyNowCell", 65},
        {8, "TieZiCommodityCell", 135},
        {9, TextCell::kReuseIdentifier, unknownRow},
        {10, "TieZiTopicViewCell", 100},
        {11, TextCell::kReuseIdentifier, unknownRow},
        {12, TextCell::kReuseIdentifier, unknownRow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_DOUBLE_EQ(table().rectForRow({1, c.row}).height(), c.height);
        auto cell = rowAt(1, c.row);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->reuseIdentifier(), c.reuseId);
    }
    // A one-line paragraph is set without line spacing, a longer one with 9.
    auto shortRow = std::dynamic_pointer_cast<TextCell>(rowAt(1, 0));
    auto shortLabel = std::dynamic_pointer_cast<ui::Label>(findViewByText(shortRow, shortText));
    ASSERT_TRUE(shortLabel);
    EXPECT_DOUBLE_EQ(shortLabel->attributedText().lineSpacing(), 0);
    auto longRow = std::dynamic_pointer_cast<TextCell>(rowAt(1, 1));
    auto longLabel = std::dynamic_pointer_cast<ui::Label>(findViewByText(longRow, longChinese));
    ASSERT_TRUE(longLabel);
    EXPECT_DOUBLE_EQ(longLabel->attributedText().lineSpacing(), 9);
    // Goods this version cannot show, and unknown blocks, say so in bold.
    for (int64_t row : {9, 11, 12}) {
        auto cell = std::dynamic_pointer_cast<TextCell>(rowAt(1, row));
        EXPECT_TRUE(isShown(cell, ShangPinController::kUnknownBlockText));
    }

    // Taps.
    // A row is selected where it shows no control of its own (the buy-now row's button buys, the
    // video row's cover plays inline).
    auto tapRow = [&](int64_t row) {
        ASSERT_TRUE(rowAt(1, row));
        table().userSelectRow({1, row});
        finishAnimations();
    };
    tapRow(2);
    auto viewer = std::dynamic_pointer_cast<PhotoOneShowViewController>(top());
    ASSERT_TRUE(viewer);
    // The viewer shows the picture from the block's address, to look at only: no choosing mark.
    std::vector<std::string> pictures;
    for (auto& picture : findAll<ui::ImageView>(viewer->view())) pictures.push_back(picture->imageURL());
    EXPECT_THAT(pictures, ::testing::Contains("http://127.0.0.1:9/p.png"));
    for (auto& button : findAll<ui::Button>(viewer->view())) {
        auto mark = button->backgroundImageForState(ui::Normal);
        EXPECT_FALSE(mark && mark->name().rfind("选择照片", 0) == 0) << mark->name();
    }
    backToPage();

    tapRow(6);
    auto movie = std::dynamic_pointer_cast<ui::MoviePlayerViewController>(page->presentedViewController());
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->contentURL(), movieURL);
    EXPECT_TRUE(movie->isPreparedToPlay());
    EXPECT_EQ(movie->controlStyle(), ui::MoviePlayerViewController::ControlStyle::Fullscreen);
    backToPage();

    tapRow(7);  // goods of type 1, target 0: the router opens its editorial page
    auto goodsPage = std::dynamic_pointer_cast<ShangPinController>(top());
    ASSERT_TRUE(goodsPage);
    // The goods page loads the goods it was opened for.
    runUntil([&] { return lastSent("product/info.json") && lastSent("product/info.json")->param("productid") == "77"; });
    ASSERT_TRUE(lastSent("product/info.json"));
    EXPECT_EQ(lastSent("product/info.json")->param("productid"), "77");
    backToPage();

    QAVLoginUtil::setLoginState(true);
    tapRow(9);  // type 2 shows the unknown text, yet the router runs: the sign-up flow
    auto signUp = std::dynamic_pointer_cast<TestPhoneController>(top());
    ASSERT_TRUE(signUp);
    EXPECT_EQ(signUp->productId(), 79);
    backToPage();

    tapRow(10);
    auto post = std::dynamic_pointer_cast<TieZiDetailViewController>(top());
    ASSERT_TRUE(post);
    // The detail page loads the post it was opened for.
    runUntil([&] { return lastSent("topic/info.json") && lastSent("topic/info.json")->param("tid") == "20001"; });
    ASSERT_TRUE(lastSent("topic/info.json"));
    EXPECT_EQ(lastSent("topic/info.json")->param("tid"), "20001");
    EXPECT_EQ(post->fromType(), ShangPinController::kFromShangPin);
    backToPage();

    for (int64_t row : {11, 12}) {
        const size_t opens = ui::Application::shared().openedURLs().size();
        tapRow(row);
        EXPECT_EQ(ui::Application::shared().openedURLs().size(), opens + 1) << row;
    }

    // A text takes no tap; blocks without their object say "信息错误" and open nothing.
    const size_t depth = nav->viewControllers().size();
    const size_t opens = ui::Application::shared().openedURLs().size();
    tapRow(0);
    EXPECT_TRUE(hudTexts().empty());
    for (int64_t row : {13, 14, 15, 16}) {
        SCOPED_TRACE(row);
        tapRow(row);
        EXPECT_EQ(hudTexts(), std::vector<std::string>{"信息错误"});
        advance(std::chrono::seconds(3));
        finishAnimations();
    }
    EXPECT_EQ(nav->viewControllers().size(), depth);
    EXPECT_FALSE(page->presentedViewController());
    EXPECT_EQ(ui::Application::shared().openedURLs().size(), opens);
}

TEST_F(GoodsEditorialTest, BuyNowRowSellsAfterTheLoginGate) {
    serve({{"ti", json::array({{{"t", 4},
                                 {"product", {{"id", 77}, {"target", 0}, {"type", 1}, {"title", "耳机"}, {"price", 12950}}}}})}});
    open();
    rowAt(1, 0);
    QAVLoginUtil::setLoginState(true);
    ASSERT_TRUE(tapText(page->view(), "立即购买"));
    finishAnimations();
    auto sheets = findAll<ZarvBuySelectView>(page->view());
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(nav->topViewController(), page);  // a sheet, not a page
}

TEST_F(GoodsEditorialTest, FavouriteTogglesOnSuccessAndTakesOneTapAtATime) {
    open();
    auto button = buttonTitled(page->view(), "收藏");
    ASSERT_TRUE(button);
    ASSERT_TRUE(tapText(page->view(), "收藏"));
    waitForAnswer(kCollect);
    EXPECT_EQ(lastSent(kCollect)->method, "POST");
    EXPECT_EQ(lastSent(kCollect)->param("productid"), "3001");
    EXPECT_EQ(lastSent(kCollect)->param("type"), "1");
    EXPECT_EQ(hudTexts(), std::vector<std::string>{"收藏成功"});
    EXPECT_EQ(button->currentTitle(), "已收藏");
    EXPECT_TRUE(isShown(page->view(), "已收藏"));
    advance(std::chrono::seconds(3));

    ASSERT_TRUE(tapText(page->view(), "已收藏"));
    waitForAnswer(kCollect);
    EXPECT_EQ(lastSent(kCollect)->param("type"), "2");
    EXPECT_EQ(hudTexts(), std::vector<std::string>{"取消收藏成功"});
    EXPECT_EQ(button->currentTitle(), "收藏");
    advance(std::chrono::seconds(3));

    // Two quick taps: one request; the second tap lands while the first is on its way.
    server.hold(kCollect);
    const size_t before = sentCount(kCollect);
    tap(button);
    tap(button);
    runUntil([&] { return server.heldCount(kCollect) == 1; });
    EXPECT_EQ(sentCount(kCollect), before + 1);
    server.release(kCollect);
    waitForAnswer(kCollect);
    EXPECT_EQ(sentCount(kCollect), before + 1);
    EXPECT_EQ(button->currentTitle(), "已收藏");
    advance(std::chrono::seconds(3));

    // A failure leaves the title; the button takes taps again.
    server.replyOnce(kCollect, Reply::envelope(500, "服务器繁忙"));
    tap(button);
    waitForAnswer(kCollect);
    EXPECT_EQ(button->currentTitle(), "已收藏");
    EXPECT_EQ(lastSent(kCollect)->param("type"), "2");
    for (auto& text : hudTexts()) EXPECT_NE(text, "取消收藏成功");
    const size_t afterFailure = sentCount(kCollect);
    tap(button);
    waitForAnswer(kCollect);
    EXPECT_EQ(sentCount(kCollect), afterFailure + 1);
    EXPECT_EQ(button->currentTitle(), "收藏");
}

TEST_F(GoodsEditorialTest, ShareOffersTheInstalledServicesAndReportsTheChannel) {
    app().installApp("weixin");
    app().installApp("mqqapi");
    open();
    ASSERT_TRUE(isShown(bottomBar(), "分享"));
    struct Case {
        const char* entry;
        const char* channel;
    };
    for (const Case& c : {Case{"微信", "wx_product_3001"}, Case{"朋友圈", "wx_product_3001"}, Case{"QQ", "qq_product_3001"}}) {
        SCOPED_TRACE(c.entry);
        const size_t wx = svc::WeChatApi::shared().messages().size();
        const size_t qq = svc::QQApiInterface::shared().sentNews().size();
        ASSERT_TRUE(tapText(page->view(), "分享"));
        finishAnimations();
        ASSERT_TRUE(findViewByText(window(), "分享到"));
        ASSERT_TRUE(tapText(window(), c.entry));
        finishAnimations();
        advance(std::chrono::seconds(1));
        waitForAnswer("share/info.json");
        EXPECT_EQ(lastSent("share/info.json")->method, "POST");
        EXPECT_EQ(lastSent("share/info.json")->param("c"), c.channel);
        if (std::string(c.entry) == "QQ") {
            ASSERT_EQ(svc::QQApiInterface::shared().sentNews().size(), qq + 1);
            EXPECT_EQ(svc::WeChatApi::shared().messages().size(), wx);
        } else {
            ASSERT_EQ(svc::WeChatApi::shared().messages().size(), wx + 1);
            const auto& m = svc::WeChatApi::shared().messages().back();
            EXPECT_EQ(m.scene, std::string(c.entry) == "微信" ? 0 : 1);
            EXPECT_EQ(m.title, "声屿 SY90 头戴降噪耳机");
            EXPECT_EQ(m.webpageUrl, server.baseUrl() + "web/goods.html?productid=3001");  // the goods' own page
        }
        runUntilIdle();
    }
}

TEST_F(GoodsEditorialTest, WithTheGoodsOfflineTheBarHasNoShareArea) {
    fnd::UserDefaults::standard()->setBool(false, "Products_Online");
    open();
    EXPECT_TRUE(isNotShown(page->view(), "分享"));
    EXPECT_TRUE(findViewByText(page->view(), "收藏"));
    EXPECT_TRUE(isVisible(*buyButton()));
}

TEST_F(GoodsEditorialTest, BuyGoesThroughTheTypeRouterAndHandsTheSignUpItsPost) {
    QAVLoginUtil::setLoginState(true);
    for (int64_t topicID : {31, 0}) {
        SCOPED_TRACE(topicID);
        serve({{"type", 2}, {"target", 0}});
        open(3001, topicID);
        ASSERT_TRUE(tap(buyButton()));
        finishAnimations();
        auto signUp = std::dynamic_pointer_cast<TestPhoneController>(top());
        ASSERT_TRUE(signUp);
        EXPECT_EQ(signUp->productId(), 3001);
        EXPECT_EQ(signUp->topicId(), topicID);
    }
    // Type 1: the buy sheet over the page; target is not consulted.
    serve({{"type", 1}, {"target", 0}});
    open();
    ASSERT_TRUE(tap(buyButton()));
    finishAnimations();
    EXPECT_EQ(findAll<ZarvBuySelectView>(page->view()).size(), 1u);
    EXPECT_EQ(top(), page);
}

TEST_F(GoodsEditorialTest, TheUsersRowOpensTheItemsRelatedPosts) {
    open();
    rowAt(2, 0);
    ASSERT_TRUE(tapText(page->view(), "2位认证用户参与讨论"));
    finishAnimations();
    auto related = std::dynamic_pointer_cast<RenzhengController>(top());
    ASSERT_TRUE(related);
    // The item's posts.
    runUntil([&] { return sentCount("topic/listByArticle.json") > 0; });
    EXPECT_EQ(lastSent("topic/listByArticle.json")->param("articleid"), "1001");
}

TEST_F(GoodsEditorialTest, BeforeTheAnswerOnlyTheHeadShowsAndThePopLaysTheHeadPicture) {
    server.hold(kInfo);
    page = std::make_shared<ShangPinController>();
    page->setTidNum(3001);
    nav = showInNavigation(page, true);
    EXPECT_EQ(table().numberOfRows(0), 1);
    for (int64_t s : {1, 2, 3}) EXPECT_EQ(table().numberOfRows(s), 0) << s;
    const auto bars = findAll<HeadNavigationView>(page->view());
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_DOUBLE_EQ(bars[0]->alpha(), 0);
    // The empty head has no store: the gradient stands where the store strip goes.
    auto gradient = findById<ui::ImageView>(page->view(), "goods.gradient");
    ASSERT_TRUE(gradient);
    EXPECT_FALSE(gradient->isHidden());
    // The store strip: the store's picture and name once the goods came.
    auto storeStrip = findById<ui::View>(page->view(), "goods.storeBox");
    ASSERT_TRUE(storeStrip);
    EXPECT_TRUE(storeStrip->isHidden());
    server.release(kInfo);
    waitForAnswer(kInfo);
    // The goods have a store: its strip shows, and no gradient dims it.
    EXPECT_TRUE(gradient->isHidden());
    EXPECT_FALSE(storeStrip->isHidden());

    // Asked while NO, the page lays the head picture over itself; YES leaves it.
    EXPECT_FALSE(page->normalPOP());
    auto head = page->firstImageView();
    EXPECT_EQ(head->superview(), page->view());
    EXPECT_DOUBLE_EQ(head->frame().height(), 375 * 0.853125);
    head->removeFromSuperview();
    page->setNormalPOP(true);
    EXPECT_TRUE(page->normalPOP());
    EXPECT_FALSE(head->superview());

    // The back button pops the page.
    ASSERT_TRUE(tap(findById<ui::Button>(page->view(), "top.back")));
    finishAnimations();
    EXPECT_NE(top(), page);
}

}  // namespace
}  // namespace zarv::test
