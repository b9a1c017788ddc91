/*
 * Flattens a nested dictionary into an ordered list of pairs, then joins the pairs into one
 * string. Keys are built unescaped during the recursion and escaped once at the end, so nothing is
 * encoded twice.
 */
#include "net/FormEncoding.h"

#include "foundation/PercentEncoding.h"

#include <charconv>
#include <utility>
#include <vector>

namespace net {

namespace {

std::string numberText(const fnd::Value& v) {
    if (v.isBool()) return v.boolValue() ? "1" : "0";
    if (v.isInt()) return std::to_string(v.intValue());
    char buf[64];
    // to_chars gives the shortest text that reads back as the same double, whatever the locale. It
    // writes no terminator, so res.ptr marks the end.
    auto res = std::to_chars(buf, buf + sizeof buf, v.doubleValue());
    return std::string(buf, res.ptr);
}

struct Pair {
    std::string key;
    std::string value;
    bool hasValue = true;
};

void collect(std::vector<Pair>& out, const std::string& key, const fnd::Value& v) {
    switch (v.type()) {
    // Nil drops the key altogether, while Null below still sends it bare.
    case fnd::Value::Type::Nil:
        break;
    case fnd::Value::Type::Null:
        if (!key.empty()) out.push_back({key, {}, false});
        break;
    case fnd::Value::Type::Dictionary:
        // {"a": {"b": [1, 2]}} becomes a[b][]=1&a[b][]=2. An empty dictionary or array adds no
        // pair at all.
        for (const auto& [sub, value] : v.entries()) collect(out, key.empty() ? sub : key + "[" + sub + "]", value);
        break;
    case fnd::Value::Type::Array:
        for (const auto& item : v.items()) collect(out, key + "[]", item);
        break;
    case fnd::Value::Type::String:
        if (!key.empty()) out.push_back({key, v.stringValue()});
        break;
    default:
        if (!key.empty()) out.push_back({key, numberText(v)});
        break;
    }
}

}  // namespace

std::string FormEncoding::percentEscape(std::string_view text) { return fnd::PercentEncoding::escape(text); }

std::string FormEncoding::percentEscapeKey(std::string_view key) { return fnd::PercentEncoding::escape(key, "[]"); }

std::string FormEncoding::encode(const fnd::Value& params) {
    if (!params.isDictionary()) return {};
    std::vector<Pair> pairs;
    collect(pairs, {}, params);
    std::string out;
    for (const auto& p : pairs) {
        if (!out.empty()) out.push_back('&');
        out += percentEscapeKey(p.key);
        if (p.hasValue) {
            out.push_back('=');
            out += percentEscape(p.value);
        }
    }
    return out;
}

}  // namespace net
