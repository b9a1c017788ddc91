/*
 * Puts the app's web page on a small navigation stack of its own and drives it against the demo
 * server: loading and titles, history, refused addresses, sharing, the hook toggle, the bridges a
 * page can call by address, and saving pictures. A test sets up server replies, hosts and page
 * properties first, then shows the page and waits for its loading card to go. Waits for replies
 * and moves of the clock are separate steps, so a timed effect appears only after advance().
 * Request counts, sent messages and saved pictures add up within a test, and the expected numbers
 * are running totals.
 */
#include <gmock/gmock.h>

#include <filesystem>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "Core/AppEnvironment.h"
#include "Core/RemoteLoading.h"
#include "AppTest.h"
#include "Mall/ZarvBuySelectView.h"
#include "Order/ConfirmationOrderViewController.h"
#include "Core/HeadNavigationView.h"
#include "Core/QAVSNSUtil.h"
#include "Core/QAVSheetView.h"
#include "UIDriver.h"
#include "Web/SomeWebViewController.h"
#include "foundation/Bundle.h"
#include "foundation/UserDefaults.h"
#include "net/FormEncoding.h"
#include "services/PhotoAlbum.h"
#include "services/WeChatApi.h"
#include "ui/ActionSheet.h"
#include "ui/Application.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/StatusBarNotice.h"
#include "Category/SafeAccess.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

using demo::Reply;

// Title and body go in as they are, without escaping, so callers pass ready markup. The charset
// tag lets Chinese text be read correctly even where the reply's type is a plain text/html.
std::string html(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title + "</title></head><body>" + body +
           "</body></html>";
}

// The app's web page on the navigation stack, its pages and pictures served by the demo server
// over the app's own remote loading.
class WebPageTest : public AppTest {
protected:
    // The app is not launched here: the tests build the page themselves and show() places it in
    // the window. WeChat is installed so that the share sheet has its entries.
    void SetUp() override {
        AppTest::SetUp();
        RemoteLoading::install();
        ui::Application::shared().installApp(svc::WeChatApi::kAppScheme);
        AppEnvironment::current().sns();
        server.reply("web/second.html", Reply::raw(html("第二页", "<p>第二页的正文</p>"), "text/html"));
    }
    // Lets go of the navigation stack while the base fixture still stands. As a member it would
    // otherwise be released after TearDown(), when what its pages use may be gone.
    void TearDown() override {
        nav.reset();
        AppTest::TearDown();
    }

    // The app's own web hosts in the bundle's settings.
    void allowHosts(std::vector<std::string> hosts) {
        // Replaces the whole host list and leaves the other settings alone. The tests call it
        // before they build the page whose bridges they try.
        auto settings = fnd::Bundle::readPlist(bundleDir() / "AppSettings.plist");
        auto list = fnd::Value::array();
        for (auto& h : hosts) list.append(h);
        settings.set("AppWebHosts", list);
        fnd::Bundle::writePlist(bundleDir() / "AppSettings.plist", settings);
    }
    // No address and an empty address are different inputs here, hence the optional.
    std::shared_ptr<SomeWebViewController> page(const std::optional<std::string>& url, const std::string& head = "Zarv") {
        return std::make_shared<SomeWebViewController>(head, url);
    }
    // Builds a new stack with a blank root under the page, so a count of 1 means that the page was
    // left. A second call in the same test replaces the first page together with its stack.
    void show(const std::shared_ptr<ui::ViewController>& shown) {
        nav = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        nav->setNavigationBarHidden(true);  // as the app's, the pages draw their own bar
        window()->setRootViewController(nav);
        nav->pushViewController(shown, false);
        finishAnimations();
    }
    static std::shared_ptr<ui::WebView> webView(const std::shared_ptr<SomeWebViewController>& web) {
        return findById<ui::WebView>(web->view(), "web.content");
    }
    // The card shown while the first page loads.
    static std::shared_ptr<ui::View> loadingCard(const std::shared_ptr<SomeWebViewController>& web) {
        return findById<ui::View>(web->view(), "web.loadingCard");
    }
    // Shows the page and waits for its first page to be in.
    void showLoaded(const std::shared_ptr<SomeWebViewController>& web) {
        // The hidden card is the sign of success. For a refused address the card stays up, so
        // tests of such addresses use show() and do their own waiting.
        show(web);
        runUntil([&] { return loadingCard(web)->isHidden(); });
    }
    // The page's own bar: its title, back, close and right buttons.
    static std::shared_ptr<HeadNavigationView> bar(const std::shared_ptr<SomeWebViewController>& web) {
        return findAll<HeadNavigationView>(web->view()).front();
    }
    // Looks at visibility and not just at existence, since the button may be in the bar but
    // hidden.
    static bool rightButtonShown(const std::shared_ptr<SomeWebViewController>& web) {
        for (const auto& bar : findAll<HeadNavigationView>(web->view()))
            if (auto right = findById(bar, "nav.action"); right && isVisible(*right)) return true;
        return false;
    }
    static std::string title(const std::shared_ptr<SomeWebViewController>& web) { return bar(web)->titleLab()->text(); }
    static std::vector<std::string> overlays(const std::shared_ptr<ui::View>& root) { return shownHUDTexts(root); }
    // Null when no sheet is up. With several it answers the first one found, so a closing sheet
    // has to be gone before the next is asked for.
    std::shared_ptr<QAVSheetView> shareSheet() {
        auto sheets = findAll<QAVSheetView>(window());
        return sheets.empty() ? nullptr : sheets.front();
    }
    // The object travels as JSON directly after the scheme's colon. It is percent-escaped as a
    // whole, so that braces, quotes and Chinese text fit into an address; an opening brace becomes
    // %7B.
    static std::string bridge(const char* scheme, const fnd::Value& object) {
        return scheme + net::FormEncoding::percentEscape(object.toJSON());
    }

