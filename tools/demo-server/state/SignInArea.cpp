#include "SignInArea.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <vector>

#include "AccountStanding.h"
#include "AddressBlock.h"
#include "ApiError.h"
#include "Budget.h"
#include "Call.h"
#include "PeopleArea.h"
#include "Sessions.h"
#include "StateRouter.h"
#include "foundation/Random.h"

namespace demo {

using json = nlohmann::json;

namespace {

constexpr const char* kWrongCode = "验证码错误";
constexpr const char* kCodeVoided = "验证码错误次数过多，请重新获取验证码";
constexpr const char* kNotAMobileNumber = "手机号输入错误";

// A mainland mobile number: 1 and ten more digits.
bool isMobileNumber(const std::string& text) {
    if (text.size() != 11 || text[0] != '1') return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// A random number of `digits` decimal digits, leading zeros kept.
std::string randomDigits(int digits) {
    std::string code;
    for (int i = 0; i < digits; ++i) code += static_cast<char>('0' + fnd::Random::uniform(10));
    return code;
}

// How long a person waits, as the refusals say it: seconds, minutes or hours, rounded up.
std::string waitText(int64_t ms) {
    constexpr int64_t second = 1000, minute = 60 * second, hour = 60 * minute;
    const auto up = [&](int64_t unit) { return std::to_string(std::max<int64_t>(1, (ms + unit - 1) / unit)); };
    if (ms < minute) return up(second) + "秒";
    if (ms < hour) return up(minute) + "分钟";
    return up(hour) + "小时";
}

int64_t msOf(std::chrono::milliseconds d) { return d.count(); }

constexpr int64_t kHourMs = 60 * 60 * 1000;
constexpr int64_t kDayMs = 24 * kHourMs;

// The sign-ins' budgets at the server's limits, each client named once: a number's texts a day (all
// of them, its owner's kept part, and others' part of a number with a user) and one a codeInterval
// (the owner's and others' apart); the texts asked for on others' asks by an address and its block
// a day, and by everyone an hour (shared among the blocks asking); the codes tried from an address
// and its block an hour; the accounts made from them a day.
struct SignInBudgets {
    explicit SignInBudgets(const SignInLimits& limits)
        : textsOfNumber{.client = BudgetClient::Number, .window = kDayMs, .limit = limits.textsPerNumber, .refusal = kNumberDay, .table = kTexts},
          ownTextsOfNumber{.client = BudgetClient::Number, .window = kDayMs, .limit = limits.ownTextsPerNumber, .refusal = kNumberDay, .table = kTexts,
                           .also = "own = 1"},
          othersTextsOfNumber{.client = BudgetClient::Number, .window = kDayMs, .limit = limits.textsPerNumber - limits.ownTextsPerNumber,
                              .refusal = kNumberDay, .table = kTexts, .also = "own = 0"},
          ownInterval{.client = BudgetClient::Number, .window = msOf(limits.codeInterval), .limit = 1, .refusal = kTooOften, .table = kTexts,
                      .also = "own = 1"},
          othersInterval{.client = BudgetClient::Number, .window = msOf(limits.codeInterval), .limit = 1, .refusal = kTooOften,
                         .table = kTexts, .also = "own = 0"},
          textsOfAddress{.client = BudgetClient::Address, .window = kDayMs, .limit = limits.textsPerAddress, .refusal = kAddressTexts,
                         .table = kTexts, .also = "own = 0"},
          textsOfBlock{.client = BudgetClient::Block, .window = kDayMs, .limit = limits.textsPerBlock, .refusal = kAddressTexts, .table = kTexts,
                       .also = "own = 0"},
          textsOfHour{.client = BudgetClient::Everyone, .window = kHourMs, .limit = limits.textsPerHour, .refusal = "验证码发送繁忙，请",
                      .table = kTexts, .also = "own = 0", .ceiling = 2 * int64_t{limits.textsPerHour}},
          triesOfAddress{.client = BudgetClient::Address, .window = kHourMs, .limit = limits.triesPerAddressPerHour, .refusal = kTries,
                         .table = "phone_tries"},
          triesOfBlock{.client = BudgetClient::Block, .window = kHourMs, .limit = limits.triesPerBlockPerHour, .refusal = kTries,
                       .table = "phone_tries"},
          accountsOfAddress{.client = BudgetClient::Address, .window = kDayMs, .limit = limits.accountsPerAddress, .refusal = kAccounts,
                            .table = "new_users"},
          accountsOfBlock{.client = BudgetClient::Block, .window = kDayMs, .limit = limits.accountsPerBlock, .refusal = kAccounts,
                          .table = "new_users"} {}
    static constexpr const char* kTexts = "phone_texts";
    static constexpr const char* kNumberDay = "该手机号今日获取验证码次数已达上限，请明天再试";
    static constexpr const char* kTooOften = "验证码发送太频繁，请";
    static constexpr const char* kAddressTexts = "当前网络今日获取验证码次数已达上限，请明天再试";
    static constexpr const char* kTries = "当前网络验证码错误次数过多，请";
    static constexpr const char* kAccounts = "当前网络今日注册次数已达上限，请明天再试";
    Budget textsOfNumber, ownTextsOfNumber, othersTextsOfNumber, ownInterval, othersInterval, textsOfAddress, textsOfBlock, textsOfHour,
        triesOfAddress, triesOfBlock, accountsOfAddress, accountsOfBlock;
};

const char* vendorName(svc::Vendor vendor) {
    switch (vendor) {
        case svc::Vendor::WeChat: return "wechat";
        case svc::Vendor::QQ: return "qq";
        case svc::Vendor::Weibo: return "weibo";
    }
    return "";
}

}  // namespace

void SignInArea::install(StateRouter& router) {
    router.add("user/phoneCode.json", [this](Call& c) { return sendCode(c); });
    router.add("login/mobile.json", [this](Call& c) { return phoneSignIn(c); });
    router.add("user/checkMobile.json", [this](Call& c) { return checkPhone(c); });
    router.add("login/webchatLogin.json", [this](Call& c) { return vendorSignIn(c, svc::Vendor::WeChat); });
    router.add("login/qqLogin.json", [this](Call& c) { return vendorSignIn(c, svc::Vendor::QQ); });
    router.add("login/sinaLogin.json", [this](Call& c) { return vendorSignIn(c, svc::Vendor::Weibo); });
    router.add("login/visitorLogin.json", [this](Call& c) { return visitorSignIn(c); });
    router.add("login/loginOut.json", [this](Call& c) { return signOut(c); });
}

Reply SignInArea::sendCode(Call& call) {
    const std::string mobile = call.text("mobile");
    if (!isMobileNumber(mobile)) throw ApiError(400, kNotAMobileNumber);
    const int64_t own = ownersAddress(call, mobile) ? 1 : 0;
    if (auto refusal = codeRefusal(call, mobile, own)) return Reply::envelope(400, *refusal);
    const std::string code = randomDigits(kCodeDigits);
    auto& db = call.db();
    const int64_t now = call.now();
    // Codes nobody took are kept no longer than they count.
    db.run("DELETE FROM phone_codes WHERE expires <= ?", {now});
    db.run("INSERT OR REPLACE INTO phone_codes(mobile, own, code, expires, wrong) VALUES(?, ?, ?, ?, 0)",
           {mobile, own, code, now + kCodeLifetimeMs});
    db.run("INSERT INTO phone_texts(mobile, address, time, block, own) VALUES(?, ?, ?, ?, ?)",
           {mobile, call.address(), now, addressBlock(call.address()), own});
    // The text goes out once the code is kept.
    call.afterCommit([this, mobile, code] {
        if (context_.sendText)
            context_.sendText(mobile, "【Zarv】验证码" + code + "，" + std::to_string(kCodeLifetimeMs / 60000) +
                                          "分钟内有效，请勿告诉他人。");
    });
    return Reply::json(call.fileEnvelope());
}

bool SignInArea::ownersAddress(Call& call, const std::string& mobile) {
    if (call.address().empty()) return false;
    return call.db()
        .integer("SELECT 1 FROM users u JOIN sign_in_places p ON p.uid = u.uid WHERE u.mobile = ? AND p.address = ? AND p.time > ?",
                 {mobile, call.address(), call.now() - kOwnAddressMs})
        .has_value();
}

std::optional<std::string> SignInArea::codeRefusal(Call& call, const std::string& mobile, int64_t own) {
    auto& db = call.db();
    const int64_t now = call.now();
    db.run("DELETE FROM phone_texts WHERE time <= ?", {now - kDayMs});
    const SignInBudgets budgets(context_.signInLimits);
    // The owner's asks wait for the owner's last one alone, others' for the last of others.
    const Budget& interval = own ? budgets.ownInterval : budgets.othersInterval;
    if (interval.spentAll(db, mobile, now)) return interval.refusal + waitText(interval.freedAt(db, mobile, now) - now) + "后再试";
    const bool numberDay = budgets.textsOfNumber.spentAll(db, mobile, now);
    // The owner's part is kept for the owner: past the number's day only once it is spent too.
    if (own) {
        if (numberDay && budgets.ownTextsOfNumber.spentAll(db, mobile, now)) return budgets.kNumberDay;
        return std::nullopt;
    }
    // Others' part of a number nobody signed in with is the number's whole day.
    const bool hasUser = db.integer("SELECT 1 FROM users WHERE mobile = ?", {mobile}).has_value();
    if (numberDay || (hasUser && budgets.othersTextsOfNumber.spentAll(db, mobile, now))) return budgets.kNumberDay;
    const std::string block = addressBlock(call.address());
    if (budgets.textsOfAddress.spentAll(db, call.address(), now)) return budgets.textsOfAddress.refusal;
    if (budgets.textsOfBlock.spentAll(db, block, now)) return budgets.textsOfBlock.refusal;
    // Every number's texts of the hour on others' asks, shared as the ledger divides memory: within
    // them anyone is served; past them a block within its fair share of the hour (the hour's texts
    // divided among the blocks that asked some, the asker's with them) is served still, up to twice
    // the hour's, so that a few blocks spending the hour keep no one else's number from its code; the
    // others wait until the first of the hour's texts is an hour old.
    const Budget& hour = budgets.textsOfHour;
    if (!hour.allowsShare(hour.share(db, BudgetClient::Block, block, now)))
        return hour.refusal + waitText(hour.freedAt(db, "", now) - now) + "后再试";
    return std::nullopt;
}

// The number and the code a phone sign-in or check carries, when the number is one: nothing is
// counted or kept for anything else.
std::pair<std::string, std::string> SignInArea::numberAndCode(Call& call) {
    const std::string mobile = call.text("mobile");
    const std::string code = call.text("code");
    if (mobile.empty() || code.empty()) throw ApiError::badParameter();
    if (!isMobileNumber(mobile)) throw ApiError(400, kNotAMobileNumber);
    return {mobile, code};
}

Reply SignInArea::phoneSignIn(Call& call) {
    const auto [mobile, code] = numberAndCode(call);
    if (auto refusal = takeCode(call, mobile, code)) return std::move(*refusal);
    if (auto uid = call.db().integer("SELECT uid FROM users WHERE mobile = ?", {mobile})) return signedIn(call, *uid, false);
    return signedIn(call, newUser(call, mobile), true);
}

// Refusals are answered, not thrown: a wrong code counted must be kept.
std::optional<Reply> SignInArea::takeCode(Call& call, const std::string& mobile, const std::string& code) {
    auto& db = call.db();
    const SignInLimits& limits = context_.signInLimits;
    const int64_t now = call.now();
    const bool own = ownersAddress(call, mobile);
    const std::string block = addressBlock(call.address());
    // An address (or its block) past its tries is refused before any code is looked at: a right
    // guess among them would be a guess the limits did not count. The owner's own address tries on.
    db.run("DELETE FROM phone_tries WHERE time <= ?", {now - kHourMs});
    const SignInBudgets budgets(limits);
    const auto pastTries = [&](const Budget& budget, const std::string& client) -> std::optional<Reply> {
        if (!budget.spentAll(db, client, now)) return std::nullopt;
        return Reply::envelope(400, budget.refusal + waitText(budget.freedAt(db, client, now) - now) + "后再试");
    };
    if (!own) {
        if (auto refusal = pastTries(budgets.triesOfAddress, call.address())) return refusal;
        if (auto refusal = pastTries(budgets.triesOfBlock, block)) return refusal;
    }
    // The codes the asker may take: the one sent on others' asks, and from the owner's address the
    // owner's too.
    struct Sent {
        int64_t own;
        std::string code;
        int64_t expires, wrong;
    };
    std::vector<Sent> sent;
    db.each("SELECT own, code, expires, wrong FROM phone_codes WHERE mobile = ? AND (own = 0 OR ? = 1)", {mobile, int64_t{own}},
            [&](const StateDatabase::Row& row) { sent.push_back({row.integer(0), row.text(1), row.integer(2), row.integer(3)}); });
    const auto live = [&](const Sent& s) { return s.expires > now; };
    if (std::any_of(sent.begin(), sent.end(), [&](const Sent& s) { return live(s) && s.code == code; })) {
        // Taken: the number's codes are used up.
        db.run("DELETE FROM phone_codes WHERE mobile = ?", {mobile});
        return std::nullopt;
    }
    if (!sent.empty() && std::none_of(sent.begin(), sent.end(), live)) {
        db.run("DELETE FROM phone_codes WHERE mobile = ? AND expires <= ?", {mobile, now});
        return Reply::envelope(400, "验证码已过期，请重新获取");
    }
    // A try that failed counts for its address and block (unless it is the owner's); against the
    // number only when it was sent a code the asker may take, and then against each such code.
    if (!own) {
        db.run("INSERT INTO phone_tries(address, time, block) VALUES(?, ?, ?)", {call.address(), now, block});
        // A flood of tries from more addresses than any count keeps only the newest (a code still
        // takes wrongCodesPerCode tries at most).
        db.run("DELETE FROM phone_tries WHERE rowid <= (SELECT MAX(rowid) FROM phone_tries) - ?", {kTriesKept});
    }
    bool voided = false;
    for (const Sent& s : sent) {
        if (!live(s)) continue;
        if (s.wrong + 1 < limits.wrongCodesPerCode) {
            db.run("UPDATE phone_codes SET wrong = ? WHERE mobile = ? AND own = ?", {s.wrong + 1, mobile, s.own});
        } else {
            db.run("DELETE FROM phone_codes WHERE mobile = ? AND own = ?", {mobile, s.own});
            voided = true;
        }
    }
    return Reply::envelope(400, voided ? kCodeVoided : kWrongCode);
}

// The tour sign-up's phone check: the code is taken as a sign-in takes it (and used up), and the
// number counts as the asker's for the sign-up that follows.
Reply SignInArea::checkPhone(Call& call) {
    const auto [mobile, code] = numberAndCode(call);
    const int64_t uid = call.viewerOrNobody();
    if (auto refusal = takeCode(call, mobile, code)) return std::move(*refusal);
    auto& db = call.db();
    const int64_t now = call.now();
    db.run("DELETE FROM phone_checks WHERE until <= ?", {now});
    if (uid > 0) db.run("INSERT OR REPLACE INTO phone_checks VALUES(?, ?, ?)", {uid, mobile, now + kPhoneCheckLifetimeMs});
    return ok(json{{"r", 1}}, "手机号验证成功");
}

bool SignInArea::phoneChecked(StateDatabase& db, int64_t uid, const std::string& mobile, int64_t now) {
    return db.integer("SELECT 1 FROM phone_checks WHERE uid = ? AND mobile = ? AND until > ?", {uid, mobile, now}).has_value();
}

Reply SignInArea::vendorSignIn(Call& call, svc::Vendor vendor) {
    using svc::VendorCredential;
    const svc::VendorKeys& keys = context_.vendorKeys;
    std::string credential;
    std::optional<VendorCredential::Claim> claim;
    switch (vendor) {
        case svc::Vendor::WeChat:
        case svc::Vendor::QQ:
            credential = call.textOr(vendor == svc::Vendor::WeChat ? "code" : "oauth_token", "");
            claim = VendorCredential::read(keys, vendor, credential);
            break;
        case svc::Vendor::Weibo: {
            const std::string uid = call.textOr("sinaUid", "");
            credential = call.textOr("sinaToken", "");
            if (auto issued = VendorCredential::weiboTokenIssued(keys, uid, credential)) claim = VendorCredential::Claim{uid, *issued};
            break;
        }
    }
    const auto refused = [] { return Reply::envelope(400, "授权验证失败，请重新登录"); };
    if (!claim) return refused();
    const int64_t now = call.now();
    const int64_t issued = std::chrono::duration_cast<std::chrono::milliseconds>(claim->issued.time_since_epoch()).count();
    const int64_t expires = issued + msOf(VendorCredential::lifetime(vendor));
    // A credential dated ahead of the vendor's clock would outlive its lifetime by as much.
    if (expires <= now || issued > now + kVendorClockSkewMs) return refused();
    auto& db = call.db();
    if (VendorCredential::singleUse(vendor)) {
        // A code past its lifetime is refused as such: it need not be remembered as taken.
        db.run("DELETE FROM vendor_codes_taken WHERE expires <= ?", {now});
        db.run("INSERT OR IGNORE INTO vendor_codes_taken VALUES(?, ?)", {credential, expires});
        if (db.changes() == 0) return refused();
    }
    if (auto uid = db.integer("SELECT uid FROM social_accounts WHERE vendor = ? AND identity = ?", {vendorName(vendor), claim->user}))
        return signedIn(call, *uid, false);
    const int64_t uid = newUser(call, "");
    db.run("INSERT INTO social_accounts VALUES(?, ?, ?)", {vendorName(vendor), claim->user, uid});
    return signedIn(call, uid, true);
}

Reply SignInArea::visitorSignIn(Call& call) {
    auto& db = call.db();
    const auto uid = Call::parseInteger(db.meta("visitor"));
    if (!uid) return Reply::fromData();
    // Every device is the seed's visitor, in the visitor's session (made again when it was ended).
    auto token = Sessions::firstOf(db, *uid, call.now());
    if (!token) {
        token = Sessions::begin(db, *uid, call.now());
        sessionsChanged(call);
    }
    return Reply::json(answer(call, *uid, *token));
}

// Ends the session of the request's token, whoever it is (ending one that is not there is no
// refusal: the app signs out whatever the server answers).
Reply SignInArea::signOut(Call& call) {
    const std::string token = call.request().header("token");
    if (!token.empty() && Sessions::end(call.db(), token)) sessionsChanged(call);
    return ok(nullptr, "已退出登录");
}

Reply SignInArea::signedIn(Call& call, int64_t uid, bool first) {
    auto& db = call.db();
    const int64_t now = call.now();
    // The address is the user's own from now on (for 90 days; the last ten of them).
    if (!call.address().empty()) {
        db.run("INSERT OR REPLACE INTO sign_in_places(uid, address, time) VALUES(?, ?, ?)", {uid, call.address(), now});
        db.run("DELETE FROM sign_in_places WHERE time <= ?", {now - kOwnAddressMs});
        db.run("DELETE FROM sign_in_places WHERE uid = ? AND address NOT IN"
               " (SELECT address FROM sign_in_places WHERE uid = ? ORDER BY time DESC LIMIT ?)",
               {uid, uid, kOwnAddressesPerUser});
    }
    const std::string token = Sessions::begin(call.db(), uid, call.now());
    sessionsChanged(call);
    PeopleArea::earnDailySignInCoins(call.db(), uid, call.now());
    json envelope = answer(call, uid, token);
    envelope["attachment"]["first"] = first ? 1 : 0;
    return Reply::json(envelope);
}

void SignInArea::sessionsChanged(Call& call) {
    call.afterCommit([this] {
        if (context_.sessionsChanged) context_.sessionsChanged();
    });
}

json SignInArea::answer(Call& call, int64_t uid, const std::string& token) {
    json envelope = call.fileEnvelope();
    json& attachment = envelope["attachment"];
    attachment["token"] = token;
    json user = attachment.value("user", json::object());
    const json card = records_.userCard(uid, uid);
    for (const char* key : {"uid", "nick", "head", "gender", "city", "level", "levelpic"}) user[key] = card[key];
    call.db().each("SELECT birthday FROM users WHERE uid = ?", {uid},
                   [&](const StateDatabase::Row& row) { user["birthday"] = row.text(0); });
    user["topicCount"] = card["topic"];
    user["fansCount"] = card["fans"];
    user["careCount"] = card["care"];
    attachment["user"] = user;
    return envelope;
}

int64_t SignInArea::newUser(Call& call, const std::string& mobile) {
    auto& db = call.db();
    // Refused before anything is kept: the sign-in's code or credential is not used up.
    const int64_t now = call.now();
    const std::string block = addressBlock(call.address());
    db.run("DELETE FROM new_users WHERE time <= ?", {now - kDayMs});
    const SignInBudgets budgets(context_.signInLimits);
    if (budgets.accountsOfAddress.spentAll(db, call.address(), now)) throw ApiError(400, budgets.accountsOfAddress.refusal);
    if (budgets.accountsOfBlock.spentAll(db, block, now)) throw ApiError(400, budgets.accountsOfBlock.refusal);
    db.run("INSERT INTO new_users(address, time, block) VALUES(?, ?, ?)", {call.address(), now, block});
    // Above every id a user or a session names.
    const int64_t uid =
        db.integer("SELECT MAX(id) FROM (SELECT MAX(uid) AS id FROM users UNION ALL SELECT MAX(uid) FROM sessions)").value_or(0) + 1;
    db.run("INSERT INTO users VALUES(?, ?, '', 0, '', '', 1, '', '', 0, 0, 0, ?)", {uid, "Zarv用户" + std::to_string(uid), mobile});
    AccountStanding::made(db, uid, call.address(), now);
    return uid;
}

}  // namespace demo
