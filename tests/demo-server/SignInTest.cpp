#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "DemoClient.h"
#include "DemoServer.h"
#include "SeedPhones.h"
#include "ZarvTest.h"
#include "state/AddressBlock.h"
#include "state/Budget.h"
#include "state/StateDatabase.h"
#include "state/ServerState.h"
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

// Limits for a test that signs in more often than a person would: codes as often as it asks, and
// wrong codes without a lock.
demo::SignInLimits asOftenAsAsked() {
    demo::SignInLimits limits;
    limits.codeInterval = std::chrono::seconds(0);
    limits.textsPerNumber = limits.textsPerAddress = limits.wrongCodesPerCode = limits.triesPerAddressPerHour = 1000;
    limits.textsPerBlock = limits.triesPerBlockPerHour = 1000;
    return limits;
}

// The demo server on its seed, on a clock the test moves, with the sessions written for the chat
// server and the sign-in limits a server has unless told; requests go out as the signed-out app
// sends them (no token).
class SignInTest : public zarv::test::ZarvTest {
protected:
    void SetUp() override {
        ZarvTest::SetUp();
        startServer({});
    }
    void TearDown() override {
        server_.reset();
        ZarvTest::TearDown();
    }
    // A new server (on the seed again) with these limits.
    void startServer(const demo::SignInLimits& limits) {
        server_.reset();
        DemoServer::Options options{DemoServer::defaultDataDir()};
        options.clock = [this] { return std::chrono::system_clock::time_point(std::chrono::milliseconds(nowMs_.load())); };
        options.sessionsFile = tempDir() / "sessions";
        options.signInLimits = limits;
        options.stateBytes = stateBytes_;
        server_ = std::make_unique<DemoServer>(options);
        server_->start();
    }
    void passTime(std::chrono::milliseconds d) { nowMs_ += d.count(); }
    std::chrono::system_clock::time_point now() const {
        return std::chrono::system_clock::time_point(std::chrono::milliseconds(nowMs_.load()));
    }

