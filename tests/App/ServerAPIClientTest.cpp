#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <regex>

#include "Core/AppEnvironment.h"
#include "Core/CacheManager.h"
#include "Core/DeviceIdentifier.h"
#include "Core/QAVLoginUtil.h"
#include "Core/QAVNetworkUtil.h"
#include "Core/RequestParams.h"
#include "Core/ServerAPIClient.h"
#include "AppTest.h"
#include "Category/SafeAccess.h"
#include "Message/XMPPActionController.h"
#include "foundation/Bundle.h"
#include "foundation/LogCapture.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "ui/ProgressHUD.h"
#include "ui/Window.h"
#include "SeedPhones.h"

namespace zarv::test {
namespace {

using demo::Reply;
using ::testing::ElementsAre;

class ServerAPIClientTest : public AppTest {
protected:
    std::shared_ptr<ServerAPIClient> client() { return AppEnvironment::current().apiClient(); }
    void get(const std::string& path, const fnd::Value& params, Recorder& ok, Recorder& fail,
             const std::string& cacheKey = {}) {
        client()->requestWithURLString(path, cacheKey, RequestParams::paramsWithRequestParams(params, true), ok.block(),
                                       fail.block());
    }
    void waitForCacheWrites() {
        bool done = false;
        CacheManager::afterPendingWrites([&] { done = true; });
        runUntil([&] { return done; });
    }
};

TEST_F(ServerAPIClientTest, CallsWithoutUserShareOneVisitorLoginThenGoOutWithTheNewUid) {
    int loginNotes = 0;
    auto token = fnd::NotificationCenter::defaultCenter().addObserver(kLoginSuccessNotification,
                                                                      [&](const fnd::Notification&) { ++loginNotes; });
    Recorder ok, fail;
    get("home/home101.json", fnd::Value::dict({{"start", 0}}), ok, fail);
    client()->requestWithURLString("user/info.json", RequestParams::paramsWithRequestParams(fnd::Value::dictionary()),
                                   ok.block(), fail.block());
    runUntil([&] { return ok.size() == 2; });

    auto all = sent().requests();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].method, "POST");
    EXPECT_EQ(all[0].path, "login/visitorLogin.json");
    EXPECT_EQ(all[0].param("device"), DeviceIdentifier::identifier());
    EXPECT_EQ(all[0].param("pname"), "zarv");
    EXPECT_FALSE(all[0].hasParam("uid"));
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(all[i].param("uid"), "100086");
        EXPECT_EQ(all[i].header("token"), "demo-visitor-4f1c9a7e2b");
    }
    EXPECT_EQ(loginNotes, 1);
    EXPECT_TRUE(fail.calls.empty());
    EXPECT_TRUE(fnd::UserDefaults::standard()->boolForKey("Products_Online"));
    // The token lives in the keychain, not in the defaults file.
    EXPECT_EQ(QAVLoginUtil::selfToken(), "demo-visitor-4f1c9a7e2b");
    EXPECT_TRUE(fnd::UserDefaults::standard()->objectForKey("selftoken").isNil());
    EXPECT_FALSE(QAVLoginUtil::checkLoginStateOnly());
}

TEST_F(ServerAPIClientTest, VisitorLoginCarriesATokenOnlyForAStoredUser) {
    // The keychain outlives the app's files: a token may be there without the user it was for.
    QAVLoginUtil::setSelfToken("token-of-an-earlier-install");
    Recorder ok, fail;
    get("home/home101.json", fnd::Value::dictionary(), ok, fail);
    runUntil([&] { return ok.size() == 1; });
    auto all = server.requests();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].path, "login/visitorLogin.json");
    EXPECT_FALSE(all[0].hasHeader("token")) << all[0].header("token");
    EXPECT_EQ(all[1].header("token"), "demo-visitor-4f1c9a7e2b");

    // With the user stored, a visitor login the app asks for goes with the user's token.
    AppEnvironment::current().network()->visitorLoginSuccess(ok.block(), fail.block());
    runUntil([&] { return ok.size() == 2; });
    EXPECT_EQ(server.lastRequest("login/visitorLogin.json")->header("token"), "demo-visitor-4f1c9a7e2b");
}

