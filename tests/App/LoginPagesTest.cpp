#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <set>

#include "App/AppShell.h"
#include "App/InterestSelectBtnView.h"
#include "App/InterestSelectViewController.h"
#include "Core/MobileLoginViewController.h"
#include "Core/NetworkResultBlock.h"
#include "Core/QAVLoginUtil.h"
#include "Category/SafeAccess.h"
#include "AppTest.h"
#include "state/ServerState.h"
#include "Profile/BianjiController.h"
#include "Core/QAVReadHintView.h"
#include "Core/QAVSheetView.h"
#include "Message/MessagePageMainViewController.h"
#include "SeedPhones.h"
#include "UIDriver.h"
#include "foundation/Files.h"
#include "foundation/NotificationCenter.h"
#include "services/QQApiInterface.h"
#include "services/WeChatApi.h"
#include "services/WeiboSDK.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "App/AppDelegate.h"
#include "App/MainTabBarViewController.h"
#include "foundation/UserDefaults.h"
#include "ui/Application.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

using demo::Reply;
using ::testing::ElementsAre;
using svc::VendorAnswer;

// The app launched against the demo server with its pictures, past its splash, with nobody
// signed in; the login notifications are counted.
class LoginPagesTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        markFirstRunDone();
        launch();
        passSplash();
        loginToken_ = fnd::NotificationCenter::defaultCenter().addObserver(
            kLoginSuccessNotification, [this](const fnd::Notification&) { ++logins; });
    }
    std::shared_ptr<QAVSheetView> sheet() {
        auto all = findAll<QAVSheetView>(window());
        return all.empty() ? nullptr : all.front();
    }
    std::vector<std::string> rowTitles(const std::shared_ptr<QAVSheetView>& s) {
        std::vector<std::string> out;
        for (auto& row : s->entryViews())
            for (auto& label : findAll<ui::Label>(row)) out.push_back(label->text());
        return out;
    }
    // Texts of the overlays showing under root.
    std::vector<std::string> overlays(const std::shared_ptr<ui::View>& root) {
        std::vector<std::string> out;
        for (auto& hud : findAll<ui::ProgressHUD>(root))
            if (hud->isShowing()) out.push_back(hud->labelText());
        return out;
    }
    // The phone row of the gate: the page presented in a navigation controller of its own.
    std::shared_ptr<MobileLoginViewController> openPhoneLogin() {
        EXPECT_FALSE(QAVLoginUtil::getLoginState());
        EXPECT_TRUE(tapText(window(), "使用手机号登录"));
        finishAnimations();
        auto nav = std::dynamic_pointer_cast<ui::NavigationController>(tabBar()->presentedViewController());
        if (!nav) return nullptr;
        EXPECT_TRUE(nav->isNavigationBarHidden());
        return std::dynamic_pointer_cast<MobileLoginViewController>(nav->viewControllers().front());
    }
    // The field a person knows by its placeholder ("请输入手机号", "请输入动态密码").
    static std::shared_ptr<ui::TextField> field(const std::shared_ptr<ui::View>& root, const std::string& placeholder) {
        for (auto& f : findAll<ui::TextField>(root))
            if (f->placeholder() == placeholder) return f;
        return nullptr;
    }
    void enter(const std::shared_ptr<ui::TextField>& field, const std::string& text) {
        ASSERT_TRUE(field);
        field->setText("");
        ASSERT_TRUE(tap(field));
        ASSERT_TRUE(typeText(text));
    }
    void enterNumber(MobileLoginViewController& page, const std::string& text) { enter(field(page.view(), "请输入手机号"), text); }
    void enterCode(MobileLoginViewController& page, const std::string& text) { enter(field(page.view(), "请输入动态密码"), text); }

    int logins = 0;

private:
    fnd::ObserverToken loginToken_;
};

