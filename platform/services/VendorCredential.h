#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/Digest.h"
#include "foundation/Files.h"
#include "foundation/Random.h"
#include "foundation/Timer.h"
#include "foundation/Value.h"

namespace svc {

// The vendors whose sign-in the app offers.
enum class Vendor { WeChat, QQ, Weibo };

// The key each vendor shares with the app's server (what the vendor gives the app's developer as
// the app's secret), in the vendor keys file: {"wechat": KEY, "qq": KEY, "weibo": KEY}.
// The vendors' stand-ins sign what their sign-in hands the app with it, and the app's server
// checks it with the same key. The keys are a secret of one run (made() by the demo server, kept
// only with a state folder it keeps), handed to the simulator as the server's port is, and never
// written to a log.
struct VendorKeys {
    std::string wechat;
    std::string qq;
    std::string weibo;

    const std::string& of(Vendor vendor) const {
        switch (vendor) {
            case Vendor::WeChat: return wechat;
            case Vendor::QQ: return qq;
            case Vendor::Weibo: return weibo;
        }
        return wechat;
    }

    // Keys the file does not hold (or a file that does not read) are empty: a credential signed or
    // checked with an empty key is refused.
    static VendorKeys read(const std::filesystem::path& file) {
        VendorKeys keys;
        const auto text = fnd::Files::readFile(file);
        if (!text) return keys;
        const fnd::Value all = fnd::Value::fromJSON(*text);
        if (!all.isDictionary()) return keys;
        const auto key = [&](const char* name) {
            const fnd::Value& value = all.get(name);
            return value.isString() ? value.stringValue() : std::string();
        };
        keys.wechat = key("wechat");
        keys.qq = key("qq");
        keys.weibo = key("weibo");
        return keys;
    }

    bool empty() const { return wechat.empty() && qq.empty() && weibo.empty(); }

    // Keys made at random (256 bits each) for one run.
    static VendorKeys made() {
        const auto key = [] {
            static const char* digits = "0123456789abcdef";
            std::string hex;
            for (unsigned char byte : fnd::Random::bytes(32)) {
                hex += digits[byte >> 4];
                hex += digits[byte & 15];
            }
            return hex;
        };
        return VendorKeys{key(), key(), key()};
    }

    // Writes the keys file, readable by its owner alone; false when it cannot be written.
    bool write(const std::filesystem::path& file) const {
        fnd::Value all = fnd::Value::dictionary();
        all.set("wechat", fnd::Value(wechat));
        all.set("qq", fnd::Value(qq));
        all.set("weibo", fnd::Value(weibo));
        return fnd::Files::writeFileAtomically(file, all.toJSON(), 0600);
    }

    // The keys the vendors' stand-ins of this process sign with (none until installed: the
    // simulator and the tests install the keys file's).
    static VendorKeys installed();
    static void install(VendorKeys keys);
};

// The clock of the vendors' servers, by which the stand-ins date what they issue: the world's
// time, which the app's server keeps too. The main run loop's wall clock unless another is
// installed (the simulator installs the real clock, as its demo server keeps: the simulator's loop
// jumps over idle waits). Reset with the process state.
class VendorClock {
public:
    static fnd::WallTime now();
    static void install(std::function<fnd::WallTime()> clock);
};

// What a vendor's sign-in hands the app, as the stand-ins issue it: it names the vendor's user and
// the time the vendor issued it (ms since 1970), carries a nonce (each authorisation hands out a
// credential of its own) and a MAC of all three under the vendor's key (HMAC-SHA-256, lower-case
// hex):
//   WeChat's authorisation code and QQ's access token: "<the user's open id>.<issued>.<nonce>.<MAC>"
//   Weibo's access token: "<issued>.<nonce>.<MAC>", handed over with the Weibo user id it was issued for
// The app's server takes the user from a credential only when its MAC is the key's for what it
// says, and only within its lifetime, as the vendors have it: a WeChat code lives five minutes and
// signs in once; an access token (QQ's, Weibo's) signs in as often as it is shown until it expires.
class VendorCredential {
public:
    // Who a credential names, and when it was issued.
    struct Claim {
        std::string user;
        fnd::WallTime issued;
    };

    static constexpr std::chrono::milliseconds kWeChatCodeLifetime = std::chrono::minutes(5);
    static constexpr std::chrono::milliseconds kQQTokenLifetime = std::chrono::hours(24 * 90);
    // What the Weibo app tells the app of its token's expiry (WeiboSDK).
    static constexpr std::chrono::milliseconds kWeiboTokenLifetime = std::chrono::seconds(157680000);