    // Moves the clock on in small steps while replies come in, until cond holds.
    void advanceUntil(const std::function<bool()>& cond) {
        // The condition is tested before the clock is moved as well as after, so time stops within
        // one step of 50 ms of its coming true. This suits effects that need both a reply and a
        // delay, where neither waiting nor advancing is enough by itself.
        runUntil([&] {
            if (cond()) return true;
            advance(std::chrono::milliseconds(50));
            return cond();
        });
    }

    std::shared_ptr<ui::NavigationController> nav;
};

// The reply is held back while the card is read and then released, so the loading state cannot
// pass before it is checked.
TEST_F(WebPageTest, ShowsTheLoadingCardThenThePageWithItsTitleWhenAsked) {
    // The page's words without its goods' pictures: a picture still on its way from one case
    // would keep the next one's loading short.
    server.reply("web/winter.html",
                 Reply::raw("<html><head><title>冬日好物清单</title></head><body><h1>冬日好物清单</h1>"
                            "<p>这个冬天值得入手的12件好物，编辑部一件件试过才推荐给你。</p></body></html>",
                            "text/html; charset=utf-8"));
    struct Case {
        bool autoTitle;
        std::string place;
        std::string loadingText;
        std::string header;
    };
    // The two cases differ in title and place. With the automatic title on, the header becomes the
    // document's own title; with it off, the header given to the constructor stays. A place name
    // is worked into the card's text, and an empty one gives the general wording.
    for (const Case& c : {Case{true, "", "正在进入,请稍后...", "冬日好物清单"}, Case{false, "冬日会场", "正在进入冬日会场,请稍后...", "活动"}}) {
        SCOPED_TRACE(c.autoTitle);
        auto web = page(server.urlFor("web/winter.html"), "活动");
        // Both properties are set before the page is shown, as the card's text is checked as soon
        // as it appears.
        web->setAutoTitle(c.autoTitle);
        web->setDizhiStr(c.place);
        // The page's answer waits until the loading card was read.
        server.hold("web/winter.html");
        show(web);
        EXPECT_TRUE(isShown(loadingCard(web), c.loadingText));
        auto spinner = findById<ui::ImageView>(web->view(), "web.waiting");
        EXPECT_TRUE(spinner->isAnimating());
        // Until the document is in, the given header stands in both cases, even where it will be
        // replaced.
        EXPECT_EQ(title(web), "活动");
        server.release("web/winter.html");
        runUntil([&] { return loadingCard(web)->isHidden(); });
        EXPECT_TRUE(isNotShown(web->view(), c.loadingText));
        EXPECT_EQ(title(web), c.header);
        EXPECT_FALSE(spinner->isAnimating());
        // The page's text is drawn.
        EXPECT_TRUE(findViewByText(web->view(), "这个冬天值得入手的12件好物，编辑部一件件试过才推荐给你。"));
        // A running total: the first case makes it 1 and the second 2, so each showing loads the
        // page exactly once and the second is not served from a cache.
        EXPECT_EQ(server.requestCount("web/winter.html"), c.autoTitle ? 1u : 2u);
    }
}

