/*
 * Enters the launched app from outside, by a widget address or a notification, and follows it to
 * the page that ends up on top of the navigation stack. Each test lets the app go idle and
 * finishes the animations before it reads that stack, since the page is pushed in response to the
 * event. From there the tests go on as a person would, through the page's own links, and judge the
 * result by the messages handed to WeChat or by the requests the demo server received.
 */
#include <gmock/gmock.h>

#include "Core/HeadNavigationView.h"
#include "AppTest.h"
#include "Post/TieZiDetailViewController.h"
#include "Core/QAVSheetView.h"
#include "UIDriver.h"
#include "Web/SomeWebViewController.h"
#include "ui/NavigationController.h"
#include "App/AppDelegate.h"
#include "foundation/Bundle.h"
#include "services/WeChatApi.h"
#include "ui/Application.h"
#include "ui/ScrollView.h"
#include "ui/WebView.h"

namespace zarv::test {
namespace {

// The launched app, past its splash, with the demo server's host among its own web hosts.
class WebFromOutsideTest : public AppTest {
protected:
    // The host list is written before launch(), so the app starts with it in place. WeChat is
    // installed because the share sheet offers 微信 only where its app is present.
    void SetUp() override {
        AppTest::SetUp();
        // The settings are read whole and written back with one key changed, so the app's other
        // settings stay as they were.
        auto settings = fnd::Bundle::readPlist(bundleDir() / "AppSettings.plist");
        settings.set("AppWebHosts", fnd::Value::array({"zarv.cn", "127.0.0.1"}));
        fnd::Bundle::writePlist(bundleDir() / "AppSettings.plist", settings);
        app().installApp("weixin");
        markFirstRunDone();
        launch();
        passSplash();
    }
    std::shared_ptr<ui::NavigationController> nav() { return delegate->navigationController(); }
};

TEST_F(WebFromOutsideTest, TheWidgetOpensTheWebPageWhoseShareLinkShowsTheSheet) {
    // What follows the ::: is the address of the page to open; the title and the words checked
    // below are those of winter.html.
    app().simulateOpenURL("velmora://Widget_JumpAPP/7:::" + server.urlFor("web/winter.html"));
    runUntilIdle();
    finishAnimations();
    auto web = std::dynamic_pointer_cast<SomeWebViewController>(nav()->topViewController());
    ASSERT_TRUE(web);
    runUntil([&] { return static_cast<bool>(isNotShown(web->view(), "正在进入,请稍后...")); });  // the loading card goes
    EXPECT_TRUE(isShown(findAll<HeadNavigationView>(web->view()).front(), "冬日好物清单"));
    EXPECT_TRUE(findViewByText(delegate->window(), "这个冬天值得入手的12件好物，编辑部一件件试过才推荐给你。"));

    // The page's own link is the share bridge: a second later the sheet, and what it sends is the
    // winter list under its own winter title and words (the page's), with the list's address.
    for (const bool send : {false, true}) {
        SCOPED_TRACE(send ? "sent to WeChat" : "cancelled");
        // Messages pile up over the passes, so each pass compares with the count at its own start:
        // unchanged after 取消, one more after 微信.
        const size_t sent = svc::WeChatApi::shared().messages().size();
        ASSERT_TRUE(tapText(delegate->window(), "分享"));
        // The tap alone brings no sheet; it comes once the clock has moved on by the second below.
        EXPECT_TRUE(findAll<QAVSheetView>(delegate->window()).empty());
        advance(std::chrono::seconds(1));
        runUntilIdle();
        auto sheets = findAll<QAVSheetView>(delegate->window());
        // Exactly one: on the second pass this also shows that the cancelled sheet has left the
        // window.
        ASSERT_EQ(sheets.size(), 1u);
        EXPECT_TRUE(findViewByText(sheets[0], "分享到"));
        ASSERT_TRUE(tapText(sheets[0], send ? "微信" : "取消"));
        finishAnimations();
        runUntilIdle();
        if (!send) {
            EXPECT_EQ(svc::WeChatApi::shared().messages().size(), sent);
            continue;
        }
        ASSERT_EQ(svc::WeChatApi::shared().messages().size(), sent + 1);
        const auto& message = svc::WeChatApi::shared().messages().back();
        EXPECT_EQ(message.title, "冬日好物清单");
        EXPECT_EQ(message.description, "这个冬天值得入手的12件好物");
        // Only the path is compared, as the front of the address belongs to the running demo
        // server.
        EXPECT_THAT(message.webpageUrl, ::testing::EndsWith("/web/winter.html"));
    }
    ASSERT_TRUE(tap(findById<ui::Button>(web->view(), "nav.back")));
    finishAnimations();
    // Just the root is left, so the widget had pushed a single page and one press of back leaves
    // it.
    EXPECT_EQ(nav()->viewControllers().size(), 1u);
}

// A shared post's page, opened from a friend's link: a person reads it to its foot, where the app's
// own link opens the post in the app.
TEST_F(WebFromOutsideTest, ASharedPagesAppLinkOpensItsRecordInTheApp) {
    // The tid in this address is the number to follow: the page's link has to carry 20101 on to
    // the app's own request for the post.
    app().simulateOpenURL("velmora://Widget_JumpAPP/7:::" + server.urlFor("web/post.html?tid=20101"));
    runUntilIdle();
    finishAnimations();
    auto web = std::dynamic_pointer_cast<SomeWebViewController>(nav()->topViewController());
    ASSERT_TRUE(web);
    auto content = findById<ui::WebView>(web->view(), "web.content");
    // Both halves are needed: a view that has not begun to load is not loading either, so the wait
    // also asks for text on the page.
    runUntil([&] { return !content->isLoading() && !content->pageTexts().empty(); });
    EXPECT_TRUE(isShown(web->view(), "用了三个月的降噪耳机，说说真实感受"));
    // The link sits at the foot of the page, so it is scrolled into view before the tap.
    reachBottom(*content->scrollView());
    ASSERT_TRUE(tapText(web->view(), "在 Zarv 中打开"));
    runUntilIdle();
    finishAnimations();
    auto post = std::dynamic_pointer_cast<TieZiDetailViewController>(nav()->topViewController());
    ASSERT_TRUE(post);
    // The post page sends its request on its own time. Waiting for it also guarantees that
    // lastRequest() below has a request to return.
    runUntil([&] { return server.requestCount("topic/info.json") > 0; });
    EXPECT_EQ(server.lastRequest("topic/info.json")->param("tid"), "20101");
}

TEST_F(WebFromOutsideTest, ANotificationTappedInTheBackgroundOpensItsPost) {
    // The order is that of a real tap on a notification: the app is in the background, the
    // notification comes in, and then the app returns to the front and becomes active. The post is
    // looked for after the last step.
    app().simulateEnterBackground();
    // The number under c comes back as the tid of the request for the post.
    app().simulateRemoteNotification(fnd::Value::dict({{"f", 4}, {"c", 20001}}));
    app().simulateEnterForeground();
    app().simulateBecomeActive();
    runUntilIdle();
    finishAnimations();
    auto post = std::dynamic_pointer_cast<TieZiDetailViewController>(nav()->topViewController());
    ASSERT_TRUE(post);
    runUntil([&] { return server.requestCount("topic/info.json") > 0; });
    EXPECT_EQ(server.lastRequest("topic/info.json")->param("tid"), "20001");
    EXPECT_EQ(server.lastRequest("topic/info.json")->param("banner"), "1");  // opened from a push
}

}  // namespace
}  // namespace zarv::test