    static std::chrono::milliseconds lifetime(Vendor vendor) {
        switch (vendor) {
            case Vendor::WeChat: return kWeChatCodeLifetime;
            case Vendor::QQ: return kQQTokenLifetime;
            case Vendor::Weibo: return kWeiboTokenLifetime;
        }
        return kWeChatCodeLifetime;
    }
    // Whether a credential of the vendor's signs in once only (a code, not a token).
    static bool singleUse(Vendor vendor) { return vendor == Vendor::WeChat; }

    // A credential of the vendor's for the user, issued at that time ("" without a key or a user).
    static std::string issue(const VendorKeys& keys, Vendor vendor, std::string_view user, fnd::WallTime issued) {
        static const char* hex = "0123456789abcdef";
        std::string nonce;
        for (unsigned char byte : fnd::Random::bytes(8)) {
            nonce += hex[byte >> 4];
            nonce += hex[byte & 15];
        }
        const std::string time =
            std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(issued.time_since_epoch()).count());
        const std::string signature = mac(keys, vendor, user, time, nonce);
        if (signature.empty()) return {};
        const std::string signedPart = time + "." + nonce + "." + signature;
        return vendor == Vendor::Weibo ? signedPart : std::string(user) + "." + signedPart;
    }

    // Who a WeChat code or a QQ token names, when it is one the vendor issued (whatever its age).
    static std::optional<Claim> read(const VendorKeys& keys, Vendor vendor, std::string_view credential) {
        if (vendor == Vendor::Weibo) return std::nullopt;
        const auto f = fields<4>(credential);
        if (!f) return std::nullopt;
        const auto issued = readTime((*f)[1]);
        if (!issued || !sameText(mac(keys, vendor, (*f)[0], (*f)[1], (*f)[2]), (*f)[3])) return std::nullopt;
        return Claim{std::string((*f)[0]), *issued};
    }

    // When a Weibo token was issued, when it is one issued for that Weibo user.
    static std::optional<fnd::WallTime> weiboTokenIssued(const VendorKeys& keys, std::string_view uid, std::string_view token) {
        const auto f = fields<3>(token);
        if (!f) return std::nullopt;
        const auto issued = readTime((*f)[0]);
        if (!issued || !sameText(mac(keys, Vendor::Weibo, uid, (*f)[0], (*f)[1]), (*f)[2])) return std::nullopt;
        return issued;
    }

private:
    static std::string_view prefix(Vendor vendor) {
        switch (vendor) {
            case Vendor::WeChat: return "wechat:";
            case Vendor::QQ: return "qq:";
            case Vendor::Weibo: return "weibo:";
        }
        return "";
    }
    // The MAC of what a credential says under the vendor's key; "" without a key or a user.
    static std::string mac(const VendorKeys& keys, Vendor vendor, std::string_view user, std::string_view issued,
                           std::string_view nonce) {
        const std::string& key = keys.of(vendor);
        if (key.empty() || user.empty()) return {};
        return fnd::Digest::hmacSha256Hex(key, std::string(prefix(vendor)) + std::string(user) + "." + std::string(issued) +
                                                   "." + std::string(nonce));
    }
    // Compares in time that does not depend on where the texts differ; an empty MAC matches nothing.
    static bool sameText(std::string_view expected, std::string_view given) {
        if (expected.empty() || expected.size() != given.size()) return false;
        unsigned char differ = 0;
        for (size_t i = 0; i < expected.size(); ++i) differ |= static_cast<unsigned char>(expected[i] ^ given[i]);
        return differ == 0;
    }
    // Milliseconds since 1970 in decimal digits (at most 15 of them).
    static std::optional<fnd::WallTime> readTime(std::string_view text) {
        if (text.empty() || text.size() > 15) return std::nullopt;
        int64_t ms = 0;
        for (char c : text) {
            if (c < '0' || c > '9') return std::nullopt;
            ms = ms * 10 + (c - '0');
        }
        return fnd::WallTime(std::chrono::milliseconds(ms));
    }
    // The N fields of a credential, split at its dots from the end (an open id may hold dots of its
    // own), the first taking what is left; nothing when there are fewer.
    template <size_t N>
    static std::optional<std::array<std::string_view, N>> fields(std::string_view credential) {
        std::array<std::string_view, N> parts;
        for (size_t i = N - 1; i > 0; --i) {
            const size_t dot = credential.rfind('.');
            if (dot == std::string_view::npos) return std::nullopt;
            parts[i] = credential.substr(dot + 1);
            credential = credential.substr(0, dot);
        }
        parts[0] = credential;
        return parts;
    }
};

}  // namespace svc
