#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/Digest.h"
#include "foundation/Files.h"
#include "foundation/Value.h"

namespace svc {

// The vendors whose sign-in the app offers.
enum class Vendor { WeChat, QQ, Weibo };

// The key each vendor shares with the app's server (what the vendor gives the app's developer as
// the app's secret), read from the vendor keys file: {"wechat": KEY, "qq": KEY, "weibo": KEY}.
// The vendors' stand-ins sign what their sign-in hands the app with it, and the app's server
// checks it with the same key: the simulator, the tests and the demo server read the same file.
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

    // The keys the vendors' stand-ins of this process sign with (none until installed: the
    // simulator and the tests install the keys file's).
    static VendorKeys installed();
    static void install(VendorKeys keys);
};

// What a vendor's sign-in hands the app, as the stand-ins issue it: it names the vendor's user and
// carries a MAC of that name under the vendor's key (HMAC-SHA-256, lower-case hex).
//   WeChat's authorisation code and QQ's access token: "<the user's open id>.<MAC>"
//   Weibo's access token: "<MAC>", handed over with the Weibo user id it was issued for
// The app's server takes the user from a credential only when its MAC is the key's for that user.
class VendorCredential {
public:
    static std::string mac(const VendorKeys& keys, Vendor vendor, std::string_view user) {
        const std::string& key = keys.of(vendor);
        if (key.empty() || user.empty()) return {};
        return fnd::Digest::hmacSha256Hex(key, std::string(prefix(vendor)) + std::string(user));
    }

    // A WeChat code or a QQ token for the user ("" without a key).
    static std::string issue(const VendorKeys& keys, Vendor vendor, std::string_view user) {
        const std::string signature = mac(keys, vendor, user);
        if (signature.empty()) return {};
        if (vendor == Vendor::Weibo) return signature;
        return std::string(user) + "." + signature;
    }

    // The user a WeChat code or a QQ token names, when it is one the vendor issued.
    static std::optional<std::string> userOf(const VendorKeys& keys, Vendor vendor, std::string_view credential) {
        const size_t dot = credential.rfind('.');
        if (vendor == Vendor::Weibo || dot == std::string_view::npos || dot == 0) return std::nullopt;
        const std::string_view user = credential.substr(0, dot);
        if (!sameText(mac(keys, vendor, user), credential.substr(dot + 1))) return std::nullopt;
        return std::string(user);
    }

    // Whether a Weibo token is the one issued for that Weibo user.
    static bool isWeiboToken(const VendorKeys& keys, std::string_view uid, std::string_view token) {
        return sameText(mac(keys, Vendor::Weibo, uid), token);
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
    // Compares in time that does not depend on where the texts differ; an empty MAC matches nothing.
    static bool sameText(std::string_view expected, std::string_view given) {
        if (expected.empty() || expected.size() != given.size()) return false;
        unsigned char differ = 0;
        for (size_t i = 0; i < expected.size(); ++i) differ |= static_cast<unsigned char>(expected[i] ^ given[i]);
        return differ == 0;
    }
};

}  // namespace svc