    // The answer to a call with the token given (none: signed out).
    json call(Query query, const std::string& token = {}) {
        query.uid = 0;
        query.token = token;
        return send(*server_, query);
    }
    // The answer to a signed-out POST from a client address of the test's choosing.
    json from(const std::string& address, const std::string& path, const std::map<std::string, std::string>& form) {
        demo::Request request;
        request.method = "POST";
        request.path = path;
        for (const auto& [key, value] : form) request.form.emplace(key, value);
        request.remoteAddress = address;
        const auto answer = server_->state()->answer(request);
        return answer ? json::parse(answer->body) : json();
    }
    json askForCode(const std::string& mobile) { return call(post("user/phoneCode.json", {{"mobile", mobile}, {"t", "0"}})); }
    // Asks for a code for the number, and reads it where the phone would: the text message the
    // server sent it.
    std::string askCode(const std::string& mobile) {
        const size_t before = server_->textMessages().size();
        const json answer = askForCode(mobile);
        EXPECT_EQ(answer["status"], 200) << answer.dump();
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
    // The tour sign-up's phone check and the sign-up that follows, as the holder of token asks.
    json checkPhone(const std::string& mobile, const std::string& code, const std::string& token = {}) {
        return call(post("user/checkMobile.json", {{"mobile", mobile}, {"code", code}}), token);
    }
    json tourSignUp(const std::string& mobile, const std::string& token, const std::string& goods = "303") {
        return call(post("tour/join.json", {{"tid", "0"}, {"productid", goods}, {"cardType", "1"}, {"name", "韩梅梅"},
                                            {"mobile", mobile}, {"setOut", "上海"}, {"peerFriend", "[]"}}),
                    token);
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
    // The most the next server's state holds (0: its own).
    int64_t stateBytes_ = 0;
    std::unique_ptr<DemoServer> server_;
};

// An address's block is its /24 (IPv4) or /64 (IPv6), an IPv4 address written as IPv6 the IPv4
// one's; what does not read as an address is a block of its own.
TEST(AddressBlockTest, IsTheSlash24OfIPv4AndTheSlash64OfIPv6) {
    const std::pair<const char*, const char*> cases[] = {
        {"198.51.100.7", "198.51.100.0/24"},
        {"198.51.100.255", "198.51.100.0/24"},
        {"127.0.0.1", "127.0.0.0/24"},
        {"2001:db8:1:2:3:4:5:6", "2001:db8:1:2::/64"},
        {"2001:db8:1:2::", "2001:db8:1:2::/64"},
        {"2001:db8::1", "2001:db8::/64"},
        {"::1", "::/64"},
        {"::ffff:198.51.100.7", "198.51.100.0/24"},
        {"", ""},
        {"not an address", "not an address"},
        {"198.51.100", "198.51.100"},
    };
    for (const auto& [address, block] : cases) EXPECT_EQ(demo::addressBlock(address), block) << address;
}

// A phone proves itself with the code the server texted it: that code, for that number, once,
// within its lifetime; any other code is refused as a wrong one. (This test asks for codes faster
// than the limits let a person.)
TEST_F(SignInTest, APhoneSignsInOnlyWithTheCodeItWasSentOnceWithinItsLifetime) {
    startServer(asOftenAsAsked());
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
    // A new code replaces the one before.
    const std::string before = askCode(me);
    code = askCode(me);
    if (before != code) {
        EXPECT_EQ(phoneSignIn(me, before)["status"], 400);
    }
    EXPECT_EQ(phoneSignIn(me, code)["status"], 200);

    // Codes are drawn at random, not one for every ask.
    std::set<std::string> codes;
    for (int i = 0; i < 20; ++i) codes.insert(askCode(xiaolin));
    EXPECT_GT(codes.size(), 1u);
    EXPECT_EQ(call(post("user/phoneCode.json", {{"mobile", me.substr(1)}}))["status"], 400) << "not a mobile number";
}

// The sign-in limits, as requests from client addresses meet them: each case is a run of requests
// (what, for which number, from which address, when) and the message each is answered with ("" for
// a text sent or a sign-in), against a server of its own. A number is texted a code at most once a
// minute and ten times a day, an address asks for five texts a day and its block (a /24, a /64) for
// twenty, and 60 texts go out an hour to every number together (past them a block that asked fewer
// than its fair share of the hour is served still); a wrong code counts only against a
// code that was sent, and the fifth voids that code, never the number; an address tries 30 codes an
// hour and its block 100; a text that is not a number is refused before anything is counted. An ask
// from an address the number's user signed in from is the owner's: four of the number's ten texts
// a day are kept for it, the other budgets do not refuse it, and its code is taken from the owner's
// addresses alone.
TEST_F(SignInTest, TheLimitsCountPerNumberPerCodeAndPerAddress) {
    using std::chrono::hours;
    using std::chrono::milliseconds;
    using std::chrono::minutes;
    using std::chrono::seconds;
    enum class Act { Ask, Right, Wrong, CheckRight, CheckWrong };
    struct Step {
        milliseconds at;  // since the case began
        std::string from;
        Act act;
        std::string mobile;
        std::string answer;
    };
    const std::string me = kXiaomanMobile, xiaolin = kXiaolinMobile;
    const std::string sent = "", signedIn = "", checked = "手机号验证成功", wrong = "验证码错误";
    const std::string tooSoon = "验证码发送太频繁，请", numberDay = "该手机号今日获取验证码次数已达上限，请明天再试";
    const std::string addressDay = "当前网络今日获取验证码次数已达上限，请明天再试";
    const std::string voided = "验证码错误次数过多，请重新获取验证码", notANumber = "手机号输入错误";
    const std::string addressTries = "当前网络验证码错误次数过多，请";
    const std::string busy = "验证码发送繁忙，请";
    const auto number = [](int i) { return "1090040" + std::to_string(1000 + i); };
    const char *a = "198.51.100.1", *b = "198.51.100.2", *c = "198.51.100.3";
    // n asks for codes, two minutes apart from `start`.
    const auto asks = [](std::vector<Step>& steps, milliseconds start, int n, const std::string& from, const std::string& mobile,
                         const std::string& answer) {
        for (int i = 0; i < n; ++i) steps.push_back({start + minutes(2 * i), from, Act::Ask, mobile, answer});
    };
    const auto tries = [](std::vector<Step>& steps, milliseconds at, int n, const std::string& from, Act act,
                          const std::function<std::string(int)>& mobile, const std::string& answer) {
        for (int i = 0; i < n; ++i) steps.push_back({at, from, act, mobile(i), answer});
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    std::vector<Case> cases;
    cases.push_back({"a number is texted at most once a minute; a refusal leaves its code",
                     {{seconds(0), a, Act::Ask, me, sent},
                      {seconds(30), a, Act::Ask, me, tooSoon + "30秒后再试"},
                      {milliseconds(59001), b, Act::Ask, me, tooSoon + "1秒后再试"},
                      {milliseconds(59001), a, Act::Ask, xiaolin, sent},
                      {seconds(60), a, Act::Right, me, signedIn}}});
    {
        Case k{"an address asks for five texts a day, whichever numbers; another asks for its own", {}};
        for (int i = 0; i < 5; ++i) k.steps.push_back({seconds(i), a, Act::Ask, number(i), sent});
        k.steps.push_back({seconds(5), a, Act::Ask, number(5), addressDay});
        k.steps.push_back({seconds(5), b, Act::Ask, number(5), sent});
        k.steps.push_back({hours(24) - seconds(1), a, Act::Ask, number(6), addressDay});
        k.steps.push_back({hours(24), a, Act::Ask, number(6), sent});
        cases.push_back(k);
    }
    {
        Case k{"a number is texted ten times a day, one address asking for five of them at most", {}};
        asks(k.steps, minutes(0), 5, a, me, sent);
        k.steps.push_back({minutes(10), a, Act::Ask, me, addressDay});
        k.steps.push_back({minutes(10), b, Act::Right, me, signedIn});
        asks(k.steps, minutes(12), 5, b, me, sent);
        k.steps.push_back({minutes(22), c, Act::Ask, me, numberDay});
        k.steps.push_back({hours(24), c, Act::Ask, me, sent});
        k.steps.push_back({hours(24), c, Act::Right, me, signedIn});
        cases.push_back(k);
    }
    {
        Case k{"60 texts an hour go out to every number together; past them a block within its fair share of the hour is served", {}};
        // Twelve addresses of three blocks asking for their five each, two numbers a minute: the
        // hour's texts, and each block's day.
        const auto mobile = [](int i) { return "1090041" + std::to_string(1000 + i); };
        for (int i = 0; i < 60; ++i)
            k.steps.push_back({seconds(30 * i), "203.0." + std::to_string(i / 20) + "." + std::to_string(1 + i % 20 / 5), Act::Ask, mobile(i), sent});
        // A fourth block: a quarter of the hour's 60, and no more.
        for (int i = 0; i < 15; ++i)
            k.steps.push_back({minutes(30) + seconds(i), "203.0.113." + std::to_string(100 + i / 5), Act::Ask, mobile(60 + i), sent});
        k.steps.push_back({minutes(30) + seconds(15), "203.0.113.103", Act::Ask, mobile(75), busy + "30分钟后再试"});
        // A fifth block's first.
        k.steps.push_back({minutes(59), b, Act::Ask, mobile(76), sent});
        cases.push_back(k);
    }
    {
        Case k{"a wrong code for a number sent none counts against nothing of the number's", {}};
        tries(k.steps, seconds(0), 20, b, Act::Wrong, [&](int) { return me; }, wrong);
        tries(k.steps, seconds(0), 5, b, Act::CheckWrong, [&](int) { return me; }, wrong);
        k.steps.push_back({seconds(1), a, Act::Ask, me, sent});
        k.steps.push_back({seconds(1), a, Act::Right, me, signedIn});
        cases.push_back(k);
    }
    {
        Case k{"the fifth wrong code voids the code, not the number: its owner asks for another", {}};
        k.steps.push_back({seconds(0), a, Act::Ask, me, sent});
        tries(k.steps, seconds(1), 2, b, Act::Wrong, [&](int) { return me; }, wrong);
        tries(k.steps, seconds(1), 2, b, Act::CheckWrong, [&](int) { return me; }, wrong);
        k.steps.push_back({seconds(2), c, Act::Wrong, me, voided});
        k.steps.push_back({seconds(3), a, Act::Right, me, wrong});
        k.steps.push_back({seconds(60), a, Act::Ask, me, sent});
        tries(k.steps, seconds(61), 4, b, Act::Wrong, [&](int) { return me; }, wrong);
        k.steps.push_back({seconds(62), a, Act::CheckRight, me, checked});
        // Another number's code was never touched.
        k.steps.push_back({seconds(70), b, Act::Ask, xiaolin, sent});
        k.steps.push_back({seconds(70), b, Act::Wrong, me, wrong});
        k.steps.push_back({seconds(71), b, Act::Right, xiaolin, signedIn});
        cases.push_back(k);
    }
    {
        Case k{"an address tries 30 codes an hour, the right one neither past them; others try on", {}};
        k.steps.push_back({seconds(0), a, Act::Ask, me, sent});
        tries(k.steps, seconds(0), 30, b, Act::Wrong, number, wrong);
        k.steps.push_back({minutes(1), b, Act::Right, me, addressTries + "59分钟后再试"});
        k.steps.push_back({minutes(1), b, Act::CheckWrong, number(0), addressTries + "59分钟后再试"});
        k.steps.push_back({minutes(1), c, Act::Wrong, number(0), wrong});
        k.steps.push_back({minutes(2), a, Act::Right, me, signedIn});
        k.steps.push_back({minutes(60), b, Act::Wrong, number(0), wrong});
        cases.push_back(k);
    }
    {
        Case k{"a text that is no number is refused before anything is counted or kept", {}};
        for (const std::string& junk : {me.substr(1), me + "0", std::string(7000, '1'), "2" + me.substr(1), me.substr(0, 10) + "x"}) {
            k.steps.push_back({seconds(0), b, Act::Ask, junk, notANumber});
            tries(k.steps, seconds(0), 10, b, Act::Wrong, [&](int) { return junk; }, notANumber);
            k.steps.push_back({seconds(0), b, Act::CheckWrong, junk, notANumber});
        }
        // The address has all its texts and tries left.
        for (int i = 0; i < 5; ++i) k.steps.push_back({minutes(1), b, Act::Ask, number(i), sent});
        tries(k.steps, minutes(2), 30, b, Act::Wrong, number, wrong);
        k.steps.push_back({minutes(3), b, Act::Wrong, me, addressTries + "59分钟后再试"});
        cases.push_back(k);
    }

    {
        Case k{"a block asks for twenty texts a day, its addresses together; another block for its own", {}};
        for (int i = 0; i < 20; ++i) k.steps.push_back({seconds(i), "198.51.100." + std::to_string(10 + i / 5), Act::Ask, number(i), sent});
        k.steps.push_back({seconds(20), "198.51.100.99", Act::Ask, number(20), addressDay});
        k.steps.push_back({seconds(20), "2001:db8:0:1::1", Act::Ask, number(20), sent});
        for (int i = 0; i < 4; ++i)
            k.steps.push_back({seconds(21 + i), "2001:db8:0:1:" + std::to_string(i) + "::7", Act::Ask, number(21 + i), sent});
        k.steps.push_back({seconds(30), "2001:db8:0:1:ffff::1", Act::Ask, number(25), sent});
        cases.push_back(k);
    }
    {
        Case k{"a block tries 100 codes an hour, its addresses together", {}};
        for (int address = 0; address < 4; ++address)
            tries(k.steps, seconds(address), address < 3 ? 30 : 10, "198.51.100." + std::to_string(20 + address), Act::Wrong, number, wrong);
        k.steps.push_back({seconds(10), "198.51.100.24", Act::Wrong, number(0), addressTries + "60分钟后再试"});
        k.steps.push_back({seconds(10), "198.51.101.24", Act::Wrong, number(0), wrong});
        k.steps.push_back({hours(1), "198.51.100.24", Act::Wrong, number(0), wrong});
        cases.push_back(k);
    }
    {
        Case k{"the owner asks from their address however many texts strangers asked for, and at once", {}};
        // 王小曼 signed in from a before.
        k.steps.push_back({seconds(0), c, Act::Ask, me, sent});
        k.steps.push_back({seconds(1), a, Act::Right, me, signedIn});
        // Strangers spend the number's six texts from addresses and blocks of their own, the last
        // one a second before the owner asks; then they are refused.
        for (int i = 0; i < 5; ++i)
            k.steps.push_back({minutes(2 + 2 * i), "203.0." + std::to_string(50 + i) + ".1", Act::Ask, me, sent});
        k.steps.push_back({minutes(12), "203.0.60.1", Act::Ask, me, numberDay});
        k.steps.push_back({minutes(12) + seconds(1), a, Act::Ask, me, sent});
        k.steps.push_back({minutes(13), a, Act::Right, me, signedIn});
        // The owner's address asks for its five texts of the day for other numbers, and strangers
        // spend the rest of the hour's texts of every number: the owner's asks still go out, four
        // of them after the strangers spent the number's ten.
        for (int i = 0; i < 5; ++i) k.steps.push_back({minutes(13) + seconds(30), a, Act::Ask, number(100 + i), sent});
        k.steps.push_back({minutes(13) + seconds(30), a, Act::Ask, number(105), addressDay});
        for (int i = 0; i < 49; ++i) k.steps.push_back({minutes(14), "203.1." + std::to_string(i / 5) + ".1", Act::Ask, number(i), sent});
        asks(k.steps, minutes(15), 3, a, me, sent);
        k.steps.push_back({minutes(21), a, Act::Ask, me, numberDay});
        k.steps.push_back({hours(24) + minutes(13), a, Act::Ask, me, sent});
        k.steps.push_back({hours(24) + minutes(14), a, Act::Right, me, signedIn});
        cases.push_back(k);
    }
    {
        Case k{"strangers neither take nor void the owner's code, while theirs is anyone's", {}};
        k.steps.push_back({seconds(0), c, Act::Ask, me, sent});
        k.steps.push_back({seconds(1), a, Act::Right, me, signedIn});
        k.steps.push_back({minutes(2), a, Act::Ask, me, sent});
        // The code the owner was sent, typed from elsewhere, is a wrong one there; five of them void
        // nothing of the owner's.
        tries(k.steps, minutes(2), 5, b, Act::Right, [&](int) { return me; }, wrong);
        tries(k.steps, minutes(2), 5, "203.0.70.1", Act::Wrong, [&](int) { return me; }, wrong);
        k.steps.push_back({minutes(3), a, Act::CheckRight, me, checked});
        // A stranger's code is taken anywhere, the owner's address too, and voided by five wrong tries.
        k.steps.push_back({minutes(4), b, Act::Ask, me, sent});
        k.steps.push_back({minutes(4), a, Act::Right, me, signedIn});
        k.steps.push_back({minutes(6), b, Act::Ask, me, sent});
        tries(k.steps, minutes(6), 4, "203.0.71.1", Act::Wrong, [&](int) { return me; }, wrong);
        k.steps.push_back({minutes(6), "203.0.72.1", Act::Wrong, me, voided});
        k.steps.push_back({minutes(6), b, Act::Right, me, wrong});
        // The owner's code, asked for after, goes out at once.
        k.steps.push_back({minutes(6) + seconds(1), a, Act::Ask, me, sent});
        k.steps.push_back({minutes(6) + seconds(2), a, Act::Right, me, signedIn});
        cases.push_back(k);
    }

    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        startServer({});
        const int64_t start = nowMs_;
        std::map<std::string, std::string> codes;  // the last code texted to each number
        for (size_t i = 0; i < k.steps.size(); ++i) {
            const Step& step = k.steps[i];
            SCOPED_TRACE("step " + std::to_string(i));
            nowMs_ = start + step.at.count();
            const size_t texts = server_->textMessages().size();
            const std::string code = codes.count(step.mobile) ? codes[step.mobile] : std::string("1234");
            json answer;
            switch (step.act) {
                case Act::Ask: answer = from(step.from, "user/phoneCode.json", {{"mobile", step.mobile}, {"t", "0"}}); break;
                case Act::Right: answer = from(step.from, "login/mobile.json", {{"mobile", step.mobile}, {"code", code}}); break;
                case Act::Wrong: answer = from(step.from, "login/mobile.json", {{"mobile", step.mobile}, {"code", otherThan(code)}}); break;
                case Act::CheckRight: answer = from(step.from, "user/checkMobile.json", {{"mobile", step.mobile}, {"code", code}}); break;
                case Act::CheckWrong:
                    answer = from(step.from, "user/checkMobile.json", {{"mobile", step.mobile}, {"code", otherThan(code)}});
                    break;
            }
            const auto all = server_->textMessages();
            if (step.act == Act::Ask && all.size() == texts + 1) {
                std::smatch found;
                ASSERT_TRUE(std::regex_search(all.back().text, found, std::regex("验证码(\\d{4})")));
                codes[step.mobile] = found[1].str();
            } else {
                EXPECT_EQ(all.size(), texts) << "a text went out";
            }
            const bool passed = step.answer.empty() || step.answer == checked;
            EXPECT_EQ(answer["status"], passed ? 200 : 400) << answer.dump();
            if (!step.answer.empty()) {
                EXPECT_EQ(answer["message"], step.answer);
            }
            if (passed && step.act == Act::Ask) {
                EXPECT_EQ(all.size(), texts + 1) << "no text went out";
            }
        }
    }
}

// Guessing a number's code does not pay, from however many addresses and blocks: one who asks for
// a code whenever the server sends one (from an address of their own each time) and tries codes
// until the code is voided has 30 tries at 10,000 codes in a day at a user's number (six codes,
// five tries each: the owner's four are taken from the owner's addresses alone), 50 at a number
// nobody signed in with.
TEST_F(SignInTest, GuessingANumbersCodeGetsThirtyTriesADay) {
    struct Case {
        std::string mobile;
        int texts, tries;
    };
    for (const Case& c : {Case{kXiaomanMobile, 6, 30}, Case{kNewcomerMobile, 10, 50}}) {
        SCOPED_TRACE(c.mobile);
        startServer({});
        int tries = 0, texts = 0, guess = 0;
        for (int minute = 0; minute < 24 * 60; ++minute, passTime(std::chrono::minutes(1))) {
            const std::string address = "2001:db8:" + std::to_string(minute) + "::1";
            const size_t before = server_->textMessages().size();
            if (from(address, "user/phoneCode.json", {{"mobile", c.mobile}, {"t", "0"}})["status"] != 200) continue;
            ++texts;
            // The guesser does not know the code sent; this one never tries it, so that every try
            // is counted.
            const auto all = server_->textMessages();
            ASSERT_EQ(all.size(), before + 1);
            for (int minuteTries = 0; minuteTries < 100; ++minuteTries) {
                const std::string code = std::to_string(1000 + guess++ % 9000);
                if (all.back().text.find("验证码" + code) != std::string::npos) continue;
                const json answer = from(address, "login/mobile.json", {{"mobile", c.mobile}, {"code", code}});
                ASSERT_EQ(answer["status"], 400);
                ++tries;
                if (answer["message"] != "验证码错误") break;
            }
        }
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(tries, c.tries);
    }
}

// The tour sign-up's phone check takes a code as a sign-in does: the one texted to that number,
// within its lifetime, once (the check or a sign-in uses it up); anything else is refused with the
// server's message. (This test asks for codes faster than the limits let a person.)
TEST_F(SignInTest, ThePhoneCheckTakesOnlyTheCodeTextedToTheNumberOnce) {
    startServer(asOftenAsAsked());
    const std::string me = kXiaomanMobile, xiaolin = kXiaolinMobile;
    using std::chrono::minutes;
    using std::chrono::seconds;
    struct Case {
        const char* name;
        std::function<std::string()> code;  // asks for what it needs and gives the code typed
        int status;
        const char* message;
    };
    const Case cases[] = {
        {"the code texted to the number", [&] { return askCode(me); }, 200, "手机号验证成功"},
        {"a code just within its lifetime",
         [&] {
             const std::string code = askCode(me);
             passTime(minutes(5) - seconds(1));
             return code;
         },
         200, "手机号验证成功"},
        {"a code never sent", [&] { return std::string("1234"); }, 400, "验证码错误"},
        {"another code than the one texted", [&] { return otherThan(askCode(me)); }, 400, "验证码错误"},
        {"another number's code",
         [&] {
             const std::string mine = askCode(me);
             std::string theirs = askCode(xiaolin);
             while (theirs == mine) theirs = askCode(xiaolin);
             return theirs;
         },
         400, "验证码错误"},
        {"a code past its lifetime",
         [&] {
             const std::string code = askCode(me);
             passTime(minutes(5) + seconds(1));
             return code;
         },
         400, "验证码已过期，请重新获取"},
        {"a code the check took",
         [&] {
             const std::string code = askCode(me);
             EXPECT_EQ(checkPhone(me, code)["status"], 200);
             return code;
         },
         400, "验证码错误"},
        {"a code a sign-in took",
         [&] {
             const std::string code = askCode(me);
             EXPECT_EQ(phoneSignIn(me, code)["status"], 200);
             return code;
         },
         400, "验证码错误"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case begins with no code waiting for the number.
        passTime(minutes(6));
        const std::string code = c.code();
        const json answer = checkPhone(me, code);
        EXPECT_EQ(answer["status"], c.status) << answer.dump();
        EXPECT_EQ(answer["message"], c.message);
    }
    // A code the check took signs in no one.
    const std::string code = askCode(me);
    ASSERT_EQ(checkPhone(me, code)["status"], 200);
    EXPECT_EQ(phoneSignIn(me, code)["message"], "验证码错误");
    EXPECT_EQ(call(post("user/checkMobile.json", {{"mobile", me}}))["status"], 400) << "no code";
}

// A tour sign-up carries the number, not its code: it is taken in the name of a number its user
// checked within the last half hour, for goods the demo holds a sign-up of; anything else is
// refused with the server's message, which the app shows on its last page.
TEST_F(SignInTest, ATourSignUpNamesANumberItsUserChecked) {
    startServer(asOftenAsAsked());
    const std::string me = kXiaomanMobile, xiaolin = kXiaolinMobile;
    using std::chrono::minutes;
    struct Case {
        const char* name;
        std::function<void()> before;
        std::string goods;
        int status;
        const char* message;
    };
    const char* const signedUp = "报名成功，客服会在一个工作日内联系你";
    const char* const unchecked = "手机号未验证，请重新获取验证码";
    const Case cases[] = {
        {"a number its user checked", [&] { checkPhone(me, askCode(me), kMyToken); }, "303", 200, signedUp},
        {"a check just within its half hour",
         [&] {
             checkPhone(me, askCode(me), kMyToken);
             passTime(minutes(30) - std::chrono::seconds(1));
         },
         "303", 200, signedUp},
        {"a number never checked", [] {}, "303", 400, unchecked},
        {"a check refused", [&] { checkPhone(me, otherThan(askCode(me)), kMyToken); }, "303", 400, unchecked},
        {"a number checked half an hour before",
         [&] {
             checkPhone(me, askCode(me), kMyToken);
             passTime(minutes(30));
         },
         "303", 400, unchecked},
        {"a number another user checked", [&] { checkPhone(me, askCode(me), kXiaolinToken); }, "303", 400, unchecked},
        {"a number checked signed out", [&] { checkPhone(me, askCode(me)); }, "303", 400, unchecked},
        {"another number its user checked", [&] { checkPhone(xiaolin, askCode(xiaolin), kMyToken); }, "303", 400, unchecked},
        {"goods without a sign-up", [&] { checkPhone(me, askCode(me), kMyToken); }, "3001", 404, "该商品暂无报名"},
        {"goods the demo lacks", [&] { checkPhone(me, askCode(me), kMyToken); }, "999999", 404, "商品不存在"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case begins with no check standing.
        passTime(minutes(31));
        c.before();
        const json answer = tourSignUp(me, kMyToken, c.goods);
        EXPECT_EQ(answer["status"], c.status) << answer.dump();
        EXPECT_EQ(answer["message"], c.message);
    }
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

    passTime(std::chrono::minutes(1));
    const json again = phoneSignIn(stranger, askCode(stranger));
    EXPECT_EQ(again["attachment"]["user"]["uid"], uid);
    EXPECT_EQ(again["attachment"]["first"], 0);
}

// One client address makes five new users a day, by phone or by a vendor's sign-in alike, and its
// block (a /24) twenty; past them a number or a vendor identity the demo does not know is refused
// from it (its code or credential left for another try), while a user the demo knows signs in from
// it as before, and another address makes users of its own. A day later the address makes new users
// again.
TEST_F(SignInTest, AnAddressMakesFiveNewUsersADay) {
    const svc::VendorKeys keys = server_->vendorKeys();
    const std::string a = "198.51.100.1", b = "198.51.100.2", full = "当前网络今日注册次数已达上限，请明天再试";
    const auto number = [](int i) { return "1090050" + std::to_string(1000 + i); };
    int asker = 0;
    // The code texted to the number, asked for from an address of its own.
    const auto codeFor = [&](const std::string& mobile) {
        const json asked = from("192.0.2." + std::to_string(++asker), "user/phoneCode.json", {{"mobile", mobile}, {"t", "0"}});
        EXPECT_EQ(asked["status"], 200) << asked.dump();
        std::smatch code;
        const std::string text = server_->textMessages().back().text;
        return std::regex_search(text, code, std::regex("验证码(\\d{4})")) ? code[1].str() : std::string();
    };
    const auto byPhone = [&](const std::string& address, const std::string& mobile, const std::string& code) {
        return from(address, "login/mobile.json", {{"mobile", mobile}, {"code", code}});
    };
    const auto byQQ = [&](const std::string& address, const std::string& token) {
        return from(address, "login/qqLogin.json", {{"oauth_token", token}});
    };
    const auto qqToken = [&](int i) { return VendorCredential::issue(keys, Vendor::QQ, "7E2A0C2B9A8E4D0" + std::to_string(i), now()); };
    for (int i = 0; i < 4; ++i) EXPECT_EQ(byPhone(a, number(i), codeFor(number(i)))["attachment"]["first"], 1) << i;
    EXPECT_EQ(byQQ(a, qqToken(0))["attachment"]["first"], 1);

    const std::string code = codeFor(number(4));
    const json refused = byPhone(a, number(4), code);
    EXPECT_EQ(refused["status"], 400);
    EXPECT_EQ(refused["message"], full);
    EXPECT_EQ(byPhone(b, number(4), code)["attachment"]["first"], 1);
    EXPECT_EQ(byQQ(a, qqToken(1))["message"], full);
    EXPECT_EQ(byQQ(b, qqToken(1))["attachment"]["first"], 1);
    const json known = byPhone(a, kXiaomanMobile, codeFor(kXiaomanMobile));
    EXPECT_EQ(known["attachment"]["user"]["uid"], kMe) << known.dump();
    EXPECT_EQ(byQQ(a, qqToken(0))["attachment"]["first"], 0);

    // The block's twenty: a made five, b two; three more addresses of the block make thirteen.
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(byQQ("198.51.100." + std::to_string(3 + i / 5), qqToken(10 + i))["attachment"]["first"], 1) << i;
    EXPECT_EQ(byQQ("198.51.100.9", qqToken(30))["message"], full);
    EXPECT_EQ(byQQ("198.51.101.9", qqToken(30))["attachment"]["first"], 1);

    passTime(std::chrono::hours(24));
    EXPECT_EQ(byPhone(a, number(5), codeFor(number(5)))["attachment"]["first"], 1);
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
// shares with the server (the keys it made for its run): each vendor identity signs
// in its own user. No credential, a forged one, or a Weibo token of another Weibo user is refused.
TEST_F(SignInTest, AVendorSignInNeedsTheVendorsOwnCredential) {
    // The credential with its user's name replaced.
    const auto renamed = [](const std::string& credential, const std::string& user) {
        return user + credential.substr(credential.find('.'));
    };
    const svc::VendorKeys keys = server_->vendorKeys();
    ASSERT_FALSE(keys.wechat.empty() || keys.qq.empty() || keys.weibo.empty());
    svc::VendorKeys forger;
    forger.wechat = forger.qq = forger.weibo = "a key of the forger's own";
    // The keys are the server's own: another server's (any other run's) sign nothing here.
    const svc::VendorKeys anotherRun = DemoServer(DemoServer::Options{DemoServer::defaultDataDir()}).vendorKeys();
    ASSERT_NE(anotherRun.wechat, keys.wechat);
    const auto issue = [&](const svc::VendorKeys& with, Vendor vendor, const std::string& user) {
        return VendorCredential::issue(with, vendor, user, now());
    };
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
        {"WeChat's code", wechat(issue(keys, Vendor::WeChat, wechatId)), kXiaolin},
        {"QQ's token", qq(issue(keys, Vendor::QQ, qqId)), kXiaolin},
        {"Weibo's token", weibo(weiboId, issue(keys, Vendor::Weibo, weiboId)), kXiaolin},
        {"no WeChat code", post("login/webchatLogin.json"), 0},
        {"no QQ token", post("login/qqLogin.json"), 0},
        {"no Weibo token", post("login/sinaLogin.json", {{"sinaUid", weiboId}}), 0},
        {"a forged WeChat code", wechat(issue(forger, Vendor::WeChat, wechatId)), 0},
        {"a forged QQ token", qq(issue(forger, Vendor::QQ, qqId)), 0},
        {"a WeChat code of another run's keys", wechat(issue(anotherRun, Vendor::WeChat, wechatId)), 0},
        {"a QQ token of another run's keys", qq(issue(anotherRun, Vendor::QQ, qqId)), 0},
        {"a QQ token signed as WeChat's", qq(issue(keys, Vendor::WeChat, qqId)), 0},
        {"a WeChat code with another user's name", wechat(renamed(issue(keys, Vendor::WeChat, wechatId), "oNewcomer")), 0},
        {"a bare open id", qq(qqId), 0},
        {"a forged Weibo token", weibo(weiboId, issue(forger, Vendor::Weibo, weiboId)), 0},
        {"another Weibo user's token", weibo(weiboId, issue(keys, Vendor::Weibo, "1100220033")), 0},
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
    const json newcomer = call(wechat(issue(keys, Vendor::WeChat, "oNewcomer0000000000000000000")));
    ASSERT_EQ(newcomer["status"], 200);
    const int64_t uid = newcomer["attachment"]["user"]["uid"];
    EXPECT_NE(uid, kXiaolin);
    EXPECT_EQ(newcomer["attachment"]["first"], 1);
    EXPECT_EQ(call(wechat(issue(keys, Vendor::WeChat, "oNewcomer0000000000000000000")))["attachment"]["user"]["uid"],
              uid);
    // The same id at another vendor is another person.
    const json elsewhere = call(qq(issue(keys, Vendor::QQ, "oNewcomer0000000000000000000")));
    EXPECT_NE(elsewhere["attachment"]["user"]["uid"], uid);
}

// A vendor's credential is dated when the vendor issued it, and taken as the vendor has it: a
// WeChat code within five minutes and once (signing out and back in with it, or a code used by
// someone else, is refused), an access token as often as it is shown until it expires (QQ's after
// 90 days, Weibo's after the five years the Weibo app tells the app), and none dated more than a
// minute ahead of the server's clock; a date changed is a forgery.
TEST_F(SignInTest, AVendorsCredentialIsTakenWithinItsLifetimeAWeChatCodeOnce) {
    const svc::VendorKeys keys = server_->vendorKeys();
    const std::string wechatId = "oZv1d9Kx3mQe7tLb2WnY5sRa8cHf", qqId = "6D1F0C2B9A8E4D3C", weiboId = "5829103746";
    const auto wechat = [](const std::string& code) { return post("login/webchatLogin.json", {{"code", code}}); };
    const auto qq = [](const std::string& token) { return post("login/qqLogin.json", {{"oauth_token", token}}); };
    const auto weibo = [&](const std::string& token) {
        return post("login/sinaLogin.json", {{"sinaUid", weiboId}, {"sinaToken", token}, {"expirein", "1876291200"}});
    };
    // Who a sign-in signs in (0: refused).
    const auto signsIn = [&](const Query& login) -> int64_t {
        const json answer = call(login);
        if (answer["status"] != 200) {
            EXPECT_EQ(answer["status"], 400);
            EXPECT_EQ(answer["message"], "授权验证失败，请重新登录");
            return 0;
        }
        return answer["attachment"]["user"]["uid"];
    };
    using std::chrono::days;
    using std::chrono::minutes;
    using std::chrono::seconds;
    struct Case {
        const char* name;
        std::function<Query(std::chrono::system_clock::time_point issued)> login;
        std::chrono::milliseconds lifetime;
        bool once;
    };
    const Case cases[] = {
        {"WeChat's code", [&](auto at) { return wechat(VendorCredential::issue(keys, Vendor::WeChat, wechatId, at)); }, minutes(5), true},
        {"QQ's token", [&](auto at) { return qq(VendorCredential::issue(keys, Vendor::QQ, qqId, at)); }, days(90), false},
        {"Weibo's token", [&](auto at) { return weibo(VendorCredential::issue(keys, Vendor::Weibo, weiboId, at)); }, days(1825), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Query fresh = c.login(now());
        const json first = call(fresh);
        ASSERT_EQ(first["status"], 200) << first.dump();
        // Signed out, the same credential again.
        call(post("login/loginOut.json"), first["attachment"]["token"]);
        EXPECT_EQ(signsIn(fresh), c.once ? 0 : kXiaolin);
        EXPECT_EQ(signsIn(fresh), c.once ? 0 : kXiaolin);
        // Just within its lifetime, and just past it.
        EXPECT_EQ(signsIn(c.login(now() - c.lifetime + seconds(1))), kXiaolin);
        EXPECT_EQ(signsIn(c.login(now() - c.lifetime)), 0);
        EXPECT_EQ(signsIn(c.login(now() - c.lifetime - days(1))), 0);
        // Dated ahead of the server's clock: a minute is the vendor's clock running fast, more is a
        // date the vendor did not give (it would outlive the lifetime by as much).
        EXPECT_EQ(signsIn(c.login(now() + minutes(1))), kXiaolin);
        EXPECT_EQ(signsIn(c.login(now() + minutes(1) + seconds(1))), 0);
        EXPECT_EQ(signsIn(c.login(now() + days(3650))), 0);
    }
    // A code that waited past its five minutes, used or not, stays refused.
    const Query code = wechat(VendorCredential::issue(keys, Vendor::WeChat, wechatId, now()));
    passTime(minutes(5));
    EXPECT_EQ(signsIn(code), 0);
    // The issue date is the vendor's: an old code made to look new is a forgery.
    const std::string old = VendorCredential::issue(keys, Vendor::WeChat, wechatId, now() - minutes(10));
    const std::string oldDate = old.substr(wechatId.size() + 1, old.find('.', wechatId.size() + 1) - wechatId.size() - 1);
    const std::string newDate =
        std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(now().time_since_epoch()).count());
    ASSERT_EQ(oldDate.size(), newDate.size());
    EXPECT_EQ(signsIn(wechat(wechatId + "." + newDate + old.substr(wechatId.size() + 1 + oldDate.size()))), 0);
}

// A user keeps 20 live sessions (devices) at most: a sign-in past them ends the oldest, which then
// asks as nobody's, so that signing in without end keeps no more.
TEST_F(SignInTest, AUserKeepsTwentySessions) {
    const svc::VendorKeys keys = server_->vendorKeys();
    const std::string token = VendorCredential::issue(keys, Vendor::QQ, "5D0A8C2B9A8E4D01", now());
    std::vector<std::string> sessions;
    int64_t uid = 0;
    for (int i = 0; i < 21; ++i) {
        const json signedIn = call(post("login/qqLogin.json", {{"oauth_token", token}}));
        ASSERT_EQ(signedIn["status"], 200) << signedIn.dump();
        sessions.push_back(signedIn["attachment"]["token"]);
        uid = signedIn["attachment"]["user"]["uid"];
    }
    EXPECT_EQ(owner(sessions[0]), -401);
    for (size_t i = 1; i < sessions.size(); ++i) EXPECT_EQ(owner(sessions[i]), uid) << i;
}

// A session ends once it has gone 30 days without a request that carries its token (such a
// request keeps it alive): its token then asks as nobody's, and the chat server no longer takes it.
TEST_F(SignInTest, ASessionEndsAfterThirtyDaysWithoutARequest) {
    const std::string me = kXiaomanMobile;
    const std::string token = phoneSignIn(me, askCode(me))["attachment"]["token"];
    const std::string line = std::to_string(kMe) + " " + token + "\n";
    // Used every 29 days, it goes on.
    for (int i = 0; i < 3; ++i) {
        passTime(std::chrono::days(29));
        EXPECT_EQ(owner(token), kMe) << i;
    }
    EXPECT_NE(sessionsFile().find(line), std::string::npos);
    // The seed's session of 王小曼 went unused all along: it has ended.
    EXPECT_EQ(owner(kMyToken), -401);
    EXPECT_EQ(sessionsFile().find(kMyToken), std::string::npos) << sessionsFile();

    passTime(std::chrono::days(30) - std::chrono::seconds(1));
    EXPECT_EQ(owner(token), kMe);
    passTime(std::chrono::days(30));
    EXPECT_EQ(call(post("takeover/del.json", {{"takeoverid", "72"}}), token)["status"], 401);
    EXPECT_EQ(owner(token), -401);
    EXPECT_EQ(sessionsFile().find(line), std::string::npos) << "the chat server still takes the ended session";
    // A sign-in begins a new one.
    passTime(std::chrono::minutes(1));
    EXPECT_EQ(owner(phoneSignIn(me, askCode(me))["attachment"]["token"]), kMe);
}

// Every sign-in begins a session of its own, which the chat server learns; signing out ends the
// session whose token it carries, and only that one. The seed's tokens are the returning users'.
TEST_F(SignInTest, EverySignInIsASessionOfItsOwnAndSigningOutEndsIt) {
    const std::string me = kXiaomanMobile;
    const std::string first = phoneSignIn(me, askCode(me))["attachment"]["token"];
    passTime(std::chrono::minutes(1));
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

// The state is divided as the ledger divides memory: the accounts made from one block add four
// people's day at most; new accounts add while it holds less than half its most, past that those of
// a block within its fair share of the day's writes, and the last quarter is the established
// accounts': a flood of new accounts from twenty blocks, five of each writing all they may, leaves
// the seed's user writing.
TEST_F(SignInTest, EstablishedAccountsKeepAReserveOfTheStateAgainstAFloodOfNewOnes) {
    stateBytes_ = 2 * server_->state()->size().first + (int64_t{6} << 20);
    startServer({});
    const svc::VendorKeys keys = server_->vendorKeys();
    // Posts of 200 KB: forty paragraphs as long as a paragraph may be.
    std::string words;
    for (int p = 0; p < 40; ++p) words += (p ? "_ZARVTC_1_ZARVT_" : "1_ZARVT_") + std::string(5000, 'x');
    const auto longPost = [&] { return post("topic/edit.json", {{"title", "长文"}, {"ti", words}, {"type", "1"}, {"tabids", "21"}}); };
    std::map<int, int> answers;  // by status
    for (int block = 0; block < 20; ++block) {
        for (int address = 1; address <= 5; ++address) {
            const std::string identity = "flood" + std::to_string(block * 10 + address);
            const json signedIn = from("203.0." + std::to_string(block) + "." + std::to_string(address), "login/qqLogin.json",
                                       {{"oauth_token", VendorCredential::issue(keys, Vendor::QQ, identity, now())}});
            ASSERT_EQ(signedIn["status"], 200) << signedIn.dump();
            for (int i = 0; i < 5; ++i)
                ++answers[call(longPost(), signedIn["attachment"]["token"])["status"].get<int>()];
        }
    }
    const auto [used, most] = server_->state()->size();
    EXPECT_GT(answers[200], 0);
    EXPECT_GT(answers[507], 0) << "new accounts past their part of the state";
    EXPECT_LE(used, most / 4 * 3 + (int64_t{1} << 20));
    const json mine = call(longPost(), kMyToken);
    EXPECT_EQ(mine["status"], 200) << mine.dump();
}

// A windowed budget counts what its client spent within its window, of the spends that count for
// it, and is freed when the first of them leaves the window: one table of rows, each a client's
// spends (times before `now`) against a budget of three (one a minute for a number), each client
// kind in the state's column that names it; a pool (everyone) counts every client's spends.
TEST(BudgetTest, ARowCountsItsClientsSpendsWithinItsWindow) {
    using demo::Budget;
    using demo::BudgetClient;
    constexpr int64_t minute = 60 * 1000, hour = 60 * minute, now = 10 * hour;
    const Budget ofAddress{.client = BudgetClient::Address, .window = hour, .limit = 3, .table = "phone_texts", .also = "own = 0"};
    const Budget ofBlock{.client = BudgetClient::Block, .window = hour, .limit = 3, .table = "phone_tries"};
    const Budget ofNumber{.client = BudgetClient::Number, .window = minute, .limit = 1, .table = "phone_texts", .also = "own = 0"};
    const Budget ofEveryone{.client = BudgetClient::Everyone, .window = hour, .limit = 3, .table = "phone_texts", .also = "own = 0"};
    struct Row {
        const char* name;
        const Budget& budget;
        std::vector<int64_t> ago;  // the client's spends, this long before now
        std::vector<int64_t> others;  // another client's
        int64_t spent;
        int64_t freedIn;  // from now
    };
    const Row rows[] = {
        {"none spent", ofAddress, {}, {1, 2, 3}, 0, 0},
        {"two within the hour, one past it", ofAddress, {1000, hour - 1, hour}, {}, 2, 1},
        {"three within: all spent", ofAddress, {10, 20, 30 * minute}, {5}, 3, hour - 30 * minute},
        {"a block's tries", ofBlock, {1, 2, 3, 4}, {1}, 4, hour - 4},
        {"a number's minute", ofNumber, {20 * 1000, 2 * minute}, {1}, 1, 40 * 1000},
        {"everyone's hour: every client's spends", ofEveryone, {2, 3}, {4, hour}, 3, hour - 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        demo::StateDatabase db("");
        db.transaction([&] {
            const bool texts = std::string(row.budget.table) == "phone_texts";
            // The client in its own column, the others' columns the same for every spend.
            const auto spend = [&](const std::string& client, int64_t ago, int64_t own) {
                const auto is = [&](BudgetClient kind) { return row.budget.client == kind ? client : std::string("same"); };
                if (texts)
                    db.run("INSERT INTO phone_texts(mobile, address, time, block, own) VALUES(?, ?, ?, ?, ?)",
                           {is(BudgetClient::Number), is(BudgetClient::Address), now - ago, is(BudgetClient::Block), own});
                else
                    db.run("INSERT INTO phone_tries(address, time, block) VALUES(?, ?, ?)", {is(BudgetClient::Address), now - ago, is(BudgetClient::Block)});
            };
            for (int64_t ago : row.ago) spend("mine", ago, 0);
            for (int64_t ago : row.others) spend("theirs", ago, 0);
            // The owner's own asks count for no budget of others' asks.
            if (texts) spend("mine", 1, 1);
            EXPECT_EQ(row.budget.spent(db, "mine", now), row.spent);
            EXPECT_EQ(row.budget.spentAll(db, "mine", now), row.spent >= row.budget.limit);
            EXPECT_EQ(row.budget.freedAt(db, "mine", now) - now, row.freedIn);
        });
    }
}

// What a client holds now (window kHeld: files, sessions, messages waiting) is weighed as a windowed
// spend is; a pool past its limit serves a client whose spends stay within its fair share (the limit
// divided among the clients spending, the asker's with them), while the pool stays within its
// ceiling.
TEST(BudgetTest, AHeldAmountAndAPoolsFairShareAreWeighedByOneRule) {
    using demo::Budget;
    using demo::BudgetClient;
    const Budget held{.client = BudgetClient::User, .window = Budget::kHeld, .limit = 20};
    const Budget pool{.client = BudgetClient::Everyone, .window = Budget::kHeld, .limit = 60, .ceiling = 120};
    struct Row {
        const char* name;
        const Budget& budget;
        Budget::Share share;  // all, mine, clients (for a held row: all is what the client holds)
        int64_t more;
        bool allowed;
    };
    const Row rows[] = {
        {"held: the last within", held, {19}, 1, true},
        {"held: at the limit", held, {20}, 1, false},
        {"held: an amount that passes it", held, {10}, 11, false},
        {"pool: within the limit, however much one client spent", pool, {59, 59, 1}, 1, true},
        {"pool: past it, within a third of it", pool, {60, 19, 3}, 1, true},
        {"pool: past it, a third spent", pool, {60, 20, 3}, 1, false},
        {"pool: an amount that passes the share", pool, {60, 10, 3}, 11, false},
        {"pool: so many clients that a share is less than one", pool, {119, 0, 120}, 1, false},
        {"pool: a newcomer below the ceiling", pool, {119, 0, 2}, 1, true},
        {"pool: at the ceiling", pool, {120, 0, 2}, 1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.budget.ceiling == 0) EXPECT_EQ(row.budget.allows(row.share.all, row.more), row.allowed);
        else EXPECT_EQ(row.budget.allowsShare(row.share, row.more), row.allowed);
    }
    // A pool's share as the state counts it: the hour's texts of three blocks.
    demo::StateDatabase db("");
    db.transaction([&] {
        const Budget hour{.client = BudgetClient::Everyone, .window = 60 * 60 * 1000, .limit = 60, .table = "phone_texts", .also = "own = 0"};
        for (const char* block : {"a", "a", "b", "c", "c", "c"})
            db.run("INSERT INTO phone_texts(mobile, address, time, block, own) VALUES('10900000000', '', 100, ?, 0)", {std::string(block)});
        db.run("INSERT INTO phone_texts(mobile, address, time, block, own) VALUES('10900000000', '', 100, 'd', 1)");
        const Budget::Share share = hour.share(db, BudgetClient::Block, "a", 1000);
        EXPECT_EQ(share.all, 6);
        EXPECT_EQ(share.mine, 2);
        EXPECT_EQ(share.clients, 3);
        EXPECT_EQ(hour.share(db, BudgetClient::Block, "e", 1000).clients, 4) << "an asker that spent none is counted";
    });
}

}  // namespace
