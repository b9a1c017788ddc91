#include "services/CallbackURL.h"

#include <cctype>

#include "foundation/RunLoop.h"
#include "ui/Application.h"

namespace svc {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string encode(const std::string& text) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string decode(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 && hexDigit(text[i + 2]) >= 0) {
            out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

std::string CallbackURL::build(const std::string& scheme, const std::string& host, const Params& params) {
    std::string url = scheme + "://" + host;
    char separator = '?';
    for (const auto& [key, value] : params) {
        url += separator;
        url += encode(key) + "=" + encode(value);
        separator = '&';
    }
    return url;
}

std::optional<CallbackURL::Parts> CallbackURL::parse(const std::string& url) {
    auto mark = url.find("://");
    if (mark == std::string::npos || mark == 0) return std::nullopt;
    Parts parts;
    for (size_t i = 0; i < mark; ++i) parts.scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(url[i])));
    std::string_view rest = std::string_view(url).substr(mark + 3);
    auto query = rest.find('?');
    parts.host = std::string(rest.substr(0, query));
    if (auto slash = parts.host.find('/'); slash != std::string::npos) parts.host.resize(slash);
    if (query == std::string_view::npos) return parts;
    std::string_view q = rest.substr(query + 1);
    while (!q.empty()) {
        auto amp = q.find('&');
        std::string_view pair = q.substr(0, amp);
        auto eq = pair.find('=');
        std::string key = decode(pair.substr(0, eq));
        std::string value = eq == std::string_view::npos ? std::string() : decode(pair.substr(eq + 1));
        if (!key.empty()) parts.params[key] = value;
        if (amp == std::string_view::npos) break;
        q = q.substr(amp + 1);
    }
    return parts;
}

void CallbackURL::openInApp(const std::string& url, const std::string& sourceApplication) {
    fnd::postMain([url, sourceApplication] { ui::Application::shared().simulateOpenURL(url, sourceApplication); });
}

}  // namespace svc
