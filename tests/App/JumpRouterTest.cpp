/*
 * Sends banner and push codes through the two tables of VOZedorJump and checks what each one
 * yields: a page, the shared message centre, an action without a page, or a refusal. A Jump
 * records the callbacks, and only() turns it into a typed page after checking that there was
 * exactly one call, made before the router returned. The page is then shown against the demo
 * server, so the id it was given can be read from the request it sends. Tests hold a path on the
 * server to look at a page before its answer and release it afterwards.
 */
#include <gmock/gmock.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Core/AppEnvironment.h"
#include "App/AppShell.h"
#include "App/AppRoutes.h"
#include "Core/CacheManager.h"
#include "Core/QAVBaseViewController.h"
#include "App/MainTabBarViewController.h"
#include "Core/VOZedorJump.h"
#include "Circle/ShowZarvMainViewController.h"
#include "Home/TopicListViewController.h"
#include "Home/TopicSpecialViewController.h"
#include "Home/VideoSpecialViewController.h"
#include "Home/ZhuantiController.h"
#include "Item/ShangPinController.h"
#include "Item/ZarVTuiJianViewController.h"
#include "Item/ZarvSelfViewController.h"
#include "Message/MessagePageMainViewController.h"
#include "Post/TieZiDetailViewController.h"
#include "Post/VideoShowController.h"
#include "Core/QAVSNSUtil.h"
#include "Core/RemoteLoading.h"
#include "Reply.h"
#include "Web/SomeWebViewController.h"
#include "Widgets/FootNavView.h"
#include "UIDriver.h"
#include "RoutedPageTest.h"
#include "Core/HeadNavigationView.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"
#include "foundation/Files.h"
#include "services/Analytics.h"
#include "services/WeChatApi.h"
#include "ui/Application.h"

