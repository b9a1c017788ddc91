/*
 * Calls the network facade of the current AppEnvironment against a demo server and checks both
 * ends of each call: the parameters that reached the server, and the codes, alerts, user defaults
 * or notifications that came out in the app. A test first sets the replies, then makes the call,
 * then pumps with runUntil until a Recorder, an alert or a request count shows that the answer is
 * in. Replies have to be set before the call they answer, and a changed reply must wait until
 * earlier requests are answered. Timed behaviour is driven with advance(), so intervals are
 * checked to the second.
 */
#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <nlohmann/json.hpp>

#include <algorithm>

#include "Core/AppEnvironment.h"
#include "App/AppDelegate.h"
#include "Core/QAVLoginUtil.h"
#include "Core/QAVNetworkUtil.h"
#include "Core/ServerAPIClient.h"
#include "AppTest.h"
#include "Category/SafeAccess.h"
#include "Message/MessageInfoOperation.h"
#include "Core/QAVSNSUtil.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "ui/AlertView.h"
#include "ui/Application.h"

namespace zarv::test {
namespace {

using demo::Reply;
using ::testing::ElementsAre;

class FacadeTest : public AppTest {
protected:
    // Looked up on each use, so the tests keep no facade of their own across a server switch.
    std::shared_ptr<QAVNetworkUtil> facade() { return AppEnvironment::current().network(); }
    // The last visible alert counts as the top one. Null means that no alert is up, which the
    // update test uses both as a wait condition and as an expected result.
    std::shared_ptr<ui::AlertView> topAlert() {
        auto alerts = ui::AlertView::visibleAlerts();
        return alerts.empty() ? nullptr : alerts.back();
    }
    // Titles come in index order, so a position in the list is also the index to pass to
    // userClickButton.
    std::vector<std::string> buttons(const std::shared_ptr<ui::AlertView>& a) {
        std::vector<std::string> out;
        for (int64_t i = 0; i < a->numberOfButtons(); ++i) out.push_back(a->buttonTitleAtIndex(i));
        return out;
    }
    // Requests the app sent to that server.
    size_t sentTo(const demo::DemoServer& to) {
        // The record covers requests to more than one server, so tests that run two of them must
        // filter by base URL to tell where a call went.
        auto all = sent().requests();
        return static_cast<size_t>(std::count_if(all.begin(), all.end(), [&](auto& r) { return r.isTo(to.baseUrl()); }));
    }
    // QQ and WeChat are installed and answer through the app's URL entry; QQ gives this token.
    void authoriseWith(const std::string& qqToken) {
        auto& app = ui::Application::shared();
        app.setDelegate(std::make_shared<AppDelegate>());
        app.installApp("mqqapi");
        app.installApp("weixin");
        svc::QQApiInterface::shared().setAccessToken(qqToken);
    }
};

// The number of bind requests is the measure throughout: 1 after the first call, 2 after the
// second, 3 when the retry fires, 4 when the next retry is accepted, and still 4 a minute later.
TEST_F(FacadeTest, PushBindingRetriesEvery15SecondsUntilTheServerAccepts) {
    const std::string bind = "user/bindPushInfo.json";
    storeUser(7);
    EXPECT_FALSE(facade()->bindDeviceTokenSuccess(nullptr, nullptr)) << "no chat-server id yet";
    // This id, not user 7, is what goes out as "userid". While it was absent the call above
    // returned false.
    fnd::UserDefaults::standard()->setInteger(100086, "kXMPPStreamSeverID");
    server.reply(bind, Reply::envelope(500, "绑定失败"));

    EXPECT_TRUE(facade()->bindDeviceTokenSuccess(nullptr, nullptr));
    runUntil([&] { return facade()->hasPendingBindRetry(); });
    ASSERT_EQ(sentCount(bind), 1u);
    auto first = lastSent(bind);
    // No device token is stored yet, and the parameter equals the stored user's id, 7.
    EXPECT_EQ(first->param("devicetoken"), "7");
    EXPECT_EQ(first->param("userid"), "100086");
    EXPECT_EQ(first->param("appid"), "1");
    EXPECT_EQ(first->param("channel"), "21");
    EXPECT_EQ(first->param("pname"), "zarv");

    // A second binding while a retry waits starts no second chain.
    fnd::UserDefaults::standard()->setObject("abcdef", "devicetoken");
    facade()->bindDeviceTokenSuccess(nullptr, nullptr);
    EXPECT_EQ(sentCount(bind), 2u);
    runUntil([&] { return sent().unanswered() == 0; });
    // 14 seconds and then 1 more pin the interval from both sides: still 2 requests at 14, the
    // third at 15. Just one goes out, although two bindings have failed by then.
    advance(std::chrono::seconds(14));
    EXPECT_EQ(sentCount(bind), 2u);
    advance(std::chrono::seconds(1));
    EXPECT_EQ(sentCount(bind), 3u);
    // The token was stored after the first failure, so the retry is not a replay of the first
    // request's parameters.
    EXPECT_EQ(lastSent(bind)->param("devicetoken"), "abcdef");
    // The third request must have got its 500 before the reply changes below. Otherwise it could
    // be answered with 202 and the chain would end one step early.
    runUntil([&] { return sent().unanswered() == 0 && facade()->hasPendingBindRetry(); });

    // 202 ends the chain as an acceptance, even with an empty message.
    server.reply(bind, Reply::envelope(202, ""));
    advance(std::chrono::seconds(15));
    EXPECT_EQ(sentCount(bind), 4u);
    runUntil([&] { return sent().unanswered() == 0 && !facade()->hasPendingBindRetry(); });
    // Four more intervals, so a retry that was still alive would raise the count.
    advance(std::chrono::seconds(60));
    EXPECT_EQ(sentCount(bind), 4u);
}

TEST_F(FacadeTest, PushBindingRetriesStopWhenTheUserIsGone) {
    const std::string bind = "user/bindPushInfo.json";
    storeUser(7);
    fnd::UserDefaults::standard()->setInteger(1, "kXMPPStreamSeverID");
    server.reply(bind, Reply::envelope(500, "x"));
    facade()->bindDeviceTokenSuccess(nullptr, nullptr);
    runUntil([&] { return facade()->hasPendingBindRetry(); });
    // With the user still there the retry goes out, and a check that nothing more was sent fails.
    advance(std::chrono::seconds(15));
    // EXPECT_NONFATAL_FAILURE passes only if the inner check fails with a message that contains
    // this text. It proves that the closing check of this test is able to notice a retry.
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(sentCount(bind), 1u), "Which is: 2");
    runUntil([&] { return sent().unanswered() == 0 && facade()->hasPendingBindRetry(); });