TEST_F(ServerAPIClientTest, HugeUserIdOfALoginReplyReadsAsTheLargestId) {
    for (const char* uid : {"1e300", "1234567890123456789012345678901234"}) {
        SCOPED_TRACE(uid);
        fnd::UserDefaults::standard()->removeObjectForKey("selfuid");
        server.clearRequests();
        server.replyOnce("login/visitorLogin.json",
                         Reply::envelopeText(200, "", std::string(R"({"token": "t", "user": {"uid": )") + uid + "}}"));
        Recorder ok, fail;
        client()->requestWithURLString("user/info.json", RequestParams::paramsWithRequestParams(fnd::Value::dictionary()),
                                       ok.block(), fail.block());
        runUntil([&] { return ok.size() + fail.size() == 1; });
        EXPECT_EQ(QAVLoginUtil::selfUid(), INT64_MAX);
        ASSERT_TRUE(server.lastRequest("user/info.json"));
        EXPECT_EQ(server.lastRequest("user/info.json")->param("uid"), "9223372036854775807");
    }
}

TEST_F(ServerAPIClientTest, VisitorLoginWithoutUserIdFailsTheHeldCallsOnce) {
    server.reply("login/visitorLogin.json", Reply::envelope(200, "", {{"token", "t"}}));
    Recorder ok, fail, ok2, fail2;
    get("home/home101.json", fnd::Value::dictionary(), ok, fail);
    get("topic/list.json", fnd::Value::dictionary(), ok2, fail2);
    runUntil([&] { return fail.size() == 1 && fail2.size() == 1; });
    runUntilIdle();
    EXPECT_EQ(fail.calls[0].code, -998);
    EXPECT_EQ(fail.calls[0].message, "服务器数据类型错误");
    EXPECT_EQ(sent().count(), 1u);
    EXPECT_TRUE(ok.calls.empty());
}

TEST_F(ServerAPIClientTest, FailedVisitorLoginReachesEveryHeldCall) {
    server.reply("login/visitorLogin.json", Reply::httpError(503));
    Recorder ok, fail;
    get("home/home101.json", fnd::Value::dictionary(), ok, fail);
    get("home/home101.json", fnd::Value::dictionary(), ok, fail);
    runUntil([&] { return fail.size() == 2; });
    EXPECT_THAT(fail.codes(), ElementsAre(-999, -999));
    EXPECT_EQ(sent().count(), 1u);
    EXPECT_THAT(newOverlayTexts(), ElementsAre("网络连接失败"));
}

struct EnvelopeCase {
    const char* name;
    std::function<Reply()> reply;
    bool success;
    int64_t code;
    std::string message;
    std::vector<std::string> overlays;
    bool signedOut = false;
};

TEST_F(ServerAPIClientTest, EnvelopeStatusesReachTheRightCallbackWithTheRightOverlay) {
    const std::vector<EnvelopeCase> cases = {
        {"200", [] { return Reply::envelope(200, "好的", {{"a", 1}}); }, true, 200, "好的", {}},
        {"201", [] { return Reply::envelope(201, "m", {{"a", 1}}); }, true, 201, "m", {}},
        {"202", [] { return Reply::envelope(202, "m", {{"a", 1}}); }, true, 202, "m", {}},
        {"403", [] { return Reply::envelope(403, "m", {{"a", 1}}); }, true, 403, "m", {}},
        {"401", [] { return Reply::envelope(401, "登录过期"); }, false, 401, "验证失败,请重新登录", {"验证失败,请重新登录"}, true},
        {"405", [] { return Reply::envelope(405, "不可以"); }, false, 405, "不可以", {}},
        {"500 in envelope", [] { return Reply::envelope(500, "服务器开小差了"); }, false, 500, "服务器开小差了", {"服务器开小差了"}},
        {"502", [] { return Reply::envelope(502, "重启中"); }, false, 502, "重启中", {"重启中"}},
        {"empty body", [] { return Reply::raw(""); }, false, -997, "服务器无数据", {"网络连接失败"}},
        {"not json", [] { return Reply::raw("<html>"); }, false, -997, "服务器无数据", {"网络连接失败"}},
        {"json array", [] { return Reply::json(nlohmann::json::array()); }, false, -998, "服务器数据类型错误", {"网络连接失败"}},
        {"nested too deeply",
         [] { return Reply::raw(std::string(200000, '[') + std::string(200000, ']')); }, false, -997, "服务器无数据",
         {"网络连接失败"}},
        {"http 500", [] { return Reply::httpError(500, R"({"status":200})"); }, false, -999, "网络连接失败", {"网络连接失败"}},
        {"dropped", [] { return Reply::closeConnection(); }, false, -999, "网络连接失败", {"网络连接失败"}},
    };
    // Counted by the notification: after a sign-out the chat channel restarts, and its launch
    // request may sign a visitor in before the check.
    int signOuts = 0;
    auto signOut = fnd::NotificationCenter::defaultCenter().addObserver(QAVLoginOutNotification,
                                                                        [&](const fnd::Notification&) { ++signOuts; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storeUser(7);
        signOuts = 0;
        server.reply("topic/info.json", c.reply());
        Recorder ok, fail;
        fnd::LogCapture console;
        client()->requestWithURLString("topic/info.json", RequestParams::paramsWithRequestParams(fnd::Value::dictionary()),
                                       ok.block(), fail.block());
        runUntil([&] { return ok.size() + fail.size() == 1; });
        // The server's silent refusal leaves its mark on the console only.
        EXPECT_EQ(console.contains("男士止步"), c.code == 405);
        auto& got = c.success ? ok : fail;
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got.calls[0].code, c.code);
        EXPECT_EQ(got.calls[0].message, c.message);
        if (c.success) {
            EXPECT_EQ(intValueForKey(got.calls[0].data, "a"), 1);
        }
        if (c.code == -999) {
            EXPECT_TRUE(got.calls[0].data.isDictionary());
        }
        EXPECT_EQ(newOverlayTexts(), c.overlays);
        EXPECT_EQ(signOuts > 0, c.signedOut);
    }
}