TEST_F(LoginPagesTest, GateShowsTheSheetWithWeChatOnlyWhenInstalled) {
    for (bool wechat : {false, true}) {
        SCOPED_TRACE(wechat);
        if (wechat) app().installApp("weixin");
        EXPECT_FALSE(QAVLoginUtil::getLoginState());
        auto s = sheet();
        ASSERT_TRUE(s);
        EXPECT_EQ(s->titleLab()->text(), "请先登录");
        std::vector<std::string> expected{"使用新浪账号登录", "使用QQ账号登录", "使用手机号登录"};
        if (wechat) expected.insert(expected.begin(), "使用微信账号登录");
        EXPECT_EQ(rowTitles(s), expected);
        ASSERT_TRUE(tapText(window(), "取消"));
        advance(std::chrono::seconds(1));
        EXPECT_FALSE(sheet());
    }
    // Signed in, the gate lets the action through and shows nothing.
    QAVLoginUtil::setLoginState(true);
    EXPECT_TRUE(QAVLoginUtil::getLoginState());
    EXPECT_FALSE(sheet());
}

TEST_F(LoginPagesTest, SocialRowsSignInOrSayWhyNot) {
    // QQ is not installed: its row signs in through the component's own page all the same.
    app().installApp("weixin");
    struct Case {
        const char* row;
        std::function<void()> setUp;
        const char* loginPath;  // the login call expected ("" when none)
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"使用QQ账号登录", [] { svc::QQApiInterface::shared().setAnswer(VendorAnswer::Cancel); }, "", {"登录失败"}},
        {"使用新浪账号登录",
         [this] { server.replyOnce("login/sinaLogin.json", Reply::envelope(200, "", {1, 2})); },
         "login/sinaLogin.json", {"登录失败"}},
        {"使用QQ账号登录",
         [this] {
             svc::QQApiInterface::shared().setAnswer(VendorAnswer::Success);
             server.replyOnce("login/qqLogin.json", Reply::envelope(500, "服务器忙"));
         },
         "login/qqLogin.json", {"服务器忙", "登录失败"}},
        {"使用微信账号登录", [] {}, "login/webchatLogin.json", {"登录成功"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        c.setUp();
        const size_t calls = std::string(c.loginPath).empty() ? 0 : server.requestCount(c.loginPath);
        EXPECT_FALSE(QAVLoginUtil::checkLoginStateOnly());
        EXPECT_FALSE(QAVLoginUtil::getLoginState());
        ASSERT_TRUE(tapText(window(), c.row));
        EXPECT_THAT(overlays(window()), ElementsAre("正在登录..."));
        if (std::string(c.loginPath).empty()) {
            runUntilIdle();
        } else {
            runUntil([&] { return overlays(window()).back() != "正在登录..."; });
            EXPECT_EQ(server.requestCount(c.loginPath), calls + 1);
        }
        EXPECT_EQ(overlays(window()), c.texts);
        advance(std::chrono::milliseconds(1900));
        EXPECT_TRUE(overlays(window()).empty());
    }
    // Only the last one signed in, with the code WeChat gave for its user (小林's WeChat), and said
    // so once.
    EXPECT_EQ(logins, 1);
    EXPECT_TRUE(QAVLoginUtil::checkLoginStateOnly());
    EXPECT_EQ(QAVLoginUtil::selfUid(), 200731);
    EXPECT_EQ(server.lastRequest("login/webchatLogin.json")->param("code"), svc::WeChatApi::shared().lastAuthCode());
    EXPECT_EQ(sentCount("login/qqLogin.json"), 1u) << "a cancelled authorisation sends no login";
}

TEST_F(LoginPagesTest, PhoneNumberAndCodeTakeAsciiDigitsOnly) {
    auto page = openPhoneLogin();
    ASSERT_TRUE(page);
    EXPECT_TRUE(isShown(page->view(), "手机登陆"));
    struct Case {
        std::string number, code;
        const char* message;
    };
    const Case cases[] = {
        {"20900200852", "1234", "手机号输入错误"},
        {"1090020085", "1234", "手机号输入错误"},
        {"109002008521", "1234", "手机号输入错误"},
        {"109 0020085", "1234", "手机号输入错误"},
        {"+8610900200", "1234", "手机号输入错误"},
        {"1０900200852", "1234", "手机号输入错误"},
        {"1٠900200852", "1234", "手机号输入错误"},
        {kXiaomanMobile, "123", "验证码位数错误"},
        {kXiaomanMobile, "12345", "验证码位数错误"},
        {kXiaomanMobile, "12a4", "验证码位数错误"},
        {kXiaomanMobile, "１２３４", "验证码位数错误"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number + " / " + c.code);
        enterNumber(*page, c.number);
        enterCode(*page, c.code);
        if (std::string(c.message) == "手机号输入错误") {
            ASSERT_TRUE(tapText(page->view(), "获取动态密码"));
            EXPECT_THAT(overlays(page->view()), ElementsAre(c.message));
            EXPECT_TRUE(isShown(page->view(), "获取动态密码")) << "no countdown";
            advance(std::chrono::seconds(2));
        }
        ASSERT_TRUE(tapText(page->view(), "登录"));
        EXPECT_THAT(overlays(page->view()), ElementsAre(c.message));
        advance(std::chrono::seconds(2));
    }
    // An eleven-digit number starting with 1 and four digits starting with 0 go to the server,
    // which sent no code to that number: it says the code is wrong.
    enterNumber(*page, kXiaomanMobile);
    enterCode(*page, "0123");
    ASSERT_TRUE(tapText(page->view(), "登录"));
    auto spinner = findById<ui::ActivityIndicator>(page->view(), "login.spinner");
    EXPECT_FALSE(spinner->isHidden());
    runUntil([&] { return spinner->isHidden(); });
    EXPECT_THAT(overlays(window()), ::testing::Contains("验证码错误"));
    EXPECT_EQ(sentCount("login/mobile.json"), 1u);
    EXPECT_EQ(sentCount("user/phoneCode.json"), 0u);
    auto r = server.lastRequest("login/mobile.json");
    EXPECT_EQ(r->param("mobile"), kXiaomanMobile);
    EXPECT_EQ(r->param("code"), "0123");
    // A failed login leaves the page with what was entered.
    EXPECT_EQ(tabBar()->presentedViewController(), page->navigationController());
    EXPECT_TRUE(isShown(page->view(), kXiaomanMobile));
    EXPECT_TRUE(isShown(page->view(), "0123"));
    EXPECT_FALSE(QAVLoginUtil::checkLoginStateOnly());
}

TEST_F(LoginPagesTest, CodeButtonCountsDownOnTheClockAndComesBackAfterAFailure) {
    auto page = openPhoneLogin();
    ASSERT_TRUE(page);
    auto button = std::dynamic_pointer_cast<ui::Button>(findViewByText(page->view(), "获取动态密码")->superview());
    ASSERT_TRUE(button);
    enterNumber(*page, kXiaomanMobile);
    ASSERT_TRUE(tap(button));
    EXPECT_EQ(button->currentTitle(), "重发(60)");
    EXPECT_FALSE(button->isEnabled());
    runUntil([&] { return overlays(page->view()) == std::vector<std::string>{"验证码已发送"}; });
    auto r = server.lastRequest("user/phoneCode.json");
    EXPECT_EQ(r->param("mobile"), kXiaomanMobile);
    EXPECT_EQ(r->param("t"), "0");
    // A tap while counting down reaches nothing (counted with the next request below).
    tap(button);
    advance(std::chrono::seconds(1));
    EXPECT_EQ(button->currentTitle(), "重发(59)");
    advance(std::chrono::seconds(58));
    EXPECT_EQ(button->currentTitle(), "重发(1)");
    EXPECT_FALSE(button->isEnabled());
    advance(std::chrono::seconds(1));
    EXPECT_EQ(button->currentTitle(), "获取动态密码");
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(sentCount("user/phoneCode.json"), 1u);

    // A failed request frees the button at the next tick.
    server.reply("user/phoneCode.json", Reply::envelope(500, "发送太频繁"));
    ASSERT_TRUE(tap(button));
    EXPECT_EQ(button->currentTitle(), "重发(60)");
    runUntil([&] { auto sent = lastSent("user/phoneCode.json"); return sent && sent->answered; });
    runUntilIdle();
    EXPECT_EQ(sentCount("user/phoneCode.json"), 2u);
    EXPECT_FALSE(button->isEnabled());
    advance(std::chrono::seconds(1));
    EXPECT_EQ(button->currentTitle(), "获取动态密码");
    EXPECT_TRUE(button->isEnabled());

    // Going back stops the countdown and closes the page.
    server.reply("user/phoneCode.json", Reply::envelope(200, ""));
    ASSERT_TRUE(tap(button));
    std::weak_ptr<MobileLoginViewController> weak = page;
    page.reset();
    button.reset();
    ASSERT_TRUE(tap(findById<ui::Button>(weak.lock()->view(), "nav.back")));
    finishAnimations();
    runUntilIdle();
    EXPECT_FALSE(tabBar()->presentedViewController());
    EXPECT_FALSE(weak.lock()) << "the page and its timer are gone";
}

// The server sends a number one code a minute: asked again sooner (from the page opened anew), it
// says so, the page shows its message, and the code button is back at the next tick.
TEST_F(LoginPagesTest, AnAskTooSoonShowsTheServersMessage) {
    const std::string number = kXiaolinMobile;
    const auto ask = [&] {
        auto page = openPhoneLogin();
        EXPECT_TRUE(page);
        if (!page) return page;
        enterNumber(*page, number);
        EXPECT_TRUE(tapText(page->view(), "获取动态密码"));
        runUntil([&] { return !overlays(window()).empty(); });
        return page;
    };
    auto page = ask();
    ASSERT_TRUE(page);
    EXPECT_THAT(overlays(page->view()), ElementsAre("验证码已发送"));
    advance(std::chrono::seconds(2));
    ASSERT_TRUE(tap(findById<ui::Button>(page->view(), "nav.back")));
    finishAnimations();
    page.reset();

    page = ask();
    ASSERT_TRUE(page);
    // The server's message, over the app's window as the client shows its refusals.
    const auto shown = overlays(window());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_THAT(shown.front(), ::testing::MatchesRegex("验证码发送太频繁，请5[0-9]秒后再试"));
    EXPECT_EQ(server.textMessages().size(), 1u);
    advance(std::chrono::seconds(1));
    EXPECT_TRUE(isShown(page->view(), "获取动态密码"));
    ASSERT_TRUE(tap(findById<ui::Button>(page->view(), "nav.back")));
    finishAnimations();
}

TEST_F(LoginPagesTest, PhoneSignInStoresTheReplyAndHandsOverOnTheFirstOne) {
    // 王小曼's number (the tests' server gives her account to the tests' user 7) signs in as her;
    // a number the server does not know signs in first as a user of its own.
    struct Case {
        const char* number;
        int first;
    };
    std::set<std::string> tokens;
    for (const Case c : {Case{kXiaomanMobile, 0}, Case{kNewcomerMobile, 1}}) {
        SCOPED_TRACE(c.number);
        QAVLoginUtil::setLoginState(false);
        logins = 0;
        auto page = openPhoneLogin();
        ASSERT_TRUE(page);
        auto nav = page->navigationController();
        enterNumber(*page, c.number);
        ASSERT_TRUE(tapText(page->view(), "获取动态密码"));
        // Signed out, the code request starts with a visitor login (which tells the app too).
        runUntil([&] { return !overlays(page->view()).empty(); });
        advance(std::chrono::seconds(2));
        logins = 0;
        // The code the phone was sent.
        enterCode(*page, textedCode(c.number));
        ASSERT_TRUE(tapText(page->view(), "登录"));
        runUntil([&] { return QAVLoginUtil::checkLoginStateOnly(); });
        EXPECT_EQ(logins, 1);
        finishAnimations();
        EXPECT_TRUE(QAVLoginUtil::checkLoginStateOnly());
        const auto defaults = fnd::UserDefaults::standard();
        if (c.first == 0) {
            EXPECT_EQ(QAVLoginUtil::selfUid(), 7);
            EXPECT_EQ(defaults->stringForKey("selfnick"), "王小曼");
            EXPECT_EQ(defaults->integerForKey("selfgender"), 2);
        } else {
            EXPECT_GT(QAVLoginUtil::selfUid(), 7);
            EXPECT_EQ(defaults->stringForKey("selfnick"), "Zarv用户" + std::to_string(QAVLoginUtil::selfUid()));
            EXPECT_EQ(defaults->integerForKey("selfgender"), 1);
        }
        // A session of this sign-in's own.
        EXPECT_NE(QAVLoginUtil::selfToken(), "demo-mobile-7c3e1a9f52");
        EXPECT_TRUE(tokens.insert(QAVLoginUtil::selfToken()).second);
        // The code button's countdown stopped with the sign-in: its title stays as it is.
        const auto shown = shownTexts(page->view());
        advance(std::chrono::seconds(2));
        EXPECT_EQ(shownTexts(page->view()), shown);
        if (c.first == 0) {
            EXPECT_FALSE(tabBar()->presentedViewController());
            continue;
        }
        // The profile editor takes over inside the same modal stack and closes all of it.
        auto editor = std::dynamic_pointer_cast<BianjiController>(nav->topViewController());
        ASSERT_TRUE(editor);
        EXPECT_EQ(tabBar()->presentedViewController(), nav);
        // After a first sign-in, back closes the whole modal stack (not only the editor).
        ASSERT_TRUE(tap(findById<ui::Button>(editor->view(), "nav.back")));
        finishAnimations();
        EXPECT_FALSE(tabBar()->presentedViewController());
    }
    // Pushed on its own, the editor's "保存" pops it once the server took the save.
    auto stack = delegate->navigationController();
    auto editor = std::make_shared<BianjiController>();
    stack->pushViewController(editor, true);
    finishAnimations();
    ASSERT_TRUE(tapText(editor->view(), "保存"));
    runUntil([&] {
        auto save = lastSent("user/edit.json");
        return save && save->answered;
    });
    finishAnimations();
    EXPECT_EQ(stack->topViewController(), tabBar());
}

// The home page's badge counts what the signed-in user received: signing out clears it, and signing in
// as someone else shows that user's counts, never those of an answer asked for the one before.
TEST_F(LoginPagesTest, TheBadgeCountsTheSignedInUsersOwnAfterASignInAsAnother) {
    const auto badge = findById<QAVReadHintView>(window(), "home.unreadBadge");
    ASSERT_TRUE(badge);
    const auto signInWithPhone = [&](const std::string& number) {
        auto page = openPhoneLogin();
        ASSERT_TRUE(page);
        enterNumber(*page, number);
        ASSERT_TRUE(tapText(page->view(), "获取动态密码"));
        // Signed out, the code request starts with a visitor login (which tells the app too).
        runUntil([&] { return !overlays(page->view()).empty(); });
        advance(std::chrono::seconds(2));
        logins = 0;
        enterCode(*page, textedCode(number));
        ASSERT_TRUE(tapText(page->view(), "登录"));
        runUntil([&] { return logins == 1; });
        finishAnimations();
    };
    const auto badgeReads = [&](int64_t count) {
        runUntil([&] { return badge->numberInt() == count; });
        EXPECT_EQ(badge->numberInt(), count);
        EXPECT_EQ(badge->numberLab()->isHidden(), count == 0);
        if (count > 0) {
            EXPECT_EQ(badge->numberLab()->text(), std::to_string(count));
        }
    };

    // 王小曼 (the tests' user 7) has 3 likes and 2 replies she has not seen, and the 4 messages of
    // her notice conversation once they are pulled.
    signInWithPhone(kXiaomanMobile);
    ASSERT_EQ(QAVLoginUtil::selfUid(), 7);
    badgeReads(9);

    // Signed out, her counts go with her at once (the visitor's session that follows shows its own:
    // the visitor's notices).
    QAVLoginUtil::setLoginState(false);
    EXPECT_EQ(badge->numberInt(), 0);
    EXPECT_TRUE(badge->numberLab()->isHidden());

    // Her next answer is held past the switch to 小林 (2 likes and a reply of his own): it comes late
    // and counts for nobody.
    server.hold("msg/home.json", [](const demo::Request& r) { return r.header("token") == "demo-mobile-7c3e1a9f52"; });
    storeUser(7, "demo-mobile-7c3e1a9f52");
    AppShell::messageCentre()->loadUnReadCount();
    runUntil([&] { return server.heldCount("msg/home.json") == 1; });
    QAVLoginUtil::setLoginState(false);
    signInWithPhone(kXiaolinMobile);
    ASSERT_EQ(QAVLoginUtil::selfUid(), 200731);
    badgeReads(3);
    server.release("msg/home.json");
    runUntil([&] {
        for (const auto& request : sent().requestsFor("msg/home.json"))
            if (!request.answered) return false;
        return true;
    });
    runUntilIdle();
    EXPECT_EQ(badge->numberInt(), 3) << "an answer asked for 王小曼 counted for 小林";
    auto centre = AppShell::messageCentre();
    EXPECT_EQ(centre->tpraise(), 2);
    EXPECT_EQ(centre->tpreply(), 1);
}

// Signing out ends the session on the server: the token the app held acts for nobody afterwards,
// while the session of the same user on another device goes on.
TEST_F(LoginPagesTest, SigningOutEndsTheSessionOnTheServer) {
    // Whose session a token is, as the server tells it (0: nobody's).
    const auto owner = [&](const std::string& token) -> int64_t {
        demo::Request asked;
        asked.path = "user/myPage.json";
        asked.headers = {{"token", token}};
        const auto answer = server.state()->answer(asked);
        const auto reply = nlohmann::json::parse(answer->body);
        return reply["status"] == 200 ? reply["attachment"]["uinfo"]["uid"].get<int64_t>() : 0;
    };
    auto page = openPhoneLogin();
    ASSERT_TRUE(page);
    enterNumber(*page, kXiaolinMobile);
    ASSERT_TRUE(tapText(page->view(), "获取动态密码"));
    runUntil([&] { return !overlays(page->view()).empty(); });
    advance(std::chrono::seconds(2));
    enterCode(*page, textedCode(kXiaolinMobile));
    ASSERT_TRUE(tapText(page->view(), "登录"));
    runUntil([&] { return QAVLoginUtil::checkLoginStateOnly(); });
    finishAnimations();
    const std::string token = QAVLoginUtil::selfToken();
    ASSERT_EQ(owner(token), 200731);

    QAVLoginUtil::setLoginState(false);
    runUntil([&] {
        auto out = lastSent("login/loginOut.json");
        return out && out->answered;
    });
    EXPECT_EQ(server.lastRequest("login/loginOut.json")->header("token"), token);
    EXPECT_EQ(owner(token), 0);
    EXPECT_EQ(owner("demo-mobile-2d8b5e6f13"), 200731) << "小林's session elsewhere ended too";
}

class InterestPageTest : public LoginPagesTest {
protected:
    // In the first run the home page presents the picker each time it comes on screen; the
    // picker it presents is the one under test.
    std::shared_ptr<InterestSelectViewController> present() {
        fnd::UserDefaults::standard()->removeObjectForKey("isFirstLogin");
        tabBar()->setShowInterestSelectViewController(true);
        if (auto shown = std::dynamic_pointer_cast<InterestSelectViewController>(tabBar()->presentedViewController()))
            return shown;
        auto page = std::make_shared<InterestSelectViewController>();
        tabBar()->presentViewController(page, false);
        finishAnimations();
        return page;
    }
};

TEST_F(InterestPageTest, ChoicesGoInTheirOrderAndTheFirstRunEndsWhateverTheServerSays) {
    struct Case {
        std::vector<const char*> taps;
        std::string sent;
        Reply reply;
    };
    const Case cases[] = {
        {{"穿搭", "腕表"}, "1444969786832,1444969786829", Reply::envelope(200, "")},
        {{"腕表", "腕表"}, "", Reply::envelope(500, "服务器忙")},
    };
    for (const auto& c : cases) {
        server.reply("category/interested.json", c.reply);
        auto page = present();
        EXPECT_TRUE(QAVLoginUtil::getFirstLoginState());
        for (auto name : c.taps) ASSERT_TRUE(tapText(page->view(), name)) << name;
        finishAnimations();
        const size_t before = server.requestCount("category/interested.json");
        ASSERT_TRUE(tapText(page->view(), "进入Zarv"));
        finishAnimations();
        EXPECT_FALSE(tabBar()->presentedViewController());
        EXPECT_FALSE(QAVLoginUtil::getFirstLoginState());
        runUntil([&] { return server.requestCount("category/interested.json") == before + 1; });
        auto r = server.lastRequest("category/interested.json");
        EXPECT_EQ(r->method, "GET");
        EXPECT_EQ(r->param("categoryids"), c.sent);
    }
}

TEST_F(InterestPageTest, ButtonsStandInThreeColumnsAndShowTheirSelection) {
    struct Case {
        double width, height;
        double margin, titleTop;
    };
    for (const auto& c : {Case{320, 480, 18, 80}, Case{375, 667, 45, 40}}) {
        SCOPED_TRACE(c.width);
        ui::Screen::main().setSize({c.width, c.height});
        auto page = present();
        const auto& buttons = page->buttons();
        ASSERT_EQ(buttons.size(), 11u);
        for (size_t i = 0; i < buttons.size(); ++i) {
            EXPECT_EQ(buttons[i]->frame(), (ui::Rect{c.margin + 112.0 * static_cast<double>(i % 3),
                                                     55 + 105.0 * static_cast<double>(i / 3), 60, 85}))
                << i;
            EXPECT_EQ(buttons[i]->alpha(), 1);
        }
        EXPECT_EQ(findById<ui::ScrollView>(page->view(), "page.scroller")->contentSize().height, 475);
        EXPECT_EQ(page->titleLabel()->frame().y(), c.titleTop);
        page->dismissViewController(false);
        finishAnimations();
    }
    auto page = present();
    // The first button, top left, is the watches'.
    auto watch = std::dynamic_pointer_cast<InterestSelectBtnView>(findViewByText(page->view(), "腕表")->superview());
    ASSERT_TRUE(watch);
    EXPECT_EQ(watch->frame().origin, (ui::Point{45, 55}));
    auto picture = findById<ui::ImageView>(watch, "interest.icon");
    EXPECT_EQ(picture->image()->name(), "功能选择页_腕表");
    ASSERT_TRUE(tapText(page->view(), "腕表"));
    finishAnimations();
    EXPECT_EQ(picture->image()->name(), "功能选择页_腕表选中");
    EXPECT_TRUE(watch->isSelected());
    ASSERT_TRUE(tapText(page->view(), "腕表"));
    finishAnimations();
    EXPECT_FALSE(watch->isSelected());
    EXPECT_EQ(picture->image()->name(), "功能选择页_腕表");
}

}  // namespace
}  // namespace zarv::test