    // The wait above made sure that a retry is pending, so the user disappears under a live chain.
    // The following 60 seconds would have held four retries.
    fnd::UserDefaults::standard()->removeObjectForKey("selfuid");
    advance(std::chrono::seconds(60));
    EXPECT_EQ(sentCount(bind), 2u);
}

// Status 0 goes to the success block, while 2 and 3 show an alert instead: two buttons when the
// update is optional, one when it is forced. Tapping the update button opens https and store
// links, and any refused link of a forced update leads to an error alert.
TEST_F(FacadeTest, UpdateCheckAlerts) {
    storeUser(7);
    ui::Application::shared().installApp("itms-apps");
    struct Case {
        const char* name;
        int status;
        std::string iurl;
        std::vector<std::string> buttons;  // empty: no alert
        int tap;                           // button to tap
        bool opens;
    };
    const std::vector<Case> cases = {
        {"status 0 reaches success", 0, "https://apps.example.cn/zarv", {}, -1, false},
        {"optional, cancelled", 2, "https://apps.example.cn/zarv", {"取消", "马上更新"}, 0, false},
        {"optional, accepted", 2, "https://apps.example.cn/zarv", {"取消", "马上更新"}, 1, true},
        {"forced, store scheme", 3, "itms-apps://itunes.apple.com/cn/app/id1", {"马上更新"}, 0, true},
        {"forced, unsafe link", 3, "javascript:alert(1)", {"马上更新"}, 0, false},
        {"forced, plain http", 3, "http://apps.example.cn/zarv", {"马上更新"}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A forced case with a refused link leaves its error alert up. It would end the wait below
        // too early and be taken for the alert of the next case.
        for (auto& a : ui::AlertView::visibleAlerts()) a->dismissWithClickedButtonIndex(0, false);
        // The list of opened links grows over the cases, so each one compares with its own
        // starting size.
        size_t openedBefore = ui::Application::shared().openedURLs().size();
        server.reply("versionupdateinfo.json",
                     Reply::envelope(200, "有新版本", {{"status", c.status}, {"updatedesc", "修复了一些问题"}, {"iurl", c.iurl}}));
        Recorder ok, fail;
        facade()->versionUpdateInfoNotUpDateSuccess(ok.block(), fail.block());
        // Either outcome ends the wait, as a case gives a success or an alert but not both.
        runUntil([&] { return ok.size() == 1 || topAlert() != nullptr; });
        EXPECT_EQ(server.lastRequest("versionupdateinfo.json")->param("version"), "zarv");
        // The link is kept for every status, including 0, where no alert offers it.
        EXPECT_EQ(facade()->iurl(), c.iurl);
        if (c.buttons.empty()) {
            // The block receives 0, as in the reply's status, not the envelope's 200.
            EXPECT_THAT(ok.codes(), ElementsAre(0));
            EXPECT_EQ(topAlert(), nullptr);
            continue;
        }
        EXPECT_TRUE(ok.calls.empty());
        auto alert = topAlert();
        EXPECT_EQ(alert->title(), "更新提示");
        EXPECT_EQ(alert->message(), "修复了一些问题");
        EXPECT_EQ(buttons(alert), c.buttons);
        alert->userClickButton(c.tap);
        auto& opened = ui::Application::shared().openedURLs();
        EXPECT_EQ(opened.size() > openedBefore, c.opens);
        if (c.opens) {
            EXPECT_EQ(opened.back().url, c.iurl);
        }
        if (!c.opens && c.status == 3) {
            // The error alert leads back to the store step, so it comes again after every tap.
            for (int i = 0; i < 2; ++i) {
                auto err = topAlert();
                ASSERT_TRUE(err);
                EXPECT_EQ(err->title(), "错误");
                EXPECT_EQ(err->message(), "链接错误,请自行打开AppStore进行更新");
                EXPECT_EQ(buttons(err), std::vector<std::string>{"确定"});
                err->userClickButton(0);
            }
            // Tapping through the error alert twice has opened nothing: the size is what it was
            // before the case began.
            EXPECT_EQ(ui::Application::shared().openedURLs().size(), openedBefore);
        }
        // Cancelling an optional update ends there, without the error alert.
        if (c.status == 2 && c.tap == 0) {
            EXPECT_EQ(topAlert(), nullptr);
        }
    }
}

// The prefix follows the channel: 1 gives "qq_", 3 gives "wb_", 7 gives "wx_" and 5 none. An id
// that already has its prefix is left alone, so "wx_12" on channel 6 does not become "wx_wx_12",
// and an empty id sends the bare prefix.
TEST_F(FacadeTest, ShareReportPrefixesTheChannel) {
    storeUser(7);
    fnd::UserDefaults::standard()->setInteger(1, "hassina");
    server.reply("share/info.json", Reply::envelope(200, ""));
    struct Case {
        int64_t channel;
        std::string functionId;
        std::string c;
    };
    for (const auto& k : std::vector<Case>{{6, "wx_12", "wx_12"}, {7, "12", "wx_12"}, {1, "", "qq_"}, {5, "12", "12"}, {3, "9", "wb_9"}}) {
        Recorder ok, fail;
        facade()->shareInfoForChannel(k.channel, k.functionId, ok.block(), fail.block());
        runUntil([&] { return ok.size() == 1; });
        EXPECT_EQ(server.lastRequest("share/info.json")->param("c"), k.c) << k.channel;
    }
}

// One call by the user runs a whole chain: the share is refused with 411, Weibo authorises, the
// account is bound with the uid and token it gave, and the share goes out again. The caller's
// success block is called once, at the end.
TEST_F(FacadeTest, WeiboShareWithoutBoundAccountAuthorisesBindsThenShares) {
    storeUser(7);
    authoriseWith("qq-token");
    svc::WeiboSDK::shared().setUserID("55");
    svc::WeiboSDK::shared().setAccessToken("wb-token");
    // The first share uses up this single reply, so the repeat after binding gets the standing
    // 200.
    server.replyOnce("share/info.json", Reply::envelope(411, "需要微博账号"));
    server.reply("share/info.json", Reply::envelope(200, "分享成功"));
    Recorder ok, fail;
    facade()->shareInfoForChannel(3, "7", ok.block(), fail.block());
    runUntil([&] { return ok.size() == 1; });
    auto shares = sent().requestsFor("share/info.json");
    ASSERT_EQ(shares.size(), 2u);
    EXPECT_EQ(shares[0].param("c"), "wb_7");
    // The repeat carries the same value as the first share; the prefix is not added again to make
    // "wb_wb_7".
    EXPECT_EQ(shares[1].param("c"), "wb_7");
    EXPECT_EQ(sentCount("bind/sinaBind.json"), 2u);
    EXPECT_EQ(lastSent("bind/sinaBind.json")->param("sinaUid"), "55");
    EXPECT_EQ(lastSent("bind/sinaBind.json")->param("sinaToken"), "wb-token");
    EXPECT_EQ(fnd::UserDefaults::standard()->integerForKey("hassina"), 1);
    // The 411 shows the server's text like any other status; the share shows its success.
    EXPECT_THAT(newOverlayTexts(), ElementsAre("需要微博账号", "分享成功"));
}

// Type 2 sends neither circle nor topic, even with commId 5 given. With type 1 a zero id counts as
// none: {0, 3} sends just "tid" and {5, 0} just "commid".
TEST_F(FacadeTest, HookToggleSendsCircleOnlyWhenHookingAndPostsTheChange) {
    storeUser(7);
    server.reply("article/attention.json", Reply::envelope(200, ""));
    std::vector<fnd::Value> changes;
    auto token = fnd::NotificationCenter::defaultCenter().addObserver(
        kAttentionArticleidNotification, [&](const fnd::Notification& n) { changes.push_back(n.object); });
    struct Case {
        int32_t type;
        int64_t commId, topicId;
        bool hasCommid, hasTid;
    };
    for (const auto& k : std::vector<Case>{{2, 5, 0, false, false}, {1, 0, 3, false, true}, {1, 5, 0, true, false}}) {
        Recorder ok, fail;
        facade()->attentionArticleid(42, k.type, k.commId, k.topicId, ok.block(), fail.block());
        runUntil([&] { return ok.size() == 1; });
        auto r = server.lastRequest("article/attention.json");
        EXPECT_EQ(r->param("articleid"), "42");
        EXPECT_EQ(r->hasParam("commid"), k.hasCommid);
        EXPECT_EQ(r->hasParam("tid"), k.hasTid);
        // Read as soon as success has been seen, so the notification must have been posted by
        // then. It carries the type as "state" together with the article's id.
        EXPECT_EQ(intValueForKey(changes.back(), "state"), k.type);
        EXPECT_EQ(longlongForKey(changes.back(), "articleid"), 42);
    }
}

TEST_F(FacadeTest, SocialLoginStoresTheUserAndANonDictionaryReplyFails) {
    // A different user is stored first, so reading 31 below shows that signing in replaced it.
    storeUser(100086);
    authoriseWith("qq-token");
    server.reply("login/qqLogin.json",
                 Reply::envelope(200, "", {{"token", "real-token"}, {"user", {{"uid", 31}, {"nick", "小红"}, {"gender", 2}}}}));
    server.addSession("real-token", 31);  // the token the sign-in gives is the server's own
    Recorder ok, fail;
    facade()->loginWithType(1, ok.block(), fail.block());
    runUntil([&] { return ok.size() == 1; });
    EXPECT_EQ(server.lastRequest("login/qqLogin.json")->param("oauth_token"), "qq-token");
    EXPECT_EQ(QAVLoginUtil::selfUid(), 31);
    EXPECT_TRUE(QAVLoginUtil::checkLoginStateOnly());
    EXPECT_EQ(facade()->sharedClient()->token(), "real-token");
    EXPECT_EQ(fnd::UserDefaults::standard()->integerForKey("selfgender"), 2);
    // Signing in also sets off one run of this operation. It is waited for, as it need not be done
    // when the success block is called.
    runUntil([&] { return MessageInfoOperation::runCount() == 1; });

    // The envelope says 200 but its data is a list, so the failure comes from the shape check,
    // with -998 instead of a server code.
    server.reply("login/qqLogin.json", Reply::envelope(200, "", {1, 2}));
    Recorder ok2, fail2;
    facade()->loginWithType(1, ok2.block(), fail2.block());
    runUntil([&] { return fail2.size() == 1; });
    EXPECT_EQ(fail2.calls[0].code, -998);
    EXPECT_EQ(fail2.calls[0].message, "服务器数据类型错误");
    // The failed sign-in leaves the earlier user in place.
    EXPECT_EQ(QAVLoginUtil::selfUid(), 31);

    svc::WeChatApi::shared().setAnswer(svc::VendorAnswer::Fail);  // the authorisation fails
    Recorder ok3, fail3;
    facade()->loginWithType(6, ok3.block(), fail3.block());
    runUntil([&] { return fail3.size() == 1; });
    EXPECT_EQ(fail3.calls[0].code, -1000);
}

// The new client must take over the token of the old one, and the launch info from the new server
// must reach the user defaults, where serverid and ip are stored under the two stream keys.
TEST_F(FacadeTest, ServerSwitchSendsLaterCallsToTheNewServerWithTheToken) {
    storeUser(7, "tok-switch");
    demo::DemoServer other;
    other.start();
    other.reply("user/info.json", Reply::envelope(200, "", {{"r", 0}, {"xmpp", {{"serverid", 9}, {"ip", "10.0.0.1"}}}}));
    facade()->changeClientNewSeverPatch(other.baseUrl());
    Recorder ok, fail;
    facade()->getLaunchInfoSuccess(ok.block(), fail.block());
    runUntil([&] { return ok.size() == 1; });
    auto r = other.lastRequest("user/info.json");
    EXPECT_EQ(r->header("token"), "tok-switch");
    EXPECT_EQ(r->param("width"), "375");
    EXPECT_EQ(sentTo(server), 0u);
    EXPECT_EQ(fnd::UserDefaults::standard()->integerForKey("kXMPPStreamSeverID"), 9);
    EXPECT_EQ(fnd::UserDefaults::standard()->stringForKey("kXMPPStreamHostName"), "10.0.0.1");
    EXPECT_FALSE(fnd::UserDefaults::standard()->boolForKey("Products_Online"));
    other.stop();
}

TEST_F(FacadeTest, CallsInFlightAreAnsweredAfterASecondServerSwitch) {
    demo::DemoServer first{demo::DemoServer::Options{demo::DemoServer::defaultDataDir()}}, second;
    first.start();
    second.start();
    first.reply("user/info.json", Reply::envelope(200, "", {{"r", 1}}));
    // No user yet: the call waits for the first server's visitor login.
    facade()->changeClientNewSeverPatch(first.baseUrl());
    Recorder ok, fail;
    facade()->getLaunchInfoSuccess(ok.block(), fail.block());
    // The loop has not run since the call was made, so the visitor login and the call waiting for
    // it both still belong to the first server.
    facade()->changeClientNewSeverPatch(second.baseUrl());
    // Counting both blocks lets a failed call end the wait too; the check of the codes then tells
    // which one came.
    runUntil([&] { return ok.size() + fail.size() == 1; });
    EXPECT_THAT(ok.codes(), ElementsAre(200));
    EXPECT_EQ(first.lastRequest("user/info.json")->header("token"), "demo-visitor-4f1c9a7e2b");
    // Neither the login nor the waiting call moved to the new server.
    EXPECT_EQ(sentTo(second), 0u);
    first.stop();
    second.stop();
}

}  // namespace
}  // namespace zarv::test
