#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "DemoClient.h"
#include "DemoServer.h"
#include "SeedPhones.h"
#include "ZarvTest.h"
#include "services/VendorCredential.h"

namespace {

using demo::DemoServer;
using namespace demo::test;
using zarv::test::kNewcomerMobile;
using zarv::test::kOtherNewcomerMobile;
using zarv::test::kXiaolinMobile;
using zarv::test::kXiaomanMobile;
using json = nlohmann::json;
using svc::Vendor;
using svc::VendorCredential;

// The demo server on its seed, on a clock the test moves, with the sessions written for the chat
// server; requests go out as the signed-out app sends them (no token).
class SignInTest : public zarv::test::ZarvTest {
protected:
    void SetUp() override {
        ZarvTest::SetUp();
        DemoServer::Options options{DemoServer::defaultDataDir()};
        options.clock = [this] { return std::chrono::system_clock::time_point(std::chrono::milliseconds(nowMs_.load())); };
        options.sessionsFile = tempDir() / "sessions";
        server_ = std::make_unique<DemoServer>(options);
        server_->start();
    }
    void TearDown() override {
        server_.reset();
        ZarvTest::TearDown();
    }
    void passTime(std::chrono::milliseconds d) { nowMs_ += d.count(); }

    // The answer to a call with the token given (none: signed out).
    json call(Query query, const std::string& token = {}) {
        query.uid = 0;
        query.token = token;
        return send(*server_, query);
    }
    // Asks for a code for the number, and reads it where the phone would: the text message the
    // server sent it.
    std::string askCode(const std::string& mobile) {
        const size_t before = server_->textMessages().size();
        EXPECT_EQ(call(post("user/phoneCode.json", {{"mobile", mobile}, {"t", "0"}}))["status"], 200);
        const auto texts = server_->textMessages();
        if (texts.size() != before + 1 || texts.back().mobile != mobile) {
            ADD_FAILURE() << "no text message to " << mobile;
            return {};
        }
        std::smatch code;
        const std::string& text = texts.back().text;
        EXPECT_TRUE(std::regex_search(text, code, std::regex("验证码(\\d+)"))) << text;
        return code.size() > 1 ? code[1].str() : std::string();
    }
    json phoneSignIn(const std::string& mobile, const std::string& code) {
        return call(post("login/mobile.json", {{"mobile", mobile}, {"code", code}}));
    }
    // A code that is not the one sent.
    static std::string otherThan(const std::string& code) { return code == "0000" ? "1111" : "0000"; }
    // Whose session the token is: the uid the Me page answers for, or the refusal's status.
    int64_t owner(const std::string& token) {
        const json page = call(get("user/myPage.json"), token);
        return page["status"] == 200 ? page["attachment"]["uinfo"]["uid"].get<int64_t>() : -page["status"].get<int64_t>();
    }
    std::string sessionsFile() const {
        std::ifstream in(tempDir() / "sessions");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::atomic<int64_t> nowMs_{1718611200000};
    std::unique_ptr<DemoServer> server_;
};

// A phone proves itself with the code the server texted it: that code, for that number, once,
// within its lifetime, with a few tries; any other code is refused as a wrong one.
TEST_F(SignInTest, APhoneSignsInOnlyWithTheCodeItWasSentOnceWithinItsLifetime) {
    const std::string me = kXiaomanMobile, xiaolin = kXiaolinMobile;
    // Nothing asked, nothing signs in: neither a fixed code nor any other.
    for (const char* code : {"1234", "0000"}) {
        const json refused = phoneSignIn(me, code);
        EXPECT_EQ(refused["status"], 400);
        EXPECT_EQ(refused["message"], "验证码错误");
        EXPECT_TRUE(refused["attachment"].is_null());
    }

    // The code is texted to the number, four digits; a wrong one and another number's are refused.
    std::string code = askCode(me);
    ASSERT_TRUE(std::regex_match(code, std::regex("\\d{4}"))) << code;
    EXPECT_EQ(phoneSignIn(me, otherThan(code))["message"], "验证码错误");
    EXPECT_EQ(phoneSignIn(xiaolin, code)["status"], 400);
    const json signedIn = phoneSignIn(me, code);
    ASSERT_EQ(signedIn["status"], 200) << signedIn.dump();
    EXPECT_EQ(signedIn["attachment"]["user"]["uid"], kMe);
    EXPECT_EQ(signedIn["attachment"]["first"], 0);
    EXPECT_EQ(owner(signedIn["attachment"]["token"]), kMe);
    // Once.
    EXPECT_EQ(phoneSignIn(me, code)["status"], 400);

    // Past its lifetime (five minutes) it is refused, and stays refused.
    code = askCode(me);
    passTime(std::chrono::minutes(5) + std::chrono::seconds(1));
    EXPECT_EQ(phoneSignIn(me, code)["message"], "验证码已过期，请重新获取");
    EXPECT_EQ(phoneSignIn(me, code)["status"], 400);
    // Just within it, it signs in.
    code = askCode(me);
    passTime(std::chrono::minutes(5) - std::chrono::seconds(1));
    EXPECT_EQ(phoneSignIn(me, code)["status"], 200);

    // Four wrong tries leave the code; the fifth ends it, and the number asks again.
    code = askCode(me);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(phoneSignIn(me, otherThan(code))["message"], "验证码错误") << i;
    EXPECT_EQ(phoneSignIn(me, otherThan(code))["message"], "验证码错误次数过多，请重新获取");
    EXPECT_EQ(phoneSignIn(me, code)["status"], 400);
    code = askCode(me);
    EXPECT_EQ(phoneSignIn(me, code)["status"], 200);

    // Codes are drawn at random, not one for every ask.
    std::set<std::string> codes;
    for (int i = 0; i < 20; ++i) codes.insert(askCode(xiaolin));
    EXPECT_GT(codes.size(), 1u);
    EXPECT_EQ(call(post("user/phoneCode.json", {{"mobile", "1090020085"}}))["status"], 400) << "not a mobile number";
}

// A number the demo does not know signs in as a user of its own, made by its first sign-in, never
// as anyone the demo holds; the next sign-in is that user's again, not a first one.
TEST_F(SignInTest, ANumberTheDemoDoesNotKnowBecomesAUserOfItsOwn) {
    const std::string stranger = kNewcomerMobile;
    const json first = phoneSignIn(stranger, askCode(stranger));
    ASSERT_EQ(first["status"], 200) << first.dump();
    const int64_t uid = first["attachment"]["user"]["uid"];
    EXPECT_EQ(first["attachment"]["first"], 1);
    EXPECT_EQ(first["attachment"]["user"]["nick"], "Zarv用户" + std::to_string(uid));
    for (int64_t someone : {kMe, kXiaolin, kVisitor}) EXPECT_NE(uid, someone);
    const std::string token = first["attachment"]["token"];
    EXPECT_EQ(owner(token), uid);
    // Their token touches nobody else's records: 王小曼's address stays hers (she deletes it).
    EXPECT_EQ(call(post("takeover/del.json", {{"takeoverid", "72"}}), token)["status"], 404);
    EXPECT_EQ(call(post("takeover/del.json", {{"takeoverid", "72"}}), kMyToken)["status"], 200);

    const json again = phoneSignIn(stranger, askCode(stranger));
    EXPECT_EQ(again["attachment"]["user"]["uid"], uid);
    EXPECT_EQ(again["attachment"]["first"], 0);
}

// A day's first sign-in earns the coins the rules promise (a day of Beijing time); a second sign-in
// that day earns none, the next day's does again.
TEST_F(SignInTest, ADaysFirstSignInEarnsItsCoins) {
    const json rules = call(get("user/coinRule.json"));
    ASSERT_NE(rules.dump().find("每日登录可得2个Zarv币"), std::string::npos);
    const std::string stranger = kOtherNewcomerMobile;
    const auto signIn = [&] { return phoneSignIn(stranger, askCode(stranger))["attachment"]["token"].get<std::string>(); };
    const auto history = [&](const std::string& token) {
        return call(get("user/coinDetail.json", {{"start", "0"}, {"size", "20"}}), token)["attachment"];
    };
    // 2024-06-17 16:00 in Beijing.
    json coins = history(signIn());
    EXPECT_EQ(coins["coin"], 2);
    ASSERT_EQ(coins["total"], 1);
    EXPECT_EQ(coins["datas"][0]["type"], "每日登录");
    EXPECT_EQ(coins["datas"][0]["amount"], 2);

    passTime(std::chrono::hours(7));  // 23:00, the same day
    EXPECT_EQ(history(signIn())["coin"], 2);
    passTime(std::chrono::hours(2));  // 01:00 the next day
    coins = history(signIn());
    EXPECT_EQ(coins["coin"], 4);
    EXPECT_EQ(coins["total"], 2);
}

// A vendor's sign-in takes the user from the vendor's credential, signed with the key the vendor
// shares with the server (the keys file the vendors' stand-ins read): each vendor identity signs
// in its own user. No credential, a forged one, or a Weibo token of another Weibo user is refused.
TEST_F(SignInTest, AVendorSignInNeedsTheVendorsOwnCredential) {
    const svc::VendorKeys keys = svc::VendorKeys::read(DemoServer::defaultVendorKeysFile());
    ASSERT_FALSE(keys.wechat.empty() || keys.qq.empty() || keys.weibo.empty());
    svc::VendorKeys forger;
    forger.wechat = forger.qq = forger.weibo = "a key of the forger's own";
    // The seed's social account (小林) has these vendor accounts.
    const std::string wechatId = "oZv1d9Kx3mQe7tLb2WnY5sRa8cHf", qqId = "6D1F0C2B9A8E4D3C", weiboId = "5829103746";
    const auto wechat = [](const std::string& code) { return post("login/webchatLogin.json", {{"code", code}}); };
    const auto qq = [](const std::string& token) { return post("login/qqLogin.json", {{"oauth_token", token}}); };
    const auto weibo = [](const std::string& uid, const std::string& token) {
        return post("login/sinaLogin.json", {{"sinaUid", uid}, {"sinaToken", token}, {"expirein", "1876291200"}});
    };
    struct Case {
        const char* name;
        Query login;
        int64_t uid;  // 0: refused
    };
    const Case cases[] = {
        {"WeChat's code", wechat(VendorCredential::issue(keys, Vendor::WeChat, wechatId)), kXiaolin},
        {"QQ's token", qq(VendorCredential::issue(keys, Vendor::QQ, qqId)), kXiaolin},
        {"Weibo's token", weibo(weiboId, VendorCredential::issue(keys, Vendor::Weibo, weiboId)), kXiaolin},
        {"no WeChat code", post("login/webchatLogin.json"), 0},
        {"no QQ token", post("login/qqLogin.json"), 0},
        {"no Weibo token", post("login/sinaLogin.json", {{"sinaUid", weiboId}}), 0},
        {"a forged WeChat code", wechat(VendorCredential::issue(forger, Vendor::WeChat, wechatId)), 0},
        {"a forged QQ token", qq(VendorCredential::issue(forger, Vendor::QQ, qqId)), 0},
        {"a QQ token signed as WeChat's", qq(qqId + "." + VendorCredential::mac(keys, Vendor::WeChat, qqId)), 0},
        {"a bare open id", qq(qqId), 0},
        {"a forged Weibo token", weibo(weiboId, VendorCredential::issue(forger, Vendor::Weibo, weiboId)), 0},
        {"another Weibo user's token", weibo(weiboId, VendorCredential::issue(keys, Vendor::Weibo, "1100220033")), 0},
    };
    std::set<std::string> tokens;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const json answer = call(c.login);
        if (c.uid == 0) {
            EXPECT_EQ(answer["status"], 400);
            EXPECT_TRUE(answer["attachment"].is_null()) << answer.dump();
            continue;
        }
        ASSERT_EQ(answer["status"], 200) << answer.dump();
        EXPECT_EQ(answer["attachment"]["user"]["uid"], c.uid);
        EXPECT_EQ(answer["attachment"]["first"], 0);
        tokens.insert(answer["attachment"]["token"].get<std::string>());
        EXPECT_EQ(owner(answer["attachment"]["token"]), c.uid);
    }
    EXPECT_EQ(tokens.size(), 3u) << "each sign-in has a session of its own";

