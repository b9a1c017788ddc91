#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "App/AppRoutes.h"
#include "Reply.h"
#include "RoutedPageTest.h"
#include "Circle/ZoomMainViewController.h"
#include "Core/AppEnvironment.h"
#include "Core/RouteTables.h"
#include "Core/Routes.h"
#include "Core/VOZedorJump.h"
#include "Core/RemoteLoading.h"
#include "Core/VOZedorProduct.h"
#include "Home/TopicSpecialViewController.h"
#include "Item/MainScreeningViewController.h"
#include "Mall/ProductDetailController.h"
#include "Mall/ShopHomeController.h"
#include "Order/ConfirmationOrderViewController.h"
#include "Post/TieZiDetailViewController.h"
#include "Post/VideoShowController.h"
#include "Profile/TadeViewController.h"
#include "Web/SomeWebViewController.h"
#include "UIDriver.h"
#include "Widgets/XYPlayerView.h"
#include "media/AVPlayer.h"
#include "media/AVPlayerItem.h"

namespace zarv::test {
namespace {

// The features' route interfaces as the app's launch fills them (AppTest fills them for every test).
class RoutesTest : public RoutedPageTest {};

using demo::Reply;

template <class P>
std::shared_ptr<P> routedAs(const Routes::Page& page) {
    auto typed = std::dynamic_pointer_cast<P>(page);
    EXPECT_TRUE(typed) << (page ? page->className() : "no page");
    return typed;
}

// Each page entry builds the owning feature's page with what the caller knows set on it: shown,
// the page asks the server for what it was given.
TEST_F(RoutesTest, PageEntriesBuildTheOwningFeaturesPageWithTheCallersValues) {
    RouteTables& routes = AppEnvironment::current().routes();
    using Kind = Routes::PageKind;
    storeUser(7);
    mark();

    if (auto user = routedAs<TadeViewController>(routes.profile.userPage(1004))) {
        EXPECT_TRUE(asks(user, "user/hisPage.json", {{"touid", "1004"}}));
    }

    auto post = routedAs<TieZiDetailViewController>(routes.post.postPage(5, 20u, true));
    if (post) {
        EXPECT_TRUE(post->hidesBottomBarWhenPushed());
        EXPECT_TRUE(asks(post, "topic/info.json", {{"tid", "5"}, {"banner", "0"}}));
    }
    auto record = fnd::Value::dict({{"id", 9}, {"title", "晒物"}});
    if (auto ofRecord = routedAs<TieZiDetailViewController>(routes.post.postPageOf(Post(record), 3u, false))) {
        EXPECT_FALSE(ofRecord->hidesBottomBarWhenPushed());
        EXPECT_TRUE(asks(ofRecord, "topic/info.json", {{"tid", "9"}, {"banner", "0"}}));
    }
    auto video = routedAs<VideoShowController>(routes.post.videoPostPage(11, "http://127.0.0.1:1/v.mp4", 4u));
    if (video) {
        // The post is not the demo's: its page plays the given address until the server says so.
        server.hold("topic/vInfo.json");
        EXPECT_TRUE(asks(video, "topic/vInfo.json", {{"tid", "11"}, {"banner", "0"}}));
        auto player = findAll<XYPlayerView>(video->view()).at(0)->player();
        ASSERT_TRUE(player && player->currentItem());
        EXPECT_EQ(player->currentItem()->url(), "http://127.0.0.1:1/v.mp4");
        server.release("topic/vInfo.json");
    }
    // A web page asked to follow its page's title: the given one first, then the page's.
    RemoteLoading::install();
    server.reply("web/logistics.html", Reply::raw("<html><head><title>运单详情</title></head><body><p>已签收</p></body></html>",
                                                  "text/html; charset=utf-8"));
    auto web = routedAs<SomeWebViewController>(routes.web.webPage("物流信息", server.urlFor("web/logistics.html"), true));
    if (web) {
        server.hold("web/logistics.html");
        nav_ = showInNavigation(web, true);
        EXPECT_TRUE(isShown(web->view(), "物流信息"));
        server.release("web/logistics.html");
        runUntil([&] { return static_cast<bool>(isShown(web->view(), "运单详情")); });
        EXPECT_TRUE(isNotShown(web->view(), "物流信息"));
    }
    if (auto store = routedAs<ShopHomeController>(routes.mall.storePage(12))) {
        EXPECT_TRUE(asks(store, "store/home.json", {{"storeid", "12"}}));
    }
    if (auto goods = routedAs<ProductDetailController>(routes.mall.goodsDetailPage(13))) {
        EXPECT_TRUE(asks(goods, "product/info1698.json", {{"productid", "13"}}));
    }
    if (auto special = routedAs<TopicSpecialViewController>(routes.home.topicSpecialPage(14))) {
        EXPECT_TRUE(asks(special, "topic/theme.json", {{"themeid", "14"}}));
    }
    auto checkout = routedAs<ConfirmationOrderViewController>(routes.order.checkoutPage(
        Goods(fnd::Value::dict({{"id", 5}})), GoodsOption(fnd::Value::dict({{"c", "红"}})), GoodsOption(), 2, 8));
    if (checkout) {
        EXPECT_TRUE(asks(checkout, "order/coInfo.json", {{"productid", "5"}, {"num", "2"}}));
        EXPECT_EQ(checkout->fromType(), 8);
        EXPECT_TRUE(isShown(checkout->view(), "颜色: 红"));
    }
    // The search pages ask for the tags of their kind (1 posts, 2 goods); the posts-only one asks
    // for none and waits for the text.
    for (auto [scope, page] : {std::pair{Routes::SearchScope::All, "1"}, std::pair{Routes::SearchScope::Mall, "2"}}) {
        mark();
        if (auto search = routedAs<MainScreeningViewController>(routes.item.searchPage(scope))) {
            EXPECT_TRUE(asks(search, "tag/seachTag.json", {{"page", page}})) << page;
        }
    }
    if (auto topics = routedAs<MainScreeningViewController>(routes.item.searchPage(Routes::SearchScope::Topics))) {
        const size_t before = sentCount("tag/seachTag.json");
        nav_ = showInNavigation(topics, true);
        runUntilIdle();
        EXPECT_EQ(sentCount("tag/seachTag.json"), before);
        auto field = ui::View::firstResponder();  // the search field takes the text
        ASSERT_TRUE(field);
        EXPECT_TRUE(isVisible(*field));
    }

    // The kinds a flow looks for on the stack: each page is of its own kind only.
    auto circle = routes.circle.circlePage(ZoomSummary(fnd::Value::dict({{"id", 3}})));
    routedAs<ZoomMainViewController>(circle);
    EXPECT_TRUE(Routes::isPage(post, Kind::Post));
    EXPECT_FALSE(Routes::isPage(post, Kind::Web));
    EXPECT_TRUE(Routes::isPage(web, Kind::Web));
    EXPECT_TRUE(Routes::isPage(circle, Kind::Circle));
    EXPECT_FALSE(Routes::isPage(circle, Kind::Circles));
    EXPECT_FALSE(Routes::isPage(nullptr, Kind::Post));
}

// Before the shell fills the tables nothing is opened and nothing is called back, and each call
// fails the test with the route's name; filled, the same calls reach the routers' tables.
TEST_F(RoutesTest, UnfilledRoutesFailByNameAndOpenNothingAndFilledOnesReachTheRouters) {
    auto tables = std::make_shared<RouteTables>();
    AppEnvironment::current().setRoutes(tables);
    int jumps = 0;
    std::shared_ptr<ui::ViewController> goods;
    auto callJump = [&] {
        VOZedorJump::bannerFunctionJumpType(6, 42, [&](const Routes::Page&, bool) { ++jumps; });
    };
    auto callGoods = [&] {
        VOZedorProduct::productJumpTargetMessage(fnd::Value::dict({{"target", 0}, {"id", 42}}), nullptr,
                                                 [&](const Routes::Page& page) { goods = page; });
    };

    testing::TestPartResultArray failures;
    {
        testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        callJump();
        callGoods();
        EXPECT_FALSE(tables->profile.userPage(7));
        EXPECT_FALSE(tables->shell.tabBarNavigation());
        EXPECT_FALSE(Routes::isPage(std::make_shared<ui::ViewController>(), Routes::PageKind::Post));
    }
    EXPECT_EQ(jumps, 0);
    EXPECT_FALSE(goods);
    std::vector<std::string> reported;
    for (int i = 0; i < failures.size(); ++i) {
        EXPECT_TRUE(failures.GetTestPartResult(i).nonfatally_failed());
        reported.emplace_back(failures.GetTestPartResult(i).message());
    }
    EXPECT_THAT(reported, testing::ElementsAre(testing::HasSubstr("JumpRoutes.bannerJump"),
                                               testing::HasSubstr("JumpRoutes.goodsByTarget"),
                                               testing::HasSubstr("ProfileRoutes.userPage"),
                                               testing::HasSubstr("ShellRoutes.tabBarNavigation"),
                                               testing::HasSubstr("ShellRoutes.pageIs")));

    AppRoutes::fill();
    callJump();
    callGoods();
    EXPECT_EQ(jumps, 1);
    EXPECT_TRUE(goods);
}

}  // namespace
}  // namespace zarv::test