TEST_F(WebPageTest, CloseButtonComesWithASecondPageAndBackWalksTheHistoryFirst) {
    auto web = page(server.urlFor("web/winter.html"));
    web->setAutoTitle(true);
    showLoaded(web);
    // With a single page there is no history, and the bar offers only back.
    EXPECT_TRUE(isNotShown(bar(web), "关闭"));

    // Acts as a followed link: the new page goes into the same web view and adds to its history,
    // while the navigation stack stays as it is.
    webView(web)->simulateNavigation(server.urlFor("web/second.html"));
    // Waits for both signs, so that the title is read when the new page is in the history and has
    // also finished loading.
    runUntil([&] { return webView(web)->canGoBack() && !webView(web)->isLoading(); });
    EXPECT_TRUE(isShown(bar(web), "关闭"));
    EXPECT_EQ(title(web), "第二页");

    // Back goes to the first page; the card is not shown again.
    ASSERT_TRUE(tap(findById<ui::Button>(web->view(), "nav.back")));
    // The same wait turned round: the history is at its start again once the first page is back.
    runUntil([&] { return !webView(web)->isLoading() && !webView(web)->canGoBack(); });
    EXPECT_EQ(title(web), "冬日好物清单");
    EXPECT_TRUE(loadingCard(web)->isHidden());
    // Back was spent on the web view's history, so the controller is still on the stack.
    EXPECT_EQ(nav->topViewController(), web);

    // With the first page on screen, back leaves; so does 关闭 from any page.
    webView(web)->simulateNavigation(server.urlFor("web/second.html"));
    runUntil([&] { return webView(web)->canGoBack() && !webView(web)->isLoading(); });
    // There is a page to go back to at this point, yet 关闭 skips the history and leaves the web
    // page altogether.
    ASSERT_TRUE(tapText(bar(web), "关闭"));
    finishAnimations();
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(WebPageTest, OnlyWebAddressesLoad) {
    struct Case {
        std::optional<std::string> url;
        bool loads;
    };
    // The address has to be well formed as well as of the right kind: an http address with a space
    // in it is refused like a foreign scheme, while about:blank is let through.
    const Case cases[] = {{std::nullopt, false},          {"", false},
                          {"javascript:alert(1)", false}, {"file:///etc/passwd", false},
                          {"velmora://Widget_JumpAPP", false}, {"网页", false},
                          {"http://127.0.0.1/有空格 的地址", false}, {"about:blank", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url.value_or("(none)"));
        auto web = page(c.url);
        show(web);
        runUntilComputed();
        // Compares the whole list of overlays, so a second message beside the expected one would
        // fail too.
        const bool error = overlays(web->view()) == std::vector<std::string>{"网页地址错误"};
        EXPECT_EQ(error, !c.loads);
        // A refusal leaves the loading card up behind the message and the web view without an
        // address; a load does the reverse of both.
        EXPECT_EQ(loadingCard(web)->isHidden(), c.loads);
        EXPECT_EQ(webView(web)->currentURL().empty(), !c.loads);
    }
    // A page cannot send the view to another scheme either.
    auto web = page(server.urlFor("web/winter.html"));
    showLoaded(web);
    // This takes the other way in, a navigation from within a loaded page. It is dropped, and the
    // view keeps its page and address.
    webView(web)->simulateNavigation("file:///etc/passwd");
    runUntilIdle();
    EXPECT_EQ(webView(web)->currentURL(), server.urlFor("web/winter.html"));
    EXPECT_FALSE(webView(web)->isLoading());
}

TEST_F(WebPageTest, ShareButtonOpensTheSheetAndReportsTheShare) {
    storeUser(7);
    fnd::UserDefaults::standard()->setInteger(1, "hassina");  // a Weibo account is bound
    // No entries: no share button.
    auto plain = page(server.urlFor("web/second.html"));
    // An empty share dictionary counts as nothing to share, so the button stays hidden.
    plain->setShareDic(SharePayload(fnd::Value::dictionary()));
    showLoaded(plain);
    EXPECT_FALSE(rightButtonShown(plain));
    EXPECT_TRUE(isNotShown(bar(plain), "分享"));

    auto web = page(server.urlFor("web/second.html"));
    // The test follows these values: c becomes the message's title, url its link, and sfunction
    // the end of the code that is reported to the server.
    web->setShareDic(SharePayload(fnd::Value::dict({{"c", "冬日好物清单"},
                                                    {"sdes", "编辑部试过的12件好物"},
                                                    {"url", "https://m.zarv.cn/winter"},
                                                    {"sfunction", "topic_12"}})));
    showLoaded(web);
    ASSERT_TRUE(tapText(bar(web), "分享"));
    auto sheet = shareSheet();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(isShown(sheet, "分享到"));
    ASSERT_TRUE(tapText(sheet, "朋友圈"));
    runUntil([&] { return server.requestCount("share/info.json") == 1; });
    const auto& messages = svc::WeChatApi::shared().messages();
    ASSERT_EQ(messages.size(), 1u);
    // 朋友圈 sends with scene 1; the bridge test further down sends through 微信 with scene 0.
    EXPECT_EQ(messages[0].scene, 1);
    EXPECT_EQ(messages[0].title, "冬日好物清单");
    EXPECT_EQ(messages[0].webpageUrl, "https://m.zarv.cn/winter");
    // The service is put before sfunction: topic_12 is reported as wx_topic_12 from WeChat and as
    // wb_topic_12 from Weibo.
    EXPECT_EQ(server.lastRequest("share/info.json")->param("c"), "wx_topic_12");
    // The first sheet has to be gone before the button is tapped again, because shareSheet()
    // answers the first sheet it finds.
    finishAnimations();

    // Weibo: the report is the share.
    ASSERT_TRUE(tapText(bar(web), "分享"));
    ASSERT_TRUE(tapText(shareSheet(), "新浪微博"));
    runUntil([&] { return server.requestCount("share/info.json") == 2; });
    EXPECT_EQ(server.lastRequest("share/info.json")->param("c"), "wb_topic_12");
    // Still the one from 朋友圈: sharing to Weibo passes nothing to WeChat.
    EXPECT_EQ(svc::WeChatApi::shared().messages().size(), 1u);
    finishAnimations();
}

TEST_F(WebPageTest, HookToggleShowsBothStatesAndIgnoresTapsWhileItAsks) {
    // The toggle needs two facts from this reply: the article's id, which later goes into the
    // attention requests, and isattention, where 0 starts it in the state that is not hooked.
    server.reply("article/getByProduct", Reply::envelope(200, "", {{"article", {{"id", 201}}}, {"isattention", 0}}));
    // The delay holds the first request open long enough for a second tap to land while it is
    // under way.
    server.reply("article/attention.json", Reply::envelope(200, "", nullptr).delayed(std::chrono::milliseconds(200)));
    // No goods: no toggle.
    auto plain = page(server.urlFor("web/winter.html"));
    showLoaded(plain);
    EXPECT_FALSE(rightButtonShown(plain));

    auto web = page(server.urlFor("web/winter.html"));
    web->setCommodityID(3001);
    showLoaded(web);
    const std::string hook = " 增加到中Zarv列表", hooked = "已中Zarv";
    runUntil([&] { return static_cast<bool>(isShown(bar(web), hook)); });
    EXPECT_EQ(server.lastRequest("article/getByProduct")->param("productid"), "3001");

    // A request is counted when it arrives, which is before its delayed answer. Asking for the
    // answer as well keeps the next check from reading the button too early.
    auto answered = [&](size_t n) { return server.requestCount("article/attention.json") == n && lastSent("article/attention.json")->answered; };
    ASSERT_TRUE(tapText(bar(web), hook));
    // The result is left unasserted, since a busy button may refuse the tap. The list of requests
    // below shows whether it was ignored.
    tapText(bar(web), hook);  // while the first is on its way
    runUntil([&] { return answered(1); });
    runUntilIdle();
    EXPECT_TRUE(isShown(bar(web), hooked));
    ASSERT_TRUE(tapText(bar(web), hooked));
    runUntil([&] { return answered(2); });
    runUntilIdle();
    EXPECT_TRUE(isShown(bar(web), hook));
    std::vector<std::string> types;
    for (const auto& r : server.requestsFor("article/attention.json")) types.push_back(r.param("type") + "/" + r.param("articleid"));
    // Type 1 hooks and type 2 unhooks, both for article 201 from the first reply. There are two
    // entries for three taps, so the tap made during the wait sent nothing.
    EXPECT_EQ(types, (std::vector<std::string>{"1/201", "2/201"}));

    // Goods that no item is about: nothing to get hooked on.
    server.reply("article/getByProduct", Reply::envelope(200, "", {{"article", nullptr}, {"isattention", 0}}));
    auto itemless = page(server.urlFor("web/winter.html"));
    itemless->setCommodityID(3203);
    showLoaded(itemless);
    // Two in total: one for the page with goods 3001 and one for this page. The first page had no
    // goods and therefore did not ask.
    runUntil([&] { return server.requestCount("article/getByProduct") == 2 && lastSent("article/getByProduct")->answered; });
    runUntilIdle();
    // The reply names no article, so there is no id to send and the toggle stays hidden even
    // though goods were set.
    EXPECT_FALSE(rightButtonShown(itemless));
    EXPECT_TRUE(isNotShown(bar(itemless), hook));
}

// Adds a loaded page from which the bridges are called. Whether a bridge is honoured depends on
// the host of that page, so the tests write the host list first.
class WebBridgeTest : public WebPageTest {
protected:
    std::shared_ptr<SomeWebViewController> bridgePage() {
        auto web = page(server.urlFor("web/winter.html"));
        showLoaded(web);
        return web;
    }
};

TEST_F(WebBridgeTest, ShareBridgeShowsTheSheetAfterASecond) {
    allowHosts({"zarv.cn", "127.0.0.1"});
    auto web = bridgePage();
    // There is no sicon key, which is why the message's picture is checked separately below.
    const auto share = fnd::Value::dict({{"c", "冬日好物清单"}, {"url", "https://m.zarv.cn/winter"}, {"sfunction", "topic_12"}});
    webView(web)->simulateNavigation(bridge("qavteamshare:", share));
    // The notice comes at once, while the sheet still waits, so an accepted bridge can be
    // recognised without moving the clock.
    EXPECT_EQ(overlays(web->view()), std::vector<std::string>{"正在获取分享信息"});
    EXPECT_FALSE(shareSheet());
    // 999 ms and one more make exactly the second, so the sheet comes neither early nor late.
    advance(std::chrono::milliseconds(999));
    EXPECT_FALSE(shareSheet());
    advance(std::chrono::milliseconds(1));
    runUntilIdle();
    auto sheet = shareSheet();
    ASSERT_TRUE(sheet);
    // The bridge is no navigation.
    EXPECT_EQ(webView(web)->currentURL(), server.urlFor("web/winter.html"));
    ASSERT_TRUE(tapText(sheet, "微信"));
    runUntil([&] { return server.requestCount("share/info.json") == 1; });
    ASSERT_EQ(svc::WeChatApi::shared().messages().size(), 1u);
    EXPECT_EQ(svc::WeChatApi::shared().messages()[0].scene, 0);
    // No sicon: the share carries the app's own thumbnail.
    EXPECT_FALSE(svc::WeChatApi::shared().messages()[0].thumbData.empty());
    EXPECT_EQ(server.lastRequest("share/info.json")->param("c"), "wx_topic_12");
    finishAnimations();
}

// The type in the bridge's object chooses the way: 1 opens the buy sheet over the page, 2 goes
// straight to the order confirmation with the given number of pieces.
TEST_F(WebBridgeTest, BuyBridgeOpensTheBuySheetOrTheOrderConfirmation) {
    allowHosts({"127.0.0.1"});
    storeUser(7);
    auto web = bridgePage();
    webView(web)->simulateNavigation(bridge("qavteamapppay:", fnd::Value::dict({{"productid", 3001}, {"type", 1}})));
    EXPECT_EQ(overlays(web->view()), std::vector<std::string>{"正在获取商品信息"});
    // Waits for the request alone; the sheet depends on the reply and on a delay after it, which
    // advanceUntil() covers.
    runUntil([&] { return server.requestCount("product/getBaseInfo.json") == 1; });
    auto request = server.lastRequest("product/getBaseInfo.json");
    EXPECT_EQ(request->param("productid"), "3001");
    EXPECT_EQ(request->param("uid"), "7");
    // The goods arrive; a second later the sheet comes.
    advanceUntil([&] { return !findAll<ZarvBuySelectView>(web->view()).empty(); });
    auto sheets = findAll<ZarvBuySelectView>(web->view());
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0]->fromType(), 20u);
    // The sheet has the web page as its delegate, so choices made in it come back to that page.
    EXPECT_EQ(sheets[0]->delegate(), web);
    // Closes the sheet before the second bridge is called, so the two ways do not overlap.
    sheets[0]->hiddenSelf();
    finishAnimations();

    // Here productid is a string where the first call used a number; both forms are accepted and
    // reach the server as 3001.
    webView(web)->simulateNavigation(
        bridge("qavteamapppay:", fnd::Value::dict({{"productid", "3001"}, {"type", 2}, {"num", 3}})));
    // The blank root, the web page and the confirmation. Unlike the buy sheet, the confirmation is
    // a page of its own on the stack.
    advanceUntil([&] { return nav->viewControllers().size() == 3; });
    finishAnimations();
    auto order = std::dynamic_pointer_cast<ConfirmationOrderViewController>(nav->topViewController());
    ASSERT_TRUE(order);
    EXPECT_TRUE(isShown(order->view(), "x 3"));
    EXPECT_EQ(order->fromType(), 25);
    // The confirmation asks for the bridge's goods.
    runUntil([&] { return server.requestCount("order/coInfo.json") > 0; });
    EXPECT_EQ(server.lastRequest("order/coInfo.json")->param("productid"), "3001");
    // The 3 from the bridge arrives in two places: as x 3 on the page and as num in the request
    // for the order.
    EXPECT_EQ(server.lastRequest("order/coInfo.json")->param("num"), "3");
}