    // A vendor identity the demo does not know is a user of its own, the same at its next sign-in.
    const json newcomer = call(wechat(VendorCredential::issue(keys, Vendor::WeChat, "oNewcomer0000000000000000000")));
    ASSERT_EQ(newcomer["status"], 200);
    const int64_t uid = newcomer["attachment"]["user"]["uid"];
    EXPECT_NE(uid, kXiaolin);
    EXPECT_EQ(newcomer["attachment"]["first"], 1);
    EXPECT_EQ(call(wechat(VendorCredential::issue(keys, Vendor::WeChat, "oNewcomer0000000000000000000")))["attachment"]["user"]["uid"],
              uid);
    // The same id at another vendor is another person.
    const json elsewhere = call(qq(VendorCredential::issue(keys, Vendor::QQ, "oNewcomer0000000000000000000")));
    EXPECT_NE(elsewhere["attachment"]["user"]["uid"], uid);
}

// Every sign-in begins a session of its own, which the chat server learns; signing out ends the
// session whose token it carries, and only that one. The seed's tokens are the returning users'.
TEST_F(SignInTest, EverySignInIsASessionOfItsOwnAndSigningOutEndsIt) {
    const std::string me = kXiaomanMobile;
    const std::string first = phoneSignIn(me, askCode(me))["attachment"]["token"];
    const std::string second = phoneSignIn(me, askCode(me))["attachment"]["token"];
    EXPECT_NE(first, second);
    for (const auto& token : {first, second}) {
        EXPECT_NE(token, kMyToken);
        EXPECT_EQ(owner(token), kMe);
        EXPECT_NE(sessionsFile().find(std::to_string(kMe) + " " + token + "\n"), std::string::npos) << sessionsFile();
    }

    const json out = call(post("login/loginOut.json"), first);
    EXPECT_EQ(out["status"], 200);
    EXPECT_EQ(owner(first), -401);
    EXPECT_EQ(call(post("takeover/del.json", {{"takeoverid", "72"}}), first)["status"], 401);
    EXPECT_EQ(sessionsFile().find(first), std::string::npos) << "the chat server still takes the ended session";
    EXPECT_EQ(owner(second), kMe);
    EXPECT_EQ(owner(kMyToken), kMe);
    // Signing out again, or without a token, is no refusal (the app signs out whatever it hears).
    EXPECT_EQ(call(post("login/loginOut.json"), first)["status"], 200);
    EXPECT_EQ(call(post("login/loginOut.json"))["status"], 200);

    // The device's visitor is the seed's, in its session; ended, the next visitor login begins one.
    const json visitor = call(post("login/visitorLogin.json", {{"device", "D"}}));
    EXPECT_EQ(visitor["attachment"]["user"]["uid"], kVisitor);
    EXPECT_EQ(visitor["attachment"]["token"], kVisitorToken);
    call(post("login/loginOut.json"), kVisitorToken);
    const json back = call(post("login/visitorLogin.json", {{"device", "D"}}));
    EXPECT_EQ(back["attachment"]["user"]["uid"], kVisitor);
    EXPECT_NE(back["attachment"]["token"], kVisitorToken);
    EXPECT_EQ(call(get("ptpmsg/getMsg.json"), back["attachment"]["token"])["status"], 200);
}

}  // namespace