TEST_F(ServerAPIClientTest, WithoutFailedCallback401SignsOutSilentlyButTransportFailureStillShowsTheOverlay) {
    storeUser(7);
    int signOuts = 0;
    auto token = fnd::NotificationCenter::defaultCenter().addObserver(QAVLoginOutNotification, [&](const fnd::Notification&) {
        ++signOuts;
        EXPECT_EQ(QAVLoginUtil::selfUid(), 7);  // observers run while the keys are still stored
    });
    ASSERT_EQ(client()->token(), "tok-7");
    // The chat channel signs a visitor in after a sign-out; held, so that the test reads the
    // signed-out state however fast the server answers.
    server.hold("login/visitorLogin.json");
    server.replyOnce("topic/info.json", Reply::envelope(401, "x"));
    client()->requestWithURLString("topic/info.json", RequestParams::paramsWithRequestParams(fnd::Value::dictionary()),
                                   nullptr, nullptr);
    runUntil([&] { return signOuts == 1; });
    EXPECT_EQ(QAVLoginUtil::selfUid(), 0);
    EXPECT_EQ(QAVLoginUtil::selfToken(), "");
    EXPECT_EQ(client()->token(), "");  // the old token leaves with the user
    EXPECT_GE(AppEnvironment::current().chat()->changeUserCount(), 1);
    EXPECT_TRUE(newOverlayTexts().empty());
    server.release("login/visitorLogin.json");

    storeUser(7);
    server.replyOnce("topic/info.json", Reply::httpError(404));
    client()->requestWithURLString("topic/info.json", RequestParams::paramsWithRequestParams(fnd::Value::dictionary()),
                                   nullptr, nullptr);
    runUntil([&] { return !window()->subviews().empty() && !newOverlayTexts().empty(); });
}

TEST_F(ServerAPIClientTest, CallerUidAndPnameAreSentUnchanged) {
    storeUser(7);
    Recorder ok, fail;
    client()->requestWithURLString("user/info.json",
                                   RequestParams::paramsWithRequestParams(fnd::Value::dict({{"uid", 99}, {"pname", "other"}})),
                                   ok.block(), fail.block());
    runUntil([&] { return ok.size() == 1; });
    auto r = server.lastRequest("user/info.json");
    EXPECT_EQ(r->param("uid"), "99");
    EXPECT_EQ(r->param("pname"), "other");
}