TEST_F(WebBridgeTest, BuyBridgeTellsWhenTheGoodsCannotBeHad) {
    allowHosts({"127.0.0.1"});
    server.reply("product/getBaseInfo.json", Reply::envelope(500, "商品已下架"));
    auto web = bridgePage();
    webView(web)->simulateNavigation(bridge("qavteamapppay:", fnd::Value::dict({{"productid", 9}, {"type", 2}, {"num", 1}})));
    // The whole list has to match, so the notice about fetching must be gone when the failure
    // appears. The wording is the app's own and not the 商品已下架 of the reply.
    runUntil([&] { return overlays(web->view()) == std::vector<std::string>{"商品信息获取失败"}; });
    advance(std::chrono::seconds(2));
    runUntilIdle();
    // The failure notice goes away by itself and the person stays on the web page, with no
    // confirmation opened.
    EXPECT_TRUE(overlays(web->view()).empty());
    EXPECT_EQ(nav->topViewController(), web);
}

TEST_F(WebBridgeTest, BridgesAreRefusedOutsideTheAppsHostsAndForRequestsNoPersonMakes) {
    const auto share = bridge("qavteamshare:", fnd::Value::dict({{"c", "标题"}, {"url", "https://m.zarv.cn/"}}));
    const auto buy = bridge("qavteamapppay:", fnd::Value::dict({{"productid", 3001}, {"type", 1}}));
    struct Case {
        std::vector<std::string> hosts;
        std::string url;
        bool honoured;
    };
    // Two things are tried: the page's host and the object's content. The last three rows mark the
    // bounds of num for type 2: 0 and 100 are refused and 99 is accepted. A productid of 0 and
    // text that does not parse as JSON are refused even from an allowed host.
    const Case cases[] = {
        {{"127.0.0.1"}, share, true},
        {{"127.0.0.1"}, buy, true},
        {{"zarv.cn"}, share, false},
        {{"zarv.cn"}, buy, false},
        {{"0.0.1"}, share, false},  // only whole labels match
        {{"127.0.0.1"}, "qavteamapppay:%7Bnot json", false},
        {{"127.0.0.1"}, bridge("qavteamapppay:", fnd::Value::dict({{"productid", 0}, {"type", 1}})), false},
        {{"127.0.0.1"}, bridge("qavteamapppay:", fnd::Value::dict({{"productid", 3001}, {"type", 2}, {"num", 0}})), false},
        {{"127.0.0.1"}, bridge("qavteamapppay:", fnd::Value::dict({{"productid", 3001}, {"type", 2}, {"num", 100}})), false},
        {{"127.0.0.1"}, bridge("qavteamapppay:", fnd::Value::dict({{"productid", 3001}, {"type", 2}, {"num", 99}})), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // The file is rewritten for each case and the page is built anew after it, so a case does
        // not run with the hosts of the one before.
        allowHosts(c.hosts);
        auto web = bridgePage();
        webView(web)->simulateNavigation(c.url);
        // Neither way is the bridge address loaded.
        EXPECT_EQ(webView(web)->currentURL(), server.urlFor("web/winter.html"));
        EXPECT_FALSE(webView(web)->isLoading());
        // An honoured bridge puts up its notice immediately and a refused one shows nothing, so
        // the overlays tell the two apart without waiting for a sheet or an order.
        EXPECT_EQ(!overlays(web->view()).empty(), c.honoured);
        finishAnimations();
    }
}

// The page's final address after redirects decides, not the one asked for: both addresses name
// this machine, one by its name and one by its number.
TEST_F(WebBridgeTest, BridgesFollowTheHostThePageWasFinallyLoadedFrom) {
    const auto share = bridge("qavteamshare:", fnd::Value::dict({{"c", "标题"}, {"url", "https://m.zarv.cn/"}}));
    const std::string byNumber = server.urlFor("web/winter.html");
    const std::string byName = "http://localhost:" + byNumber.substr(byNumber.find(':', 5) + 1);
    struct Case {
        std::string asked, landed;
        bool honoured;
    };
    const Case cases[] = {
        {server.urlFor("web/hop-out.html"), byName, false},  // an allowed page sends the visitor elsewhere
        {"http://localhost:" + server.urlFor("web/hop-in.html").substr(byNumber.find(':', 5) + 1), byNumber, true},
    };
    server.reply("web/hop-out.html", Reply::raw("", "text/html", 302).withHeader("Location", byName));
    server.reply("web/hop-in.html", Reply::raw("", "text/html", 302).withHeader("Location", byNumber));
    allowHosts({"127.0.0.1"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        auto web = page(c.asked);
        showLoaded(web);
        // Confirms that the redirect was followed; without that, the result below would say
        // nothing about the final host.
        EXPECT_EQ(webView(web)->currentURL(), c.landed);
        webView(web)->simulateNavigation(share);
        EXPECT_EQ(!overlays(web->view()).empty(), c.honoured);
        finishAnimations();
    }
}

// Serves a page with a single picture and plays the long press and the choice in the action sheet.
// The picture is a real PNG, so a saved copy can be recognised by its size.
class WebPictureTest : public WebPageTest {
protected:
    void SetUp() override {
        WebPageTest::SetUp();
        picture = ui::Image::solid(ui::Color::red(), {60, 40})->pngData();
    }
    // A page with one picture at src; answers the page once it is on screen.
    std::shared_ptr<SomeWebViewController> pictureSrc(const std::string& src) {
        // The reply is registered again on each call, so one address serves whatever picture the
        // case needs. The width and height in the tag only set the size on the page and are
        // independent of the picture's own 60 by 40.
        server.reply("web/album.html",
                     Reply::raw(html("相册", "<p>长按图片保存</p><img src=\"" + src + "\" width=\"300\" height=\"200\">"), "text/html"));
        auto web = page(server.urlFor("web/album.html"));
        showLoaded(web);
        return web;
    }
    // Long-presses the picture and chooses 保存图片; false when no sheet came.
    bool pressAndSave(const std::shared_ptr<SomeWebViewController>& web) {
        // Gives up with false at the first step that fails: no picture on the page, a press that
        // was not taken, or no sheet after it.
        auto views = findAll<ui::ImageView>(webView(web));
        if (views.empty() || !longPress(views.front())) return false;
        if (ui::ActionSheet::visibleSheets().empty()) return false;
        EXPECT_EQ(ui::ActionSheet::visibleSheets().front()->title(), "提示");
        return pressAlertButton("保存图片");
    }
    std::string picture;
};

TEST_F(WebPictureTest, SavingALongPressedPictureEndsInTheRightNotice) {
    // One byte over the limit, the smallest size that has to be turned away.
    const std::string big(SomeWebViewController::kMaxSavedImageBytes + 1, 'x');
    server.reply("pic/ok.png", Reply::raw(picture, "image/png"));
    server.reply("pic/not-a-picture.png", Reply::raw("<html>not a picture</html>", "image/png"));
    server.reply("pic/huge.png", Reply::raw(big, "image/png"));
    server.reply("pic/missing.png", Reply::httpError(404));
    struct Case {
        std::string src;
        std::string albumError;
        std::string notice;  // "" when nothing is shown
        size_t saved;
    };
    // The notice depends on how far the saving got. Bytes that arrive but are no picture, or that
    // the album rejects, end in 图片保存失败; a download that is too large or answers 404 ends without a
    // notice. The oversized file is no picture either, so its silence shows that it was stopped
    // before its content was looked at.
    const Case cases[] = {
        {"/pic/ok.png", "", "图片已保存至相册", 1},
        {"/pic/ok.png", "disk full", "图片保存失败", 0},
        {"/pic/not-a-picture.png", "", "图片保存失败", 0},
        {"/pic/huge.png", "", "", 0},
        {"/pic/missing.png", "", "", 0},
    };
    // The album keeps its pictures from case to case, so each case is measured against the count
    // before it.
    size_t savedBefore = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.src + " " + c.albumError);
        // The failure stays set until it is changed, and the empty string of the other cases
        // clears it.
        svc::PhotoAlbum::setFailure(c.albumError);
        // Removes what the previous case left on screen, which could otherwise be read as this
        // case's notice.
        ui::StatusBarNotice::dismissCurrent();
        auto web = pictureSrc(c.src);
        ASSERT_TRUE(pressAndSave(web));
        // urlFor() is given paths without a leading slash, so /pic/ok.png is cut to pic/ok.png.
        // The page's relative src has by now become a full address.
        EXPECT_EQ(web->willSaveImageStr(), server.urlFor(c.src.substr(1)));
        // Failed downloads count as finished too, so this wait also ends for the missing and the
        // oversized picture. The count belongs to the page, and each case has a new one.
        runUntil([&] { return web->imageDownloadsFinished() == 1; });
        runUntilIdle();
        auto notice = ui::StatusBarNotice::current();
        EXPECT_EQ(notice ? notice->text() : "", c.notice);
        EXPECT_EQ(svc::PhotoAlbum::savedImages().size(), savedBefore + c.saved);
        savedBefore = svc::PhotoAlbum::savedImages().size();
    }
    // Of the five cases only the first may add a picture; its width of 60 shows that the served
    // picture itself was stored and not the 300 wide one drawn on the page.
    ASSERT_EQ(savedBefore, 1u);
    EXPECT_EQ(svc::PhotoAlbum::savedImages()[0].pixelWidth, 60);
}

