#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "Records.h"
#include "StateContext.h"
#include "services/VendorCredential.h"

namespace demo {

class Call;
class StateRouter;

// Signing in and out. The server hands a session token only to who proves who they are, and every
// sign-in begins a session of its own (a new token, see Sessions); signing out ends the session
// whose token the request carries. The tokens of the seed stand for the sessions of returning users.
// - A phone: `user/phoneCode.json` makes a random code of kCodeDigits digits for the number and
//   texts it there (StateContext::sendText); `login/mobile.json` takes that code, once, within
//   kCodeLifetimeMs of the server's clock. The server's SignInLimits keep guessing from paying
//   without handing anyone a way to keep the owner out: a number is sent a code at most once in
//   codeInterval and a few times a day, a client address (and its block) asks for fewer than a
//   number is sent; a wrong code counts against the code that was sent (none sent: nothing to count
//   it against), and the last one a code takes voids it, not the number; a client address tries a
//   few codes an hour; all numbers together are sent textsPerHour codes an hour on strangers' asks.
//   An ask from an address the number's user signed in from before (ownersAddress) is the owner's:
//   a share of the number's texts is kept for it, none of the other budgets refuse it, and its code
//   is taken from the owner's addresses alone.
//   A number is checked for its form (the app's: 1 and ten more digits) before anything is counted
//   or kept. A number the demo does not know becomes a user of its own, answered as a first sign-in;
//   a client address makes accountsPerAddress new users a day and its block accountsPerBlock
//   (newUser), by a number or a vendor.
//   `user/checkMobile.json` (the tour sign-up's phone check) takes the code as a sign-in does,
//   counted against the same limits, and uses it up; the number then counts as checked by
//   the asker for kPhoneCheckLifetimeMs, the time a sign-up that names it may take (phoneChecked).
// - A vendor (WeChat's code, QQ's access token, Weibo's user id and token): signed by the vendor
//   with the key it shares with this server, dated when the vendor issued it (not later than
//   kVendorClockSkewMs ahead of the server's clock) and taken within its lifetime, a WeChat code once (svc::VendorCredential); each vendor identity is one user's (the
//   seed gives the social account's), and an identity the demo does not know becomes a user of its
//   own.
// - A device: the seed's visitor, whom every device shares, with the visitor's session.
// Refusals are envelopes of status 400 (never 401, which the app takes for a sign-out), whose
// message the app shows.
class SignInArea {
public:
    static constexpr int kCodeDigits = 4;
    static constexpr int64_t kCodeLifetimeMs = 5 * 60 * 1000;
    static constexpr int64_t kPhoneCheckLifetimeMs = 30 * 60 * 1000;
    // How far ahead of the server's clock a vendor's clock may run: a credential dated later was not
    // issued by the vendor's clock.
    static constexpr int64_t kVendorClockSkewMs = 60 * 1000;
    // How long an address a user signed in from stays theirs, and how many stay.
    static constexpr int64_t kOwnAddressMs = 90LL * 24 * 60 * 60 * 1000;
    static constexpr int64_t kOwnAddressesPerUser = 10;
    // The wrong tries kept (those of the last hour at most).
    static constexpr int64_t kTriesKept = 100000;

    SignInArea(StateContext& context, Records& records) : context_(context), records_(records) {}
    void install(StateRouter& router);
    // Whether uid checked mobile with its code (user/checkMobile.json) within kPhoneCheckLifetimeMs.
    static bool phoneChecked(StateDatabase& db, int64_t uid, const std::string& mobile, int64_t now);

private:
    Reply sendCode(Call& call);
    // Whether the call comes from an address the number's user signed in from within
    // kOwnAddressMs: its ask is the owner's (SignInLimits).
    static bool ownersAddress(Call& call, const std::string& mobile);
    // Why the number is sent no code now on the owner's ask (own 1) or another's (0), when it is not.
    std::optional<std::string> codeRefusal(Call& call, const std::string& mobile, int64_t own);
    // The number and code a sign-in or a check carries; throws the refusal when the number is none.
    static std::pair<std::string, std::string> numberAndCode(Call& call);
    Reply phoneSignIn(Call& call);
    // Takes the code texted to the number, used up once taken; the refusal when it is not that
    // code within its lifetime (counted against the code and the asker's address), or the address
    // has tried its codes for the hour.
    std::optional<Reply> takeCode(Call& call, const std::string& mobile, const std::string& code);
    Reply checkPhone(Call& call);
    Reply vendorSignIn(Call& call, svc::Vendor vendor);
    Reply visitorSignIn(Call& call);
    Reply signOut(Call& call);

    // The sign-in answer for uid with a session of its own (first: the user was made by it).
    Reply signedIn(Call& call, int64_t uid, bool first);
    // The data file's sign-in answer with the user's record and the session's token.
    nlohmann::json answer(Call& call, int64_t uid, const std::string& token);
    // Tells the chat server's file of the sessions once the request has committed.
    void sessionsChanged(Call& call);
    // A new user, named after their id, with the phone number given (or none).
    int64_t newUser(Call& call, const std::string& mobile);

    StateContext& context_;
    Records& records_;
};

}  // namespace demo
