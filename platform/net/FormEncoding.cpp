#include "net/FormEncoding.h"

#include <charconv>
#include <utility>
#include <vector>

namespace net {

namespace {

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

std::string escape(std::string_view text, bool keepBrackets) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (isUnreserved(c) || (keepBrackets && (c == '[' || c == ']'))) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0xF]);
        }
    }
    return out;
}

std::string numberText(const fnd::Value& v) {
    if (v.isBool()) return v.boolValue() ? "1" : "0";
    if (v.isInt()) return std::to_string(v.intValue());
    char buf[64];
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
    case fnd::Value::Type::Nil:
        break;
    case fnd::Value::Type::Null:
        if (!key.empty()) out.push_back({key, {}, false});
        break;
    case fnd::Value::Type::Dictionary:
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

std::string FormEncoding::percentEscape(std::string_view text) { return escape(text, false); }

std::string FormEncoding::percentEscapeKey(std::string_view key) { return escape(key, true); }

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