TEST_F(WebPictureTest, OnlyPicturesOfTheWebAreFetched) {
    // The page's script answers what is under the finger.
    std::string answer;
    // Stands in for the page's script and answers just the question about the element under a
    // point, with an empty string for other expressions. It captures answer by reference, so the
    // loop changes the reply without installing the engine again.
    ui::WebView::setScriptEngine([&](const std::string&, const std::string& expression) {
        return expression.rfind("document.elementFromPoint(", 0) == 0 ? answer : std::string();
    });
    auto web = pictureSrc("/pic/ok.png");
    for (const char* src : {"file:///etc/passwd", "ftp://127.0.0.1/a.png", "data:image/png;base64,AAAA"}) {
        answer = src;
        // The sheet is still offered for these addresses; the refusal comes after 保存图片 is chosen,
        // and shows in that no download finishes and nothing is saved.
        ASSERT_TRUE(pressAndSave(web)) << src;
        runUntilIdle();
        EXPECT_EQ(web->imageDownloadsFinished(), 0) << src;
        EXPECT_EQ(svc::PhotoAlbum::saveCount(), 0) << src;
    }
    // Nothing under the finger: no sheet.
    answer = "";
    auto views = findAll<ui::ImageView>(webView(web));
    ASSERT_FALSE(views.empty());
    // The press itself is taken, so the missing sheet is due to the empty answer and not to a
    // press that failed.
    ASSERT_TRUE(longPress(views.front()));
    EXPECT_TRUE(ui::ActionSheet::visibleSheets().empty());
}

}  // namespace
}  // namespace zarv::test