namespace zarv::test {
namespace {

using Page = std::shared_ptr<ui::ViewController>;
using demo::Reply;

// Every call of the callback, and whether the router had returned when it came.
struct Jump {
    // The bool is the router's own answer, "handled". It can be true without a page, as it is for
    // actions.
    std::vector<std::pair<Page, bool>> calls;
    // Set by banner() and push() right after the router call, so the callback can tell a call made
    // during routing from a later one.
    bool returned = false;
    bool calledAfterReturn = false;
    VOZedorJump::JumpCallback callback() {
        return [this](const Page& page, bool handled) {
            calls.emplace_back(page, handled);
            if (returned) calledAfterReturn = true;
        };
    }
};

// Goes through the banner table. The share defaults to an empty value, which stands for a banner
// that came without one.
Jump banner(int32_t code, const fnd::Value& item, const fnd::Value& share = {}) {
    Jump jump;
    VOZedorJump::bannerFunctionJumpType(AppEnvironment::current(), code, item, share, jump.callback());
    jump.returned = true;
    return jump;
}

// The same for the push table, which takes a 64-bit code and has no share argument.
Jump push(int64_t code, const fnd::Value& item) {
    Jump jump;
    VOZedorJump::localPushFunctionJumpType(AppEnvironment::current(), code, item, jump.callback());
    jump.returned = true;
    return jump;
}

// Checks for one synchronous, handled callback and casts its page to P. The checks are non-fatal
// and the result is null when the count or the class is wrong, so callers test it and a table goes
// on with its next row. The count is tested before calls[0] is read, and the failure message names
// the class that did come.
template <class P>
std::shared_ptr<P> only(const Jump& jump) {
    EXPECT_EQ(jump.calls.size(), 1u);
    EXPECT_FALSE(jump.calledAfterReturn);
    if (jump.calls.size() != 1) return nullptr;
    EXPECT_TRUE(jump.calls[0].second);
    auto page = std::dynamic_pointer_cast<P>(jump.calls[0].first);
    EXPECT_TRUE(page) << (jump.calls[0].first ? jump.calls[0].first->className() : "no page");
    return page;
}

// The routers' tables are the shell's: the route interfaces are filled as the app's launch fills
// them. The pages they open are shown as the app shows them, against the demo server.
class JumpRouterTest : public RoutedPageTest {};

// Each code gives a new page of its class with the setters of its row. The same number is a
// different page in the two tables.
TEST_F(JumpRouterTest, EachCodeOpensItsPageWithItsSetters) {
    // The route is stored as a function, not as its result, because the loop runs each one twice.
    struct Row {
        const char* name;
        std::function<Jump()> route;
        std::function<void(const Jump&)> check;
    };
    // Banner 2 and push 4 accept this dictionary in place of a bare id; its id 44 then becomes the
    // "tid" of the request.
    const fnd::Value summary = fnd::Value::dict({{"id", 44}, {"title", "春日穿搭"}});
    // A page given a post's summary shows its title while it asks for the post.
    auto summaryShownAtOnce = [&](const std::shared_ptr<TieZiDetailViewController>& p, const char* banner) {
        // With the answer held back, the title row can only come from the summary. The path is
        // released at the end so that later rows get their answers.
        server.hold("topic/info.json");
        EXPECT_TRUE(asks(p, "topic/info.json", {{"tid", "44"}, {"banner", banner}}));
        EXPECT_EQ(rowTexts(*shownTable(p->view()), {TieZiDetailViewController::kSectionTitle, 0}), std::vector<std::string>{"春日穿搭"});
        server.release("topic/info.json");
    };
    // A page opened from a banner sends "banner" 0, one opened from a push 1.
    const std::vector<Row> rows = {
        {"banner 1", [] { return banner(1, "42"); },
         [&](const Jump& j) { if (auto p = only<ZhuantiController>(j)) { EXPECT_TRUE(asks(p, "product/theme.json", {{"themeid", "42"}})); } }},
        {"banner 2 id text", [] { return banner(2, "123"); },
         [&](const Jump& j) {
             if (auto p = only<TieZiDetailViewController>(j)) {
                 // The tab bar is hidden when this page comes from a banner; the same page from
                 // push 4 keeps it.
                 EXPECT_TRUE(p->hidesBottomBarWhenPushed());
                 EXPECT_TRUE(asks(p, "topic/info.json", {{"tid", "123"}, {"banner", "0"}}));
             }
         }},
        {"banner 2 summary", [&] { return banner(2, summary); },
         [&](const Jump& j) {
             if (auto p = only<TieZiDetailViewController>(j)) {
                 summaryShownAtOnce(p, "0");
             }
         }},
        {"banner 3", [] { return banner(3, fnd::Value()); }, [](const Jump& j) { only<ZarVTuiJianViewController>(j); }},
        {"banner 4", [] { return banner(4, 9); },
         [&](const Jump& j) {
             // The item is the number 9 here and a text in other rows. Both forms are accepted and
             // reach the server as the same decimal text.
             if (auto p = only<TopicListViewController>(j)) { EXPECT_TRUE(asks(p, "topic/listbytagid.json", {{"tagid", "9"}})); }
         }},
        {"banner 5", [] { return banner(5, "5"); },
         [&](const Jump& j) {
             if (auto p = only<TopicSpecialViewController>(j)) {
                 // Code 5 and code 6 of the banner table both turn this off.
                 EXPECT_FALSE(p->normalPOP());
                 EXPECT_TRUE(asks(p, "topic/theme.json", {{"themeid", "5"}}));
             }
         }},
        {"banner 6", [] { return banner(6, 3001); },
         [&](const Jump& j) {
             if (auto p = only<ShangPinController>(j)) {
                 EXPECT_FALSE(p->normalPOP());
                 EXPECT_TRUE(asks(p, "product/info.json", {{"productid", "3001"}}));
             }
         }},
        {"banner 8", [] { return banner(8, "201"); },
         [&](const Jump& j) {
             if (auto p = only<ZarvSelfViewController>(j)) { EXPECT_TRUE(asks(p, "article/articlePage.json", {{"articleid", "201"}})); }
         }},
        {"banner 9", [] { return banner(9, 17); },
         [&](const Jump& j) { if (auto p = only<ShowZarvMainViewController>(j)) { EXPECT_TRUE(asks(p, "act/home.json", {{"actid", "17"}})); } }},
        {"banner 10", [] { return banner(10, "88"); },
         [&](const Jump& j) {
             if (auto p = only<VideoShowController>(j)) {
                 EXPECT_TRUE(asks(p, "topic/vInfo.json", {{"tid", "88"}, {"banner", "0"}}));
             }
         }},
        {"banner 13", [] { return banner(13, 6); },
         [&](const Jump& j) {
             if (auto p = only<VideoSpecialViewController>(j)) {
                 // Both tables lead to this class and differ in the source they set: 11 for banner
                 // 13, 12 for push 11.
                 EXPECT_EQ(p->fromType(), 11u);
                 EXPECT_TRUE(asks(p, "topic/vtheme.json", {{"themeid", "6"}}));
             }
         }},
        {"push 4", [] { return push(4, "77"); },
         [&](const Jump& j) {
             if (auto p = only<TieZiDetailViewController>(j)) {
                 EXPECT_FALSE(p->hidesBottomBarWhenPushed());
                 EXPECT_TRUE(asks(p, "topic/info.json", {{"tid", "77"}, {"banner", "1"}}));
             }
         }},
        {"push 4 summary", [&] { return push(4, summary); },
         [&](const Jump& j) {
             if (auto p = only<TieZiDetailViewController>(j)) {
                 summaryShownAtOnce(p, "1");
             }
         }},
        {"push 5", [] { return push(5, "5"); },
         [&](const Jump& j) { if (auto p = only<ShangPinController>(j)) { EXPECT_TRUE(asks(p, "product/info.json", {{"productid", "5"}})); } }},
        {"push 6", [] { return push(6, 8); },
         [&](const Jump& j) { if (auto p = only<ZhuantiController>(j)) { EXPECT_TRUE(asks(p, "product/theme.json", {{"themeid", "8"}})); } }},
        {"push 7", [] { return push(7, 8); },
         [&](const Jump& j) { if (auto p = only<TopicSpecialViewController>(j)) { EXPECT_TRUE(asks(p, "topic/theme.json", {{"themeid", "8"}})); } }},
        {"push 9", [] { return push(9, "19"); },
         [&](const Jump& j) { if (auto p = only<ShowZarvMainViewController>(j)) { EXPECT_TRUE(asks(p, "act/home.json", {{"actid", "19"}})); } }},
        {"push 10", [] { return push(10, 90); },
         [&](const Jump& j) {
             if (auto p = only<VideoShowController>(j)) {
                 EXPECT_TRUE(asks(p, "topic/vInfo.json", {{"tid", "90"}, {"banner", "1"}}));
             }
         }},
        {"push 11", [] { return push(11, 91); },
         [&](const Jump& j) {
             if (auto p = only<VideoSpecialViewController>(j)) {
                 EXPECT_EQ(p->fromType(), 12u);
                 EXPECT_TRUE(asks(p, "topic/vtheme.json", {{"themeid", "91"}}));
             }
         }},
        {"push 111", [] { return push(111, fnd::Value()); }, [](const Jump& j) { only<ZarVTuiJianViewController>(j); }},
        {"push 112", [] { return push(112, "12"); },
         [&](const Jump& j) {
             // Pushes 111, 112 and 115 open the classes that banners reach with 3, 4 and 8.
             if (auto p = only<TopicListViewController>(j)) { EXPECT_TRUE(asks(p, "topic/listbytagid.json", {{"tagid", "12"}})); }
         }},
        {"push 115", [] { return push(115, 202); },
         [&](const Jump& j) {
             if (auto p = only<ZarvSelfViewController>(j)) { EXPECT_TRUE(asks(p, "article/articlePage.json", {{"articleid", "202"}})); }
         }},
        // Ids that are not numbers are 0; a decimal text counts up to its first other character.
        {"id not a number", [] { return banner(1, "abc"); },
         [&](const Jump& j) { if (auto p = only<ZhuantiController>(j)) { EXPECT_TRUE(asks(p, "product/theme.json", {{"themeid", "0"}})); } }},
        {"id with a tail", [] { return push(6, " 31x"); },
         [&](const Jump& j) { if (auto p = only<ZhuantiController>(j)) { EXPECT_TRUE(asks(p, "product/theme.json", {{"themeid", "31"}})); } }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        mark();
        // The page is checked before the second routing, so the requests seen by the check come
        // from this page alone.
        const Jump first = row.route();
        row.check(first);
        // Every routing makes a page of its own.
        const Jump second = row.route();
        // If a callback is missing, check() has already reported it for the first routing; the
        // guard keeps calls[0] from being read on an empty list.
        if (!first.calls.empty() && !second.calls.empty()) {
            // Both Jumps still hold their pages, so a reused address cannot make two pages look
            // equal or hide a shared one.
            EXPECT_NE(first.calls[0].first, second.calls[0].first);
        }
    }
}

// The share button depends on the share argument alone: a dictionary with entries shows it, while
// an empty dictionary, an array or no share leaves it out. Push 114 opens the same class and has
// no way to pass a share.
TEST_F(JumpRouterTest, WebPagesFollowTheirTitleAndTakeOnlyAShareDictionaryWithEntries) {
    RemoteLoading::install();
    server.reply("web/winter.html", Reply::raw("<html><head><title>冬日会场</title></head><body><p>冬日好物</p></body></html>",
                                               "text/html; charset=utf-8"));
    const std::string url = server.urlFor("web/winter.html");
    const auto share = fnd::Value::dict({{"c", "冬日好物"}, {"url", url}});
    // Here the row holds the finished Jump, so all five pages exist before the loop shows the
    // first one.
    struct Row {
        const char* name;
        Jump jump;
        bool shares;
    };
    const Row rows[] = {
        {"banner 7 with a share", banner(7, url, share), true},
        {"banner 7, empty share", banner(7, url, fnd::Value::dictionary()), false},
        {"banner 7, share not a dictionary", banner(7, url, fnd::Value::array({"c"})), false},
        {"banner 7 without share", banner(7, url), false},
        {"push 114", push(114, url), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto page = only<SomeWebViewController>(row.jump);
        // only() has already recorded the failure, so the other rows can still run.
        if (!page) continue;
        EXPECT_EQ(page->address(), url);
        // The bar shows "Zarv" until the page is in, then the page's own title; "分享" only with
        // a share dictionary.
        server.hold("web/winter.html");
        // The path is held before the page is shown, otherwise the page could load at once and the
        // placeholder title would be gone before it is checked.
        nav_ = showInNavigation(page, true);
        EXPECT_TRUE(isShown(page->view(), "Zarv"));
        EXPECT_EQ(static_cast<bool>(isShown(page->view(), "分享")), row.shares);
        server.release("web/winter.html");
        // This text is the title element of the HTML served above, not something the router passed
        // in.
        runUntil([&] { return static_cast<bool>(isShown(page->view(), "冬日会场")); });
        EXPECT_TRUE(isNotShown(page->view(), "Zarv"));
        nav_.reset();
    }
    // An item that is not a text is no address: the page gets none.
    auto noAddress = only<SomeWebViewController>(banner(7, fnd::Value(42)));
    // The jump itself still counts as handled and gives a page; just the address is left empty.
    ASSERT_TRUE(noAddress);
    EXPECT_FALSE(noAddress->address());
}

// Unlike the other page codes, these hand over the shell's one message centre, so the page is
// compared by identity. Banner 0 and pushes 1, 2, 3 and 8 lead there, and the event's single
// attribute tells the two sources apart.
TEST_F(JumpRouterTest, MessageCentreCodesHandOverTheOneCentreWithOneEventEach) {
    auto centre = AppShell::messageCentre();
    auto& analytics = svc::Analytics::shared();
    struct Row {
        bool isPush;
        int64_t code;
        const char* source;
    };
    for (const Row& row : {Row{false, 0, "广告进入"}, Row{true, 1, "通知点击进入"}, Row{true, 2, "通知点击进入"},
                           Row{true, 3, "通知点击进入"}, Row{true, 8, "通知点击进入"}}) {
        SCOPED_TRACE(row.code);
        // The analytics object is shared and keeps earlier events, so each row counts from its own
        // start.
        const size_t before = analytics.eventsNamed("messagePageSelect").size();
        size_t eventsInCallback = 0;
        int calls = 0;
        auto callback = [&](const Page& page, bool handled) {
            ++calls;
            EXPECT_EQ(page, centre);
            EXPECT_TRUE(handled);
            // Sampled while the router is still inside the callback, which is what lets the test
            // prove the order.
            eventsInCallback = analytics.eventsNamed("messagePageSelect").size();
        };
        // The routers are called directly, not through banner() or push(), because the callback
        // has to look at the analytics while it runs.
        if (row.isPush) VOZedorJump::localPushFunctionJumpType(AppEnvironment::current(), row.code, fnd::Value(), callback);
        else VOZedorJump::bannerFunctionJumpType(AppEnvironment::current(), static_cast<int32_t>(row.code), fnd::Value(), callback);
        EXPECT_EQ(calls, 1);
        // The event goes out after the caller has the page.
        EXPECT_EQ(eventsInCallback, before);
        const auto events = analytics.eventsNamed("messagePageSelect");
        // Fatal, since events.back() below needs at least one entry.
        ASSERT_EQ(events.size(), before + 1);
        EXPECT_EQ(events.back().attributes.entries().size(), 1u);
        EXPECT_EQ(events.back().attributes.get("进入来源").stringValue(), row.source);
    }
}

TEST_F(JumpRouterTest, ActionsRunAfterTheCallbackAndOnlyOnWhatTheyMayOpen) {
    auto& app = ui::Application::shared();
    app.installApp(svc::WeChatApi::kAppScheme);
    app.installApp("itms-apps");  // the store
    AppEnvironment::current().sns();
    auto tabs = AppShell::tabBar();
    // Asking for the view builds the tabs, which the tab switch at the end of this test works on.
    tabs->view();
    ASSERT_EQ(findAll<FootNavView>(tabs->view()).size(), 4u);  // the four tabs at the bottom

    // Each action is (nothing, YES), and the callback runs before the action.
    auto acts = [&](std::function<void(VOZedorJump::JumpCallback)> route, std::function<size_t()> effects) {
        // The result is a pair: the effect as measured inside the callback, then after the router
        // returned. {0, 1} means that the action ran once and after the callback; {1, 1} means
        // that it did not run. SIZE_MAX stays in the first place if the callback never came, so
        // that cannot pass for a real count.
        size_t effectsInCallback = SIZE_MAX;
        int calls = 0;
        route([&](const Page& page, bool handled) {
            ++calls;
            EXPECT_FALSE(page);
            EXPECT_TRUE(handled);
            effectsInCallback = effects();
        });
        EXPECT_EQ(calls, 1);
        return std::pair{effectsInCallback, effects()};
    };

    // WeChat's web view: web addresses only.
    auto webViews = [] { return svc::WeChatApi::shared().webViewURLs().size(); };
    EXPECT_EQ(acts([](auto cb) { VOZedorJump::bannerFunctionJumpType(AppEnvironment::current(), 11, "https://m.zarv.cn/a", cb); }, webViews),
              (std::pair<size_t, size_t>{0, 1}));
    // The count stays at the 1 left by the address above. The callback still answers handled, so a
    // caller cannot learn from it that the address was refused.
    for (const char* item : {"javascript:alert(1)", "file:///etc/passwd", "weixin://dl/x"})
        EXPECT_EQ(acts([&](auto cb) { VOZedorJump::bannerFunctionJumpType(AppEnvironment::current(), 11, item, cb); }, webViews),
                  (std::pair<size_t, size_t>{1, 1})) << item;

    // Outside the app: web addresses and the store's links, when something can open them.
    auto opened = [&] {
        // The app also lists links that nothing could open. Adding the flag counts just those that
        // did open.
        size_t n = 0;
        for (const auto& o : app.openedURLs()) n += o.opened;
        return n;
    };
    EXPECT_EQ(acts([](auto cb) { VOZedorJump::bannerFunctionJumpType(AppEnvironment::current(), 14, "https://www.zarv.cn/app", cb); }, opened),
              (std::pair<size_t, size_t>{0, 1}));
    // The counts run on from the line before: 1 link opened so far, 2 after the store's link.
    EXPECT_EQ(acts([](auto cb) { VOZedorJump::bannerFunctionJumpType(AppEnvironment::current(), 14, "itms-apps://itunes.apple.com/cn/app/id1", cb); },
                   opened),
              (std::pair<size_t, size_t>{1, 2}));
    // Counts every entry, opened or not. {2, 2} therefore shows that a refused link is not even
    // tried, which counting just the opened ones would not show.
    auto attempts = [&] { return app.openedURLs().size(); };
    for (const char* item : {"tel:10086", "weixin://dl/scan", "not a url", ""})
        EXPECT_EQ(acts([&](auto cb) { VOZedorJump::bannerFunctionJumpType(AppEnvironment::current(), 14, item, cb); }, attempts),
                  (std::pair<size_t, size_t>{2, 2})) << item;

    // The tab switch; an index outside the four items does nothing.
    auto selected = [&] { return static_cast<size_t>(tabs->selectedIndex()); };
    // The effect is now the selected index itself, not a count: tab 0 is still selected during the
    // callback and tab 2 afterwards. The index may be a text, as here, or a number, as in the push
    // below.
    EXPECT_EQ(acts([](auto cb) { VOZedorJump::bannerFunctionJumpType(AppEnvironment::current(), 12, "2", cb); }, selected), (std::pair<size_t, size_t>{0, 2}));
    EXPECT_EQ(acts([](auto cb) { VOZedorJump::localPushFunctionJumpType(AppEnvironment::current(), 12, 3, cb); }, selected), (std::pair<size_t, size_t>{2, 3}));
    // The order matters. 4 and -1 must leave tab 3 from the push above selected, and "x" comes
    // last because it moves to tab 0; placed first, it would make the other two end on 0 instead
    // of 3.
    for (const fnd::Value& item : {fnd::Value(4), fnd::Value(-1), fnd::Value("x")}) {
        const size_t expected = item.isString() ? 0 : 3;  // "x" reads as tab 0
        EXPECT_EQ(acts([&](auto cb) { VOZedorJump::localPushFunctionJumpType(AppEnvironment::current(), 12, item, cb); }, selected).second, expected);
    }
}

// Three kinds of answer have to be kept apart: push 2000 does its work and makes no callback at
// all, an unknown code calls back with no page and NO, and the actions of the test above call back
// with no page and YES.
TEST_F(JumpRouterTest, CacheClearingPushNeverCallsBackAndUnknownCodesAnswerNo) {
    // The folder may not exist yet, and the file must be there before the push for its absence
    // afterwards to mean anything.
    fnd::Files::ensureDirectory(CacheManager::jsonCacheFolder());
    const auto cached = CacheManager::jsonCacheFolder() / "home_list";
    fnd::Files::writeFileAtomically(cached, "{}");
    const Jump clear = push(2000, fnd::Value());
    // A caller must not wait for the callback of this code.
    EXPECT_TRUE(clear.calls.empty());
    EXPECT_FALSE(std::filesystem::exists(cached));

    // The values lie at the edges of the tables. 13 is a banner code but no push code, 0 is known
    // to banners alone, 15 is one past the last banner code, and INT32_MIN is the lowest code a
    // banner can carry.
    const Jump unknown[] = {push(13, 1), push(113, 1), push(0, 1), push(-4, 1), banner(-1, 1), banner(15, 1),
                            banner(INT32_MIN, 1)};
    for (const auto& jump : unknown) {
        // Fatal, because the two checks below read calls[0]. An unknown code still has to answer
        // exactly once.
        ASSERT_EQ(jump.calls.size(), 1u);
        EXPECT_FALSE(jump.calls[0].first);
        EXPECT_FALSE(jump.calls[0].second);
    }
}

// The pages the routers open show their bar with their title and keep what they were given.
TEST_F(JumpRouterTest, RoutedPagesShowTheirBar) {
    auto window = ui::Window::create();
    window->makeKeyAndVisible();
    // The plain controller at the root gives each page something to go back to, and the stack's
    // size of 1 is later the sign that the page has gone.
    auto nav = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    // With the navigation controller's own bar hidden, the titles and back buttons are those the
    // pages draw in their own views.
    nav->setNavigationBarHidden(true);
    window->setRootViewController(nav);
    struct Row {
        int32_t code;
        const char* title;
        // Once the page's answer is in: the item page names its item.
        const char* answeredTitle;
    };
    // The special topics (1, 5, 13) and the campaign home (9) draw their own heads and back buttons
    // (tests/Home, tests/Circle).
    for (const Row& row : {Row{3, "Zarv推荐", "Zarv推荐"}, Row{4, "相关帖子", "相关帖子"}, Row{8, "物品", "复古旁轴相机"}}) {
        SCOPED_TRACE(row.code);
        // One id serves all three codes; the title that depends on it is that of code 8, where it
        // selects the article.
        const Jump jump = banner(row.code, "5101");  // 复古旁轴相机, an item of the demo state
        ASSERT_EQ(jump.calls.size(), 1u);
        auto page = std::dynamic_pointer_cast<QAVBaseViewController>(jump.calls[0].first);
        ASSERT_TRUE(page);
        // Held before the push, since the page asks for its article once it is shown. The general
        // title "物品" can then be checked before the item's name replaces it.
        server.hold("article/articlePage.json");
        nav->pushViewController(page, true);
        finishAnimations();
        ASSERT_EQ(nav->topViewController(), page);
        EXPECT_TRUE(isShown(page->view(), row.title));
        server.release("article/articlePage.json");
        // Lets the released answer arrive before the second title is checked. For codes 3 and 4
        // both titles are the same, so there the check shows that the answers did not change it.
        runUntilAnswered();
        EXPECT_TRUE(isShown(page->view(), row.answeredTitle));
        // Back leaves the page.
        ASSERT_TRUE(tap(findById<ui::Button>(page->view(), "nav.back")));
        finishAnimations();
        // The stack is back to its root, so the next row starts from the same state.
        EXPECT_EQ(nav->viewControllers().size(), 1u);
    }
    // The goods editorial page draws over its bar: the bar is clear and the page's own button leads back.
    const Jump goods = banner(6, "3001");  // goods of the demo
    ASSERT_EQ(goods.calls.size(), 1u);
    auto editorial = std::dynamic_pointer_cast<ShangPinController>(goods.calls[0].first);
    ASSERT_TRUE(editorial);
    // Taken before the push, so the wait below needs a new request and cannot be met by an older
    // one.
    const size_t asked = sentCount("product/info.json");
    nav->pushViewController(editorial, true);
    finishAnimations();
    runUntil([&] { return sentCount("product/info.json") > asked; });
    EXPECT_EQ(lastSent("product/info.json")->param("productid"), "3001");
    runUntilAnswered();
    // The bar is still in the view tree but fully transparent. at(0) throws if there is no bar at
    // all, so a missing one fails the test as well.
    EXPECT_DOUBLE_EQ(findAll<HeadNavigationView>(editorial->view()).at(0)->alpha(), 0);
    // This page has its own button id, "top.back", where the pages above use "nav.back".
    ASSERT_TRUE(tap(findById<ui::Button>(editorial->view(), "top.back")));
    finishAnimations();
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    editorial.reset();
    nav.reset();
    window.reset();
}

}  // namespace
}  // namespace zarv::test
