/*
 * Drives the mall tab of the launched app and the page of a single store against scripted server
 * answers, and checks requests, layout and the pages that open. MallTabTest launches the app and
 * reaches the tab through its button, while StorePageTest puts the page straight into a navigation
 * with a signed-in user. The usual order is to script the answer, open the page, wait until the
 * request is answered and then look at the rows. In both fixtures rowAt() scrolls to a row before
 * asking for its cell. Tests about a running request hold the answer back and release it later.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "App/MainTabBarViewController.h"
#include "Core/QAVLoginUtil.h"
#include "AppTest.h"
#include "Category/SafeAccess.h"
#include "Home/TopicSpecialViewController.h"
#include "Widgets/FootNavView.h"
#include "Item/MainScreeningViewController.h"
#include "Item/ShangPinController.h"
#include "Mall/AdverisImageCell.h"
#include "Mall/BusinessGoodsSelectView.h"
#include "Mall/NewShopViewCell.h"
#include "Mall/NewShoppingController.h"
#include "Mall/ProductDetailController.h"
#include "Mall/ShopHeadView.h"
#include "Mall/ShopHomeController.h"
#include "Mall/ShopProductCell.h"
#include "Message/MessagePageMainViewController.h"
#include "Post/TieZiDetailViewController.h"
#include "Post/VideoShowController.h"
#include "Core/QAVSheetView.h"
#include "UIDriver.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/TextInputViewController.h"
#include "foundation/UserDefaults.h"
#include "services/Analytics.h"
#include "ui/ActionSheet.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

using demo::Reply;
using nlohmann::json;

// These paths serve twice: to script or hold an answer and to look up what was sent. Following and
// unfollowing share kFollow and differ in the status parameter.
constexpr const char* kShop = "shop/home.json";
constexpr const char* kStore = "store/home.json";
constexpr const char* kFollow = "store/edit.json";

// With the default target 0 a tile leads to the editorial page. A sheet needs another target,
// which the sheet test writes into the finished row.
json tile(int64_t id, int target = 0) {
    return {{"id", id}, {"target", target}, {"type", 1}, {"title", "露营折叠椅"}, {"price", "￥199"}, {"c", "包邮"}};
}

// f decides what kind of page the big picture opens and itemid which one. Tiles are numbered from
// 3200, so the tile at index 1 has the id 3201.
json shopRow(int f, int64_t itemid, int tiles) {
    json ps = json::array();
    for (int i = 0; i < tiles; ++i) ps.push_back(tile(3200 + i));
    return {{"pic", "http://127.0.0.1:9/b.png"}, {"f", f}, {"itemid", itemid}, {"ps", ps}};
}

// The mall tab of the launched app, as a person opens it from the tab bar.
class MallTabTest : public AppTest {
protected:
    // The first run is marked as done before the launch. The analytics are cleared last, so that
    // events from the launch do not enter the counts a test makes.
    void SetUp() override {
        AppTest::SetUp();
        markFirstRunDone();
        launch();
        passSplash();
        svc::Analytics::shared().clear();
    }
    void TearDown() override {
        mall.reset();
        AppTest::TearDown();
    }
    // The same rows answer every request, whatever start it asks for. A test that loads a second
    // page has to script the path with onRequest instead.
    void serve(json rows, int total) { server.reply(kShop, Reply::envelope(200, "", {{"datas", rows}, {"total", total}})); }
    // The answer has to be scripted before this call, since it waits for the shop request to be
    // answered. Index 2 among the controllers and tag 2 on the button must mean the same tab. A
    // failed ASSERT in here ends this helper, not the test that called it.
    void openTab() {
        auto bar = tabBar();
        mall = std::dynamic_pointer_cast<NewShoppingController>(bar->viewControllers()[2]);
        ASSERT_TRUE(mall);
        ASSERT_TRUE(tap(tabButton(2)));
        runUntil([&] {
            auto r = lastSent(kShop);
            return r && r->answered;
        });
        runUntilIdle();
    }
    // Scrolling and layout come first so that the table has a cell for the row. The result is null
    // if there is none or if it is of another class.
    std::shared_ptr<NewShopViewCell> rowAt(int64_t row) {
        auto& table = *shownTable(mall->view());
        table.scrollToRow({0, row}, ui::TableViewScrollPosition::Top, false);
        table.layoutIfNeeded();
        return std::dynamic_pointer_cast<NewShopViewCell>(table.cellForRow({0, row}));
    }
    // The tab bar's buttons are pictures, numbered by their tag.
    std::shared_ptr<ui::View> tabButton(int64_t tab) {
        for (auto& button : findAll<FootNavView>(tabBar()->view()))
            if (button->tag() == tab) return button;
        return nullptr;
    }
    // Pages are pushed on the navigation that holds the tab bar, so with nothing opened this
    // returns the tab bar itself.
    std::shared_ptr<ui::ViewController> top() { return tabBar()->navigationController()->topViewController(); }
    void back() {
        tabBar()->navigationController()->popToRootViewController(false);
        finishAnimations();
    }

    std::shared_ptr<NewShoppingController> mall;
};

TEST_F(MallTabTest, LoadsTenRowsUnderItsProgressThenTheNextPageFromTheRowsLoaded) {
    json rows = json::array();
    // The row at index 3 gets no tiles; it is used further down for the empty strip.
    for (int i = 0; i < 12; ++i) rows.push_back(shopRow(1, 20101, i == 3 ? 0 : 3));
    // Answers as a paging server would: start 0 gives rows 0 to 9, start 10 gives rows 10 and 11,
    // and a start past the end an empty page. The total stays 12 throughout, which tells the page
    // when to stop.
    server.onRequest(kShop, [rows](const demo::Request& r) {
        const size_t start = std::stoul(r.param("start"));
        json page = json::array();
        for (size_t i = start; i < std::min<size_t>(start + 10, rows.size()); ++i) page.push_back(rows[i]);
        return Reply::envelope(200, "", {{"datas", page}, {"total", 12}});
    });
    // The answer is held so that the progress can be seen while the request runs. openTab() cannot
    // be used here, because it waits for the very answer that is being held back.
    server.hold(kShop);
    auto bar = tabBar();
    mall = std::dynamic_pointer_cast<NewShoppingController>(bar->viewControllers()[2]);
    ASSERT_TRUE(tap(tabButton(2)));
    runUntil([&] { return server.heldCount(kShop) == 1; });
    ASSERT_TRUE(mall->progress());
    EXPECT_TRUE(mall->progress()->isShowing());
    EXPECT_EQ(mall->progress()->labelText(), "努力获取中");
    EXPECT_EQ(lastSent(kShop)->param("start"), "0");
    EXPECT_EQ(lastSent(kShop)->param("size"), "10");
    server.release(kShop);
    runUntil([&] { return shownTable(mall->view())->numberOfRows(0) == 10; });
    // It is enough that the progress is gone, no longer showing or out of the view tree; the test
    // does not bind the page to one of these.
    EXPECT_FALSE(mall->progress() && mall->progress()->isShowing() && mall->progress()->superview());

    // At 375 points: tiles 100 wide at 10, 123 and 236; rows 430 high.
    ASSERT_EQ(ui::Screen::main().bounds().width(), 375);
    EXPECT_NEAR(NewShopViewCell::setNewShopViewCellHeight(375), 430, 1e-4);
    EXPECT_NEAR(shownTable(mall->view())->rectForRow({0, 0}).height(), 430, 1e-4);
    auto row = rowAt(0);
    ASSERT_TRUE(row);
    ASSERT_EQ(row->viewArrayM().size(), 3u);
    std::vector<double> xs;
    for (auto& t : row->viewArrayM()) {
        // The positions are rounded before they are compared, as the gap need not be a whole
        // number: 10 + 100 + about 13 gives 123, and the same step again 236.
        xs.push_back(std::round(t->frame().x()));
        EXPECT_NEAR(t->frame().width(), 100, 1e-4);
    }
    EXPECT_EQ(xs, (std::vector<double>{10, 123, 236}));
    // A row without tiles: a strip 10 wide.
    auto empty = rowAt(3);
    EXPECT_TRUE(empty->viewArrayM().empty());
    auto strips = findAll<ui::ScrollView>(empty);
    ASSERT_EQ(strips.size(), 1u);
    EXPECT_EQ(strips[0]->contentSize().width, 10);

    // Ten of twelve rows are loaded, so the footer is there. After the pull the rows reach the
    // total and it has to go, or a further pull would ask for rows that do not exist.
    ASSERT_EQ(findAll<RefreshBackFooter>(shownTable(mall->view())).size(), 1u);
    pullUp(*shownTable(mall->view()));
    runUntil([&] { return shownTable(mall->view())->numberOfRows(0) == 12; });
    EXPECT_EQ(lastSent(kShop)->param("start"), "10");
    EXPECT_EQ(shownTable(mall->view())->numberOfRows(0), 12);
    EXPECT_TRUE(findAll<RefreshBackFooter>(shownTable(mall->view())).empty());
}

TEST_F(MallTabTest, PicturesOpenByTheirKindAndTilesGoThroughTheRouter) {
    // One row for each kind of picture: f 1 opens a post, 2 a topic, 3 a video, and 9 is a kind
    // the page does not know. The itemid must turn up in the request of the page that opens.
    serve(json::array({shopRow(1, 20101, 2), shopRow(2, 7001, 2), shopRow(3, 20001, 2), shopRow(9, 5, 2)}), 4);
    openTab();
    tap(findById<ui::ImageView>(rowAt(0), "store.bigPicture"));
    finishAnimations();
    auto post = std::dynamic_pointer_cast<TieZiDetailViewController>(top());
    ASSERT_TRUE(post);
    runUntil([&] { return sentCount("topic/info.json") > 0; });
    EXPECT_EQ(lastSent("topic/info.json")->param("tid"), "20101");
    EXPECT_TRUE(post->hidesBottomBarWhenPushed());
    back();
    tap(findById<ui::ImageView>(rowAt(1), "store.bigPicture"));
    finishAnimations();
    auto topic = std::dynamic_pointer_cast<TopicSpecialViewController>(top());
    ASSERT_TRUE(topic);
    runUntil([&] { return sentCount("topic/theme.json") > 0; });
    EXPECT_EQ(lastSent("topic/theme.json")->param("themeid"), "7001");
    back();
    tap(findById<ui::ImageView>(rowAt(2), "store.bigPicture"));
    finishAnimations();
    auto video = std::dynamic_pointer_cast<VideoShowController>(top());
    ASSERT_TRUE(video);
    runUntil([&] { return sentCount("topic/vInfo.json") > 0; });
    EXPECT_EQ(lastSent("topic/vInfo.json")->param("tid"), "20001");
    back();
    // For the unknown kind the top page is remembered first, since the check is that the tap
    // changes nothing.
    const auto before = top();
    tap(findById<ui::ImageView>(rowAt(3), "store.bigPicture"));
    finishAnimations();
    EXPECT_EQ(top(), before);

    // A tile of target 0: the goods editorial page, pushed on the tab bar's navigation.
    tap(rowAt(0)->viewArrayM()[1]);
    finishAnimations();
    auto editorial = std::dynamic_pointer_cast<ShangPinController>(top());
    ASSERT_TRUE(editorial);
    runUntil([&] { return sentCount("product/info.json") > 0; });
    EXPECT_EQ(lastSent("product/info.json")->param("productid"), "3201");
}

TEST_F(MallTabTest, AGoodsTileOpensItsSheetAboveTheTabBar) {
    storeUser(7);
    QAVLoginUtil::setLoginState(true);
    json row = shopRow(1, 20101, 1);
    // Target 1 leaves the choice to the type, and type 3 then brings the store goods sheet. The
    // user is signed in beforehand so that the sheet is not replaced by a login prompt.
    row["ps"][0]["target"] = 1;
    row["ps"][0]["type"] = 3;  // goods of a store in the mall: add to cart or buy now
    serve(json::array({row}), 1);
    openTab();
    tap(rowAt(0)->viewArrayM()[0]);
    finishAnimations();
    // The search starts at the window and not at the mall's view, because the sheet has to lie
    // above the tab bar, which is outside that view.
    std::shared_ptr<ui::View> root(window());
    auto sheets = findAll<BusinessGoodsSelectView>(root);
    ASSERT_EQ(sheets.size(), 1u);
    // The sheet's bottom buttons lie where the tab bar is: a tap there reaches the sheet.
    for (const char* title : {"加入购物车", "立刻购买"}) {
        auto button = findViewByText(sheets[0], title);
        ASSERT_TRUE(button) << title;
        // The button's bounds are turned into window coordinates and the centre is hit-tested. The
        // hit may be the button or something inside it; what counts is that it belongs to the
        // sheet and not to the tab bar.
        const ui::Rect r = button->convertRectTo(button->bounds(), root.get());
        auto hit = window()->hitTestPoint({r.x() + r.width() / 2, r.y() + r.height() / 2});
        ASSERT_TRUE(hit) << title;
        EXPECT_TRUE(hit->isDescendantOf(*sheets[0])) << title;
    }
}

TEST_F(MallTabTest, TheBarOpensScreeningAndBehindTheGateTheMessageCentre) {
    serve(json::array({shopRow(1, 1, 1)}), 1);
    openTab();
    // Other parts of the app may have asked for tags already, so the wait below is for one request
    // more than this count.
    const size_t tagsAsked = sentCount("tag/seachTag.json");
    tap(findById(mall->view(), "nav.categories"));
    finishAnimations();
    auto screening = std::dynamic_pointer_cast<MainScreeningViewController>(top());
    ASSERT_TRUE(screening);
    // The mall's own tags.
    runUntil([&] { return sentCount("tag/seachTag.json") > tagsAsked; });
    EXPECT_EQ(lastSent("tag/seachTag.json")->param("page"), "2");
    back();

    // A visitor: the login sheet, nothing opened, nothing counted.
    // The message centre's button shows a picture only.
    auto messages = findById(mall->view(), "nav.action");
    QAVLoginUtil::setLoginState(false);
    tap(messages);
    finishAnimations();
    EXPECT_FALSE(findAllByTextContaining(std::shared_ptr<ui::View>(window()), "请先登录").empty());
    // With nothing pushed, the top of the navigation is still the tab bar.
    EXPECT_EQ(top(), tabBar());
    EXPECT_TRUE(svc::Analytics::shared().eventsNamed("messagePageSelect").empty());
    // The login sheet is taken away by hand, so that it does not cover the button for the
    // signed-in tap that follows.
    for (auto& sheet : findAll<QAVSheetView>(std::shared_ptr<ui::View>(window()))) sheet->removeFromSuperview();

    storeUser(7);
    QAVLoginUtil::setLoginState(true);
    tap(messages);
    finishAnimations();
    // The message centre is one shared page, so the object itself is compared and not just its
    // class.
    EXPECT_EQ(top(), MessagePageMainViewController::sharedInstance());
    auto events = svc::Analytics::shared().eventsNamed("messagePageSelect");
    // Exactly one event: the log was cleared in SetUp and the visitor's tap above added none.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].attributes.get("进入来源").stringValue(), "Zarv页进入");
}

// --- the store page

json goodsOf(int from, int n) {
    // Goods i has the id 3300 + i, the title 商品i and a reserve of i. goodsOf(10, 10) therefore
    // ends with 商品19 and the id 3319; n = 0 gives an empty list.
    json list = json::array();
    for (int i = from; i < from + n; ++i)
        list.push_back({{"id", 3300 + i}, {"title", "商品" + std::to_string(i)}, {"price", "￥99"}, {"reserve", i}});
    return list;
}

// storeChanges is laid over a default store with the id 21, verified and not followed. Keys given
// there replace the defaults, the rest stay.
json storeReply(json ads, json goods, int total, json storeChanges = json::object()) {
    json store = {{"id", 21}, {"name", "Zarv自营旗舰店"}, {"isrz", 1}, {"isCare", 0}};
    for (auto& [k, v] : storeChanges.items()) store[k] = v;
    return {{"store", store}, {"ads", ads}, {"datas", goods}, {"total", total}};
}

class StorePageTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        storeUser(7);
        QAVLoginUtil::setLoginState(true);
    }
    void TearDown() override {
        page.reset();
        nav.reset();
        AppTest::TearDown();
    }
    void serve(const json& reply) { server.reply(kStore, Reply::envelope(200, "", reply)); }
    // The answer must be scripted before this call. storeId is what the page asks for; the store
    // in the answer may carry another id, which the header test makes use of.
    void open(int64_t storeId = 21) {
        page = std::make_shared<ShopHomeController>();
        page->setStoreId(storeId);
        nav = showInNavigation(page, true);
        waitForAnswer(kStore);
    }
    // Looks at the latest request for the path. It has to be called after the new request went
    // out, because an older one that is already answered ends the wait at once. Draining the queue
    // afterwards lets the page take the answer in.
    void waitForAnswer(const char* path) {
        runUntil([&] {
            auto r = lastSent(path);
            return r && r->answered;
        });
        runUntilIdle();
    }
    std::shared_ptr<ui::TableViewCell> rowAt(int64_t section, int64_t row) {
        shownTable(page->view())->scrollToRow({section, row}, ui::TableViewScrollPosition::Top, false);
        shownTable(page->view())->layoutIfNeeded();
        return shownTable(page->view())->cellForRow({section, row});
    }
    // Gathers the texts of the HUDs still in the page's view tree, in the order they are found;
    // tests read the last one as the current message.
    std::vector<std::string> hudTexts() {
        std::vector<std::string> texts;
        for (auto& hud : findAll<ui::ProgressHUD>(page->view())) texts.push_back(hud->labelText());
        return texts;
    }
    std::shared_ptr<ShopHomeController> page;
    std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(StorePageTest, AdsAndGoodsMakeTheirSectionsAndMoreGoodsFollowTheTotal) {
    struct Case {
        size_t ads, goods;
        int64_t adRows, goodsRows;
    };
    // Section 0 has a gap above and below its ads, so n ads make n + 2 rows, and none at all
    // without ads. Section 1 has a title row and a row for each pair: 1 goods gives 1 + 1 = 2
    // rows, 3 goods 1 + 2 = 3.
    for (const Case& c : {Case{0, 0, 0, 0}, Case{1, 1, 3, 2}, Case{2, 3, 4, 3}}) {
        SCOPED_TRACE(c.ads * 10 + c.goods);
        json ads = json::array();
        for (size_t i = 0; i < c.ads; ++i) ads.push_back({{"type", 2}, {"item", "20001"}});
        serve(storeReply(ads, goodsOf(0, static_cast<int>(c.goods)), static_cast<int>(c.goods)));
        open();
        EXPECT_EQ(lastSent(kStore)->param("storeid"), "21");
        EXPECT_EQ(lastSent(kStore)->param("size"), "10");
        EXPECT_EQ(shownTable(page->view())->numberOfRows(0), c.adRows);
        EXPECT_EQ(shownTable(page->view())->numberOfRows(1), c.goodsRows);
        // The banner row is worked out as 345 × 290 / 690 = 145 for the picture plus a gap of 5,
        // which makes 150.
        if (c.ads > 0) {
            EXPECT_EQ(shownTable(page->view())->rectForRow({0, 0}).height(), 15);
            // A 690 × 290 banner 345 points wide, and its gap.
            EXPECT_DOUBLE_EQ(shownTable(page->view())->rectForRow({0, 1}).height(), 150);
            EXPECT_EQ(shownTable(page->view())->rectForRow({0, c.adRows - 1}).height(), 10);
        }
        // An odd number of goods leaves the last pair half filled, and its second tile has to be
        // hidden.
        if (c.goods % 2 == 1) {
            auto last = std::dynamic_pointer_cast<ShopProductCell>(rowAt(1, c.goodsRows - 1));
            ASSERT_TRUE(last);
            EXPECT_TRUE(findById(last, "goods.secondTile")->isHidden());
        }
        // The page is popped and released, so that the next case starts with a new page and a new
        // first request.
        nav->popViewController(false);
        finishAnimations();
        page.reset();
    }

    // Ten and ten more: twenty goods in ten pairs under the title row; the footer follows the total.
    server.onRequest(kStore, [](const demo::Request& r) {
        const int start = std::stoi(r.param("start"));
        return Reply::envelope(200, "", storeReply(json::array(), goodsOf(start, start == 0 ? 10 : 10), 20));
    });
    open();
    ASSERT_EQ(findAll<RefreshBackFooter>(shownTable(page->view())).size(), 1u);
    pullUp(*shownTable(page->view()));
    // Twenty goods in ten pairs and the title row make 11.
    runUntil([&] { return shownTable(page->view())->numberOfRows(1) == 11; });
    EXPECT_EQ(lastSent(kStore)->param("start"), "10");
    EXPECT_EQ(shownTable(page->view())->numberOfRows(1), 11);
    EXPECT_TRUE(findAll<RefreshBackFooter>(shownTable(page->view())).empty());

    // A goods card opens the goods page.
    auto pair = std::dynamic_pointer_cast<ShopProductCell>(rowAt(1, 10));
    ASSERT_TRUE(pair);
    // Row 1 holds goods 0 and 1, so row 10 holds 18 and 19. Tapping the second card shows that the
    // tile's own record is handed on and not the first one of its pair.
    ASSERT_TRUE(tapText(pair, "商品19"));
    finishAnimations();
    auto goods = std::dynamic_pointer_cast<ProductDetailController>(nav->topViewController());
    ASSERT_TRUE(goods);
    runUntil([&] { return sentCount("product/info1698.json") > 0; });
    EXPECT_EQ(lastSent("product/info1698.json")->param("productid"), "3319");
}

TEST_F(StorePageTest, TheHeaderShowsTheVerifiedMarkAndFollowsBehindTheGate) {
    // The answer carries the id 88 while the page is opened with 21. The two differ on purpose, so
    // that the follow request shows which of them it was built from.
    serve(storeReply(json::array(), goodsOf(0, 1), 1, {{"id", 88}, {"isrz", 0}}));
    open(21);
    auto heads = findAll<ShopHeadView>(page->view());
    ASSERT_EQ(heads.size(), 1u);
    auto head = heads[0];
    EXPECT_TRUE(isNotShown(head, "认证店铺"));
    EXPECT_TRUE(isShown(head, "Zarv自营旗舰店"));

    // The follow button shows a picture only.
    auto follow = findById<ui::Button>(head, "store.follow");
    ASSERT_TRUE(follow);
    QAVLoginUtil::setLoginState(false);
    tap(follow);
    // A visitor's tap must leave the state at 0 and send nothing.
    EXPECT_EQ(head->isClose(), 0);
    EXPECT_EQ(sentCount(kFollow), 0u);
    for (auto& sheet : findAll<QAVSheetView>(std::shared_ptr<ui::View>(window()))) sheet->removeFromSuperview();

    QAVLoginUtil::setLoginState(true);
    // The scripted store is none of the demo state's: its follow is answered here.
    server.reply(kFollow, Reply::envelope(200, "关注成功", nullptr));
    // The answer is held so that the time between tap and answer can be looked at: the button
    // shows the followed picture at once, and a second tap must not send a second request.
    server.hold(kFollow);
    tap(follow);
    EXPECT_EQ(follow->imageForState(ui::Normal), ui::Image::named("商家已关注"));
    tap(follow);  // ignored while the request runs
    runUntil([&] { return server.heldCount(kFollow) == 1; });
    EXPECT_EQ(sentCount(kFollow), 1u);
    // The header's store id, not the page's.
    EXPECT_EQ(lastSent(kFollow)->param("storeid"), "88");
    EXPECT_EQ(lastSent(kFollow)->param("status"), "1");
    server.release(kFollow);
    waitForAnswer(kFollow);
    // isClose is 1 for a followed store and 0 for one that is not; the tap and the answer both act
    // on it.
    EXPECT_EQ(head->isClose(), 1);

    // Unfollowing fails: the button shows followed again.
    server.reply(kFollow, Reply::envelope(500, "忙", nullptr));
    tap(follow);
    // The state turns to 0 on the tap, before the server has spoken. The failing answer then has
    // to bring back both the state and the picture, or the button would show something the server
    // never accepted.
    EXPECT_EQ(head->isClose(), 0);
    EXPECT_EQ(lastSent(kFollow)->param("status"), "0");
    waitForAnswer(kFollow);
    EXPECT_EQ(head->isClose(), 1);
    EXPECT_EQ(follow->imageForState(ui::Normal), ui::Image::named("商家已关注"));

    // A first page with the mark.
    serve(storeReply(json::array(), goodsOf(0, 1), 1, {{"isrz", 1}}));
    // The header found at the start is looked at again after the refresh, so the new first page
    // has to update it in place.
    pullToRefresh(*shownTable(page->view()));
    runUntil([&] { return bool(isShown(head, "认证店铺")); });
}

TEST_F(StorePageTest, AdsGoThroughTheBannerRouter) {
    // The ad of type 99 stands second, so it is row 2, after the gap and the first ad. It must
    // bring the message about the unsupported function and leave the store page on top.
    serve(storeReply(json::array({{{"type", 2}, {"item", "20001"}}, {{"type", 99}, {"item", "x"}}}), json::array(), 0));
    open();
    auto unknown = std::dynamic_pointer_cast<AdverisImageCell>(rowAt(0, 2));
    ASSERT_TRUE(unknown);
    tap(findById<ui::ImageView>(unknown, "ad.image"));
    EXPECT_EQ(hudTexts().back(), "当前版本不支持此功能");
    EXPECT_EQ(nav->topViewController(), page);
}

TEST_F(StorePageTest, OptionsReportAndShareTheStore) {
    app().installApp("weixin");
    app().installApp("mqqapi");
    fnd::UserDefaults::standard()->setInteger(1, "hassina");
    serve(storeReply(json::array(), goodsOf(0, 1), 1));
    open();
    // The options button shows a picture only.
    auto options = findById<ui::Button>(page->view(), "store.options");
    ASSERT_TRUE(options);
    // The flag adds one button to the options. The order matters: the last pass leaves the flag
    // on, and the sharing steps below run with it.
    for (bool online : {false, true}) {
        fnd::UserDefaults::standard()->setBool(online, "Products_Online");
        tap(options);
        auto sheets = ui::ActionSheet::visibleSheets();
        ASSERT_EQ(sheets.size(), 1u);
        EXPECT_EQ(sheets[0]->numberOfButtons(), online ? 3 : 2);
        ASSERT_TRUE(pressAlertButton("取消"));
        finishAnimations();
    }
    struct Case {
        const char* entry;
        const char* channel;
    };
    for (const Case& c : {Case{"微信", "wx_store_21"}, Case{"QQ", "qq_store_21"}, Case{"新浪微博", "wb_store_21"}}) {
        SCOPED_TRACE(c.entry);
        // Counted before the tap, so that each pass waits for its own request and not for one from
        // the pass before. The channel is a prefix for the service followed by the store's id.
        const size_t sent = sentCount("share/info.json");
        tap(options);
        ASSERT_TRUE(pressAlertButton("分享"));
        finishAnimations();
        ASSERT_TRUE(tapText(window(), c.entry));
        finishAnimations();
        runUntil([&] { return sentCount("share/info.json") == sent + 1; });
        EXPECT_EQ(lastSent("share/info.json")->param("c"), c.channel);
        waitForAnswer("share/info.json");
        advance(std::chrono::seconds(2));
    }
    EXPECT_EQ(ShopHomeController::shareURLForStore(21), server.baseUrl() + "web/store.html?storeid=21");

    tap(options);
    ASSERT_TRUE(pressAlertButton("举报"));
    finishAnimations();
    auto input = std::dynamic_pointer_cast<TextInputViewController>(nav->topViewController());
    ASSERT_TRUE(input);
    ASSERT_TRUE(typeText("售卖假货"));
    ASSERT_TRUE(tapText(input->view(), "发送"));
    finishAnimations();
    EXPECT_EQ(hudTexts().back(), "已收到");
    // Reporting is confirmed by 已收到 alone; a second message that claims success must not appear
    // beside it.
    for (auto& text : hudTexts()) EXPECT_NE(text, "举报成功");
}

TEST_F(StorePageTest, TheTopBarDarkensWithTheScroll) {
    struct Case {
        double y, alpha;
    };
    // Up to 19 the bar is clear, at 20 it starts at 0.1, and from 246 on it stays at 0.8. Between
    // them the offset is divided by 307.5. The value for 245 is divided as float and then widened,
    // since a division in double would differ by more than EXPECT_DOUBLE_EQ allows.
    for (const Case& c : {Case{19, 0}, Case{20, 0.1}, Case{245, static_cast<double>(245.0f / 307.5f)}, Case{246, 0.8}})
        EXPECT_DOUBLE_EQ(ShopHomeController::barAlphaForOffset(c.y), c.alpha) << c.y;
    serve(storeReply(json::array(), goodsOf(0, 10), 10));
    open();
    auto bar = findById(page->view(), "page.head");
    EXPECT_EQ(bar->backgroundColor().a, 0);
    // An offset of 300 lies past 246, so the bar on the real page must have reached the limit of
    // 0.8.
    scrollTo(*shownTable(page->view()), {0, 300});
    EXPECT_DOUBLE_EQ(bar->backgroundColor().a, 0.8);
}

}  // namespace
}  // namespace zarv::test