TEST_F(ServerAPIClientTest, FirstPageIsAnsweredFromTheCacheOfItsOwnRequestAndUserOnly) {
    storeUser(7);
    server.reply("topic/list.json", Reply::envelope(200, "", {{"list", {1, 2}}}));
    Recorder ok, fail;
    get("topic/list.json", fnd::Value::dict({{"tid", 5}}), ok, fail, "5");
    runUntil([&] { return ok.size() == 1; });
    ok.calls[0].data.set("list", "changed by the page");  // the cache keeps what the server sent
    waitForCacheWrites();

    Recorder ok2, fail2;
    get("topic/list.json", fnd::Value::dict({{"tid", 5}, {"start", "0"}}), ok2, fail2, "5");
    // Never inside the call (the caller may not be ready for it yet), but on the next turn,
    // ahead of the server's answer.
    EXPECT_TRUE(ok2.calls.empty());
    runUntil([&] { return ok2.size() >= 1; });
    EXPECT_EQ(ok2.calls[0].code, 1000);
    EXPECT_EQ(ok2.calls[0].message, "缓存读取成功");
    EXPECT_EQ(safeObjectForKey(ok2.calls[0].data, "list").size(), 2u);
    runUntil([&] { return ok2.size() == 2; });
    EXPECT_EQ(ok2.calls[1].code, 200);

    struct Other {
        const char* name;
        int64_t uid;
        fnd::Value params;
        std::string cacheKey;
    };
    const std::vector<Other> others = {
        {"another user", 8, fnd::Value::dict({{"tid", 5}}), "5"},
        {"another parameter", 7, fnd::Value::dict({{"tid", 6}}), "5"},
        {"another cache key", 7, fnd::Value::dict({{"tid", 5}}), "6"},
        {"a later page", 7, fnd::Value::dict({{"tid", 5}, {"start", 20}}), "5"},
    };
    for (const auto& o : others) {
        SCOPED_TRACE(o.name);
        storeUser(o.uid);
        Recorder ok3, fail3;
        get("topic/list.json", o.params, ok3, fail3, o.cacheKey);
        EXPECT_TRUE(ok3.calls.empty());
        runUntil([&] { return ok3.size() == 1; });
        EXPECT_EQ(ok3.calls[0].code, 200);
    }
    waitForCacheWrites();
    // Cache files are named by a hash only; the later page and POSTs wrote nothing.
    size_t files = 0;
    for (auto& e : std::filesystem::directory_iterator(CacheManager::jsonCacheFolder())) {
        EXPECT_TRUE(std::regex_match(e.path().filename().string(), std::regex("[0-9a-f]{40}")));
        ++files;
    }
    EXPECT_EQ(files, 4u);
}

TEST_F(ServerAPIClientTest, UploadPathsAreNotCached) {
    storeUser(7);
    server.reply("apiv2/allinone.json", Reply::envelope(200, "", {{"mid", 1}}));
    for (int i = 0; i < 2; ++i) {
        Recorder ok, fail;
        get("apiv2/allinone.json", fnd::Value::dictionary(), ok, fail);
        runUntil([&] { return ok.size() == 1; });
        waitForCacheWrites();
        EXPECT_THAT(ok.codes(), ElementsAre(200));
    }
}

TEST_F(ServerAPIClientTest, OverlayTextsOfSystemErrors) {
    ServerAPIClient::showProgress("未能找到使用指定主机名的服务器。");
    EXPECT_THAT(newOverlayTexts(), ElementsAre("网络不畅,请更换网络重试"));
    ServerAPIClient::showProgress("似乎已断开与互联网的连接。");
    auto hud = ui::ProgressHUD::HUDForView(window());
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->labelText(), "似乎已断开与互联网的连接!\n请查看'设置'中是否开启了'" +
                                    fnd::Bundle::main().bundleName() + "'的网络权限");
    advance(2900ms);
    EXPECT_TRUE(hud->isShowing());
    advance(500ms);
    EXPECT_FALSE(hud->isShowing());
}

TEST_F(ServerAPIClientTest, PostLogHidesSecretValuesAndTheTokenHeader) {
    writeVersionPlist(fnd::Value::dict({{"isTestVersion", 1}}));
    storeUser(7, "secret-token-value");
    fnd::LogCapture log;
    Recorder ok, fail;
    client()->requestWithURLString(
        "login/phoneLogin.json",
        RequestParams::paramsWithRequestParams(fnd::Value::dict({{"mobile", kXiaomanMobile}, {"code", "8642"}, {"nick", "小明"}})),
        ok.block(), fail.block());
    client()->requestWithURLString("user/check.json",
                                   RequestParams::paramsWithRequestParams(fnd::Value::dict({{"email", "a@b.cn"}}), true),
                                   ok.block(), fail.block());
    runUntil([&] { return ok.size() + fail.size() == 2; });
    EXPECT_TRUE(log.contains("显示POST参数:"));
    EXPECT_TRUE(log.contains("mobile=***"));
    EXPECT_TRUE(log.contains("code=***"));
    EXPECT_TRUE(log.contains("request: "));
    for (const char* secret : {kXiaomanMobile, "8642", "secret-token-value", "a@b.cn", "a%40b.cn"})
        EXPECT_FALSE(log.contains(secret)) << secret;
    EXPECT_EQ(server.lastRequest("login/phoneLogin.json")->param("mobile"), kXiaomanMobile);
}

}  // namespace
}  // namespace zarv::test
