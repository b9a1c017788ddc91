/*
 * Drives the sign-in and share glue against simulated vendor services. A test sets how a vendor
 * will answer, makes a request through glue(), and compares the texts its callbacks collected in
 * answers. Vendor answers come back as URLs through the app's URL entry, either while the loop
 * runs until idle or, with the vendor set to Silent, opened by the test itself. The services keep
 * their settings and recorded requests from one step to the next, so tests set them again where it
 * matters and count the records. The last tests turn to the URL entry proper: which component gets
 * a URL, and which widget links are followed.
 */
#include <gmock/gmock.h>

#include <functional>

#include "App/MainTabBarViewController.h"
#include "Category/SafeAccess.h"
#include "Category/VOZedor.h"
#include "ShareTestSupport.h"
#include "services/JDKeplerService.h"
#include "services/TaobaoTradeService.h"
#include "services/CallbackURL.h"
#include "services/QQApiInterface.h"
#include "services/QQOAuth.h"
#include "services/WeChatApi.h"
#include "services/WeiboSDK.h"
#include "ui/Image.h"

namespace zarv::test {
namespace {

using ::testing::ElementsAre;
using svc::VendorAnswer;

// The schemes on which the vendors' answers return. The router compares the whole scheme, so these
// must match what the app registers or the hand-made answers below reach nobody.
constexpr const char* kWeChatScheme = "wx7f3a9c2e5d1b8046";
constexpr const char* kQQScheme = "tencent1105183726";
constexpr const char* kWeiboScheme = "wb2871549306";

using SNSGlueTest = SocialTest;

TEST_F(SNSGlueTest, InstalledAppsAnswerForQQWeiboAndWeChatButNeverForMoments) {
    // With no vendor app installed every type tried is refused; the same call turns true for 1, 3
    // and 6 once their apps are there.
    for (int64_t type : {0, 1, 3, 6, 7}) EXPECT_FALSE(glue()->SNSAppInstalled(type)) << type;
    install({"weixin", "mqqapi", "sinaweibo"});
    for (int64_t type : {1, 3, 6}) EXPECT_TRUE(glue()->SNSAppInstalled(type)) << type;
    // Type 7 stays false although WeChat itself is installed, and type 2 belongs to no service.
    EXPECT_FALSE(glue()->SNSAppInstalled(7));
    EXPECT_FALSE(glue()->SNSAppInstalled(2));
}

// Every authorisation goes to the vendor's app and comes back through the app's URL entry.
TEST_F(SNSGlueTest, AuthorisationsGiveTheTextsAndResultsOfEachService) {
    install({"weixin", "mqqapi"});
    // The expected expiry is this sum with its fraction cut off by the cast in the Weibo case: a
    // clock at 1000 would give 157680999.75 and so 157680999. It is taken from the loop's clock,
    // not the machine's.
    const double expiresAt = std::chrono::duration<double>(loop().wallNow().time_since_epoch()).count() + 157679999.75;
    // One authorisation. vendor changes what this case needs on top of the common defaults, answer
    // is the one text expected, and result is compared only for a success. check looks at the glue
    // afterwards and does nothing unless given.
    struct Case {
        const char* name;
        int64_t type;
        std::function<void()> vendor;
        std::string answer;
        fnd::Value result;
        std::function<void(QAVSNSUtil&)> check = [](QAVSNSUtil&) {};
    };
    // An empty QQ token or Weibo user id is a failure even though the vendor answered with
    // success. Only QQ has a text of its own for a cancelled request; Weibo and WeChat report it
    // as a plain failure.
    const Case cases[] = {
        {"QQ", 1, [] { svc::QQApiInterface::shared().setAccessToken("qq-tok"); }, "ok:授权成功",
         fnd::Value::dict({{"oauth_token", "qq-tok"}})},
        {"QQ without a token", 1, [] { svc::QQApiInterface::shared().setAccessToken(""); }, "failed:授权失败", {}},
        {"QQ cancelled", 1, [] { svc::QQApiInterface::shared().setAnswer(VendorAnswer::Cancel); }, "failed:授权取消", {}},
        {"QQ failed", 1, [] { svc::QQApiInterface::shared().setAnswer(VendorAnswer::Fail); }, "failed:授权失败", {}},
        {"QQ offline", 1, [] { svc::QQApiInterface::shared().setAnswer(VendorAnswer::NoNetwork); }, "failed:授权失败", {}},
        {"Weibo", 3, [] {}, "ok:授权成功",
         fnd::Value::dict({{"sinaUid", "5829103746"},
                           {"sinaToken", "2.00wb-demo-token"},
                           {"expirein", static_cast<long long>(expiresAt)}})},
        {"Weibo without a user id", 3, [] { svc::WeiboSDK::shared().setUserID(""); }, "failed:授权失败", {},
         [](QAVSNSUtil& glue) { EXPECT_EQ(glue.sinaToken(), "2.00wb-demo-token") << "the token is kept all the same"; }},
        {"Weibo cancelled", 3, [] { svc::WeiboSDK::shared().setAnswer(VendorAnswer::Cancel); }, "failed:授权失败", {}},
        {"WeChat", 6, [] { svc::WeChatApi::shared().setAuthCode("wx-code-1"); }, "ok:授权成功",
         fnd::Value::dict({{"code", "wx-code-1"}})},
        {"WeChat cancelled", 6, [] { svc::WeChatApi::shared().setAnswer(VendorAnswer::Cancel); }, "failed:授权失败", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The services remember the previous case, so the defaults go back in first; c.vendor()
        // must come after them or its change would be overwritten.
        svc::QQApiInterface::shared().setAnswer(VendorAnswer::Success);
        svc::QQApiInterface::shared().setAccessToken("qq-tok");
        svc::WeiboSDK::shared().setAnswer(VendorAnswer::Success);
        svc::WeiboSDK::shared().setUserID("5829103746");
        svc::WeiboSDK::shared().setAccessToken("2.00wb-demo-token");
        svc::WeChatApi::shared().setAnswer(VendorAnswer::Success);
        c.vendor();
        answers.clear();
        lastResult = {};
        glue()->authWithSNSType(c.type, ok(), failed());
        EXPECT_TRUE(answers.empty()) << "the answer comes from the vendor's app later";
        runUntilIdle();
        // Exactly one entry: one callback of the pair is called, and only once.
        EXPECT_THAT(answers, ElementsAre(c.answer));
        // Searching backwards from position 0 can match only at the start, so this tests for the
        // prefix. A failure carries no result to compare.
        if (c.answer.rfind("ok:", 0) == 0) {
            EXPECT_EQ(lastResult.toJSON(), c.result.toJSON());
        }
        // The type is kept after a failure as well as after a success.
        EXPECT_EQ(glue()->snsType(), c.type);
        c.check(*glue());
    }
    // What the glue kept, and what it asked for.
    EXPECT_EQ(glue()->auth_token(), "qq-tok");
    // The cancelled WeChat case ran after the successful one, so a failure must leave the code
    // kept earlier alone. The same goes for the QQ token above.
    EXPECT_EQ(glue()->wxCode(), "wx-code-1");
    EXPECT_THAT(svc::QQOAuth::permissionsAsked().back(), ElementsAre("get_user_info", "get_simple_userinfo", "add_share"));
    ASSERT_FALSE(svc::WeiboSDK::shared().requests().empty());
    EXPECT_EQ(svc::WeiboSDK::shared().requests().back().scope, "all");
    EXPECT_EQ(svc::WeiboSDK::shared().requests().back().redirectURI, "http://www.zarv.cn");
    const auto& wx = svc::WeChatApi::shared().authRequests();
    // One request for each of the two WeChat cases in the table, the cancelled one included.
    ASSERT_EQ(wx.size(), 2u);
    EXPECT_EQ(wx[0].scope, "snsapi_userinfo,snsapi_base");
    // The state is 32 lowercase hex digits and differs between requests; that is what lets an
    // answer be matched to the request it belongs to.
    EXPECT_EQ(wx[0].state.size(), 32u);
    EXPECT_EQ(wx[0].state.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(wx[0].state, wx[1].state);

    // An unknown type sends nothing and never answers.
    answers.clear();
    glue()->authWithSNSType(2, ok(), failed());
    runUntilIdle();
    EXPECT_TRUE(answers.empty());
    // Still the two requests from the table.
    EXPECT_EQ(svc::WeChatApi::shared().authRequests().size(), 2u);
}

// Resetting forgets what the authorisations left and the page handed to WeChat.
TEST_F(SNSGlueTest, ResetForgetsWhatTheAuthorisationsLeft) {
    install({"weixin", "mqqapi"});
    // The three sign-ins run one after another, each until idle, so that every kept field holds
    // something before the reset.
    svc::WeiboSDK::shared().setUserID("5829103746");
    glue()->authWithSNSType(3, ok(), failed());
    runUntilIdle();
    svc::QQApiInterface::shared().setAccessToken("qq-tok");
    glue()->authWithSNSType(1, ok(), failed());
    runUntilIdle();
    svc::WeChatApi::shared().setAuthCode("wx-code-1");
    glue()->authWithSNSType(6, ok(), failed());
    runUntilIdle();
    // The test holds the page itself, so an empty wxViewController after the reset comes from the
    // reset and not from the page having been destroyed.
    auto page = std::make_shared<ui::ViewController>();
    glue()->setWxViewController(page);
    // Without these checks the empty values expected after the reset would prove nothing.
    ASSERT_EQ(glue()->sinaUid(), "5829103746");
    ASSERT_GT(glue()->expirein(), 0);
    ASSERT_EQ(glue()->auth_token(), "qq-tok");
    ASSERT_EQ(glue()->wxCode(), "wx-code-1");
    ASSERT_EQ(glue()->wxViewController(), page);

    glue()->resetSavedParams();
    // The type goes back to -1, not to 0.
    EXPECT_EQ(glue()->snsType(), -1);
    EXPECT_EQ(glue()->auth_token(), "");
    EXPECT_EQ(glue()->sinaToken(), "");
    EXPECT_EQ(glue()->sinaUid(), "");
    EXPECT_EQ(glue()->expirein(), 0);
    EXPECT_EQ(glue()->wxCode(), "");
    EXPECT_FALSE(glue()->wxViewController());

    // After a reset the type can be set directly, without a new sign-in.
    glue()->setSnsType(3);
    EXPECT_EQ(glue()->snsType(), 3);
}

TEST_F(SNSGlueTest, AnAnswerIsDeliveredOnceAndOnlyForItsOwnWeChatState) {
    install({"weixin", "mqqapi"});
    // Silent records the request but sends no answer, so every answer in this test is a URL the
    // test opens.
    svc::WeChatApi::shared().setAnswer(VendorAnswer::Silent);
    glue()->authWithSNSType(6, ok(), failed());
    const std::string state = svc::WeChatApi::shared().authRequests().back().state;
    // A successful WeChat answer in which only the state varies, so the state alone decides
    // whether it is accepted.
    auto answer = [&](const std::string& s) {
        return svc::CallbackURL::build(kWeChatScheme, "oauth", {{"errCode", "0"}, {"code", "C1"}, {"state", s}});
    };
    // Another request's state (a forged or stale answer) is not this request's answer.
    EXPECT_TRUE(app().simulateOpenURL(answer("0123456789abcdef0123456789abcdef")));
    // An empty state does not match either. The URL still counts as handled, and the waiting
    // callbacks survive both wrong answers, as the right one shows next.
    EXPECT_TRUE(app().simulateOpenURL(answer("")));
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(app().simulateOpenURL(answer(state)));
    EXPECT_THAT(answers, ElementsAre("ok:授权成功"));
    // The same answer again, or a late failure, reaches nobody.
    app().simulateOpenURL(answer(state));
    app().simulateOpenURL(svc::CallbackURL::build(kWeChatScheme, "sendmsg", {{"errCode", "-1"}}));
    EXPECT_EQ(answers.size(), 1u);
    // The pair is dropped once it has been called, which is why the repeated answer and the late
    // failure found nobody.
    EXPECT_FALSE(glue()->hasPendingCallbacks());

    // QQ: a repeated answer calls nothing either; a later request replaces a pair still waiting.
    svc::QQApiInterface::shared().setAnswer(VendorAnswer::Silent);
    std::vector<std::string> first;
    // This failure callback writes to its own list, so an answer that went to the replaced request
    // would show up in first.
    glue()->authWithSNSType(1, nullptr, [&](const std::string& m) { first.push_back(m); });
    glue()->authWithSNSType(1, ok(), failed());
    const std::string cancel = svc::CallbackURL::build(kQQScheme, "qzapp", {{"result", "cancel"}});
    app().simulateOpenURL(cancel);
    app().simulateOpenURL(cancel);
    EXPECT_TRUE(first.empty());
    // The cancel URL was opened twice but adds one entry; the success before it is left from the
    // WeChat part.
    EXPECT_THAT(answers, ElementsAre("ok:授权成功", "failed:授权取消"));
}

TEST_F(SNSGlueTest, WeChatShareSendsDefaultsAndAThumbnailAndReportsTheAnswer) {
    install({"weixin"});
    // Empty texts and no picture: the glue has to fill in title, description and thumbnail itself.
    glue()->WXShareForTitle("", "", "https://www.zarv.cn/t/1", nullptr, 1, ok(), failed());
    // A reference, so messages sent later in the test show up here without asking again.
    auto& messages = svc::WeChatApi::shared().messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "Zarv分享");
    EXPECT_EQ(messages[0].description, "极尽世间好物,引领品质生活.");
    EXPECT_EQ(messages[0].webpageUrl, "https://www.zarv.cn/t/1");
    EXPECT_EQ(messages[0].scene, 1);
    // share.png stands in for a missing picture. It goes through the same thumbnail function as a
    // caller's picture, so the bytes can be compared exactly.
    const auto expected = VOZedor::shareWXThumbImage(ui::Image::named("share.png"));
    ASSERT_TRUE(expected);
    EXPECT_FALSE(messages[0].thumbData.empty());
    EXPECT_EQ(messages[0].thumbData, *expected);
    runUntilIdle();
    EXPECT_THAT(answers, ElementsAre("ok:分享成功"));

    // The caller's own texts and picture go as they are.
    auto picture = ui::Image::solid(ui::Color::red(), {40, 40});
    glue()->WXShareForTitle("好物", "看看", "https://www.zarv.cn/t/2", picture, 0, ok(), failed());
    EXPECT_EQ(messages.back().title, "好物");
    EXPECT_EQ(messages.back().description, "看看");
    EXPECT_EQ(messages.back().thumbData, *VOZedor::shareWXThumbImage(picture));
    runUntilIdle();

    svc::WeChatApi::shared().setAnswer(VendorAnswer::Cancel);
    glue()->WXShareForTitle("", "", "https://www.zarv.cn/t/3", nullptr, 0, ok(), failed());
    runUntilIdle();
    // A refused request fails at once.
    svc::WeChatApi::shared().setAnswer(VendorAnswer::Refuse);
    // The loop is not run after this call, so the failure must already have been reported when it
    // returns.
    glue()->WXShareForTitle("", "", "https://www.zarv.cn/t/4", nullptr, 0, ok(), failed());
    EXPECT_THAT(answers, ElementsAre("ok:分享成功", "ok:分享成功", "failed:分享失败", "failed:分享失败"));
    // The shares of t/1, t/2 and the cancelled t/3 are recorded; the refused t/4 is not.
    EXPECT_EQ(messages.size(), 3u);
}

TEST_F(SNSGlueTest, QQShareReportsItsSendResultAtOnceAndItsAnswerLater) {
    install({"mqqapi"});
    // A send result that QQ can return at once, with the answers the caller must then get.
    struct Case {
        int code;
        std::vector<std::string> answers;
    };
    // Codes 1 and 7 have no text of their own but still call the failure callback, with an empty
    // message, so the caller is not left waiting. Codes 3, 4 and 5 share one text.
    const Case cases[] = {
        {-1, {"failed:发送失败"}},
        {1, {"failed:"}},
        {2, {"failed:API接口不支持"}},
        {3, {"failed:发送参数错误"}},
        {4, {"failed:发送参数错误"}},
        {5, {"failed:发送参数错误"}},
        {6, {"failed:App未注册"}},
        {7, {"failed:"}},
        {10000, {"failed:空间分享不支持纯文本分享，请使用图文分享"}},
        {10001, {"failed:空间分享不支持纯图片分享，请使用图文分享"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // The result set here stays in force for later sends, so it has to be cleared before the
        // part that lets a share go through.
        svc::QQApiInterface::shared().setSendResult(c.code);
        answers.clear();
        glue()->QQShareForTitle("", "", "https://www.zarv.cn/t/1", nullptr, ok(), failed());
        runUntilIdle();
        // Compared after the loop has gone idle, so a rejected send must not be answered a second
        // time.
        EXPECT_EQ(answers, c.answers);
    }
    // 0: nothing until QQ answers; then its result.
    svc::QQApiInterface::shared().clearSendResult();
    answers.clear();
    glue()->QQShareForTitle("标题", "", "https://www.zarv.cn/t/1", nullptr, ok(), failed());
    EXPECT_TRUE(answers.empty());
    runUntilIdle();
    svc::QQApiInterface::shared().setAnswer(VendorAnswer::Fail);
    glue()->QQShareForTitle("", "", "https://www.zarv.cn/t/1", nullptr, ok(), failed());
    runUntilIdle();
    EXPECT_THAT(answers, ElementsAre("ok:分享成功", "failed:分享失败"));
    // Only the two shares that were let through are recorded; the ten rejected sends are not.
    ASSERT_EQ(svc::QQApiInterface::shared().sentNews().size(), 2u);
    const auto& news = svc::QQApiInterface::shared().sentNews()[0];
    // The title is the caller's, while the empty description and the missing picture are replaced
    // by defaults, each on its own.
    EXPECT_EQ(news.title, "标题");
    EXPECT_EQ(news.description, "极尽世间好物,引领品质生活.");
    EXPECT_FALSE(news.previewImageData.empty());
    // Without a callback a failure is silent.
    svc::QQApiInterface::shared().setSendResult(3);
    // These two calls have no expectation after them: they pass by returning normally with no
    // callback to call.
    glue()->QQShareForTitle("", "", "u", nullptr, nullptr, nullptr);
    glue()->handleSendResult(3, nullptr);
}

// The router hands a URL to the component whose registered scheme it carries, in order; a scheme
// that merely begins like one is not that component's.
TEST_F(SNSGlueTest, RouterDispatchesOnTheRegisteredSchemesOnly) {
    install({"weixin", "mqqapi"});
    // With both vendors silent, the only answers are those that come from the URLs in the table.
    svc::WeiboSDK::shared().setAnswer(VendorAnswer::Silent);
    svc::QQApiInterface::shared().setAnswer(VendorAnswer::Silent);
    // The marketplaces' components turn their return URLs down here: the answer passes through.
    svc::JDKeplerService::shared().setURLAnswer(false);
    svc::TaobaoTradeService::shared().setURLAnswer(false);
    const std::string weiboAnswer = "://response?kind=authorize&statusCode=0&uid=1&access_token=t";
    struct Case {
        std::string url;
        bool handled;
        int64_t pendingType;  // an authorisation waiting for this URL (0: none)
        std::vector<std::string> answers;
    };
    // A URL that no registered scheme claims, such as tencent9, is reported as handled yet reaches
    // no callback. false comes back only when the component that owns the scheme turns the URL
    // down, as with the marketplace ones here.
    const Case cases[] = {
        {std::string(kQQScheme) + "://qzapp?result=cancel", true, 1, {"failed:授权取消"}},
        {"tencent9://qzapp?result=cancel", true, 1, {}},
        {std::string(kWeiboScheme) + weiboAnswer, true, 3, {"ok:授权成功"}},
        {"wbother" + weiboAnswer, true, 3, {}},
        // "safepay" counts only with the Alipay scheme: here it is WeChat's URL, which WeChat
        // does not know.
        {std::string(kWeChatScheme) + "://safepay?errCode=0", false, 0, {}},
        {"velmora://safepay?result=1", true, 0, {}},
        {"velmora://platformapi/auth", true, 0, {}},
        {"wxdeadbeef://oauth?errCode=0", true, 0, {}},
        {"jdd5e80b3a6c1f9274://back", false, 0, {}},
        {"jdx://back", true, 0, {}},
        {"tbopen81726490://back", false, 0, {}},
        {"http://www.zarv.cn/", true, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        answers.clear();
        // A request left unanswered by one row may still be waiting during the next ones, so a URL
        // that wrongly reached it would show up in answers.
        if (c.pendingType) glue()->authWithSNSType(c.pendingType, ok(), failed());
        EXPECT_EQ(app().simulateOpenURL(c.url, "com.example"), c.handled);
        EXPECT_EQ(answers, c.answers);
    }
    // The older entry knows QQ, Weibo and WeChat only.
    EXPECT_TRUE(glue()->handleOpenURL("jdd5e80b3a6c1f9274://back"));
    EXPECT_FALSE(glue()->handleOpenURL(std::string(kWeChatScheme) + "://safepay"));
}

TEST_F(SNSGlueTest, WidgetURLsAreReadWithBoundsAndOnlySafeItems) {
    // type and item are compared only when routes is true; for a refused link they are
    // placeholders.
    struct Case {
        std::string url;
        bool routes;
        int32_t type;
        fnd::Value item;
    };
    // A link is this prefix, a slash, the type, and optionally ":::" and an item.
    const std::string p = QAVSNSUtil::kWidgetURLPrefix;
    // Type 12 may go without an item, while 7 and 5 are refused without one. Type 7 takes only
    // http and https addresses, in either letter case, and type 2 only digits, so 123 passes and
    // 12a does not; type 3 takes any text. In "/12:::1:::ignored" the item ends at the second
    // ":::", which leaves 1.
    const Case cases[] = {
        {p, false, 0, {}},
        {p + "/", true, 0, {}},
        {p + "/12:::2", true, 12, "2"},
        {p + "/12", true, 12, {}},
        {p + "/7:::http://www.zarv.cn/a?b=1", true, 7, "http://www.zarv.cn/a?b=1"},
        {p + "/7:::HTTPS://www.zarv.cn/", true, 7, "HTTPS://www.zarv.cn/"},
        {p + "/7:::javascript:alert(1)", false, 0, {}},
        {p + "/7:::velmora://safepay", false, 0, {}},
        {p + "/7", false, 0, {}},
        {p + "/2:::123", true, 2, "123"},
        {p + "/2:::12a", false, 0, {}},
        {p + "/9:::-5", false, 0, {}},
        {p + "/5", false, 0, {}},
        {p + "/3:::anything", true, 3, "anything"},
        {p + "/12:::1:::ignored", true, 12, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Start values that no row expects, so a link that is followed has to write both outputs.
        // One left untouched would fail the comparison.
        int32_t type = -1;
        fnd::Value item = "unset";
        EXPECT_EQ(QAVSNSUtil::widgetJumpFromURL(c.url, &type, &item), c.routes);
        if (!c.routes) continue;
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(item.toJSON(), c.item.toJSON());
    }

    // Through the app's URL entry: the widget switches the tab; a prefix alone, or another case
    // of it, opens nothing and is still answered.
    EXPECT_TRUE(app().simulateOpenURL(p + "/12:::2"));
    // For type 12 the item is the index of the tab to select.
    EXPECT_EQ(tabBar()->selectedIndex(), 2);
    EXPECT_TRUE(app().simulateOpenURL(p));
    EXPECT_TRUE(app().simulateOpenURL("Velmora://widget_jumpapp/12:::1"));
    // The link with a capital V asked for tab 1, so an index still at 2 shows that it was answered
    // but not followed.
    EXPECT_EQ(tabBar()->selectedIndex(), 2);
    EXPECT_TRUE(app().simulateOpenURL(p + "/12"));
    // Type 12 without an item selects the first tab.
    EXPECT_EQ(tabBar()->selectedIndex(), 0);
}

}  // namespace
}  // namespace zarv::test
