/*
 * Builds callback URLs from a scheme, a host and parameters, takes such URLs apart again, and
 * delivers one to the application through the main loop. build escapes keys and values and parse
 * unescapes them after splitting, so separators inside a value survive the round trip.
 */
#include "services/CallbackURL.h"

#include <cctype>

#include "foundation/PercentEncoding.h"
#include "foundation/RunLoop.h"
#include "ui/Application.h"

namespace svc {

std::string CallbackURL::build(const std::string& scheme, const std::string& host, const Params& params) {
    std::string url = scheme + "://" + host;
    char separator = '?';
    // Params is a sorted map, so the same parameters give the same text whatever order they were
    // added in. Without parameters no "?" is written.
    for (const auto& [key, value] : params) {
        url += separator;
        url += fnd::PercentEncoding::escape(key) + "=" + fnd::PercentEncoding::escape(value);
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
        std::string key = fnd::PercentEncoding::unescape(pair.substr(0, eq));
        std::string value = eq == std::string_view::npos ? std::string() : fnd::PercentEncoding::unescape(pair.substr(eq + 1));
        // A key without "=" gets an empty value, an empty pair as in "a=1&&b=2" is skipped, and of
        // a repeated key the last value stays.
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
