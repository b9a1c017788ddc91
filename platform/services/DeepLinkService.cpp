/*
 * Turns an incoming URL into a parameter dictionary and passes it to the registered handlers. Both
 * entry points go through routeURL, which records the URL, resolves it against the declared links
 * and then the prefix, and calls the handlers in registration order. The handlers, links and
 * routed URLs live in one process-wide instance.
 */
#include "services/DeepLinkService.h"

#include <cctype>
#include <mutex>

#include "foundation/PercentEncoding.h"
#include "foundation/ProcessState.h"

namespace svc {

DeepLinkService& DeepLinkService::shared() {
    static DeepLinkService* instance = [] {
        auto* created = new DeepLinkService;
        // The reset assigns a fresh service into the same object, so references obtained from
        // shared() stay valid.
        fnd::ProcessState::addResetHook([created] { *created = DeepLinkService(); });
        return created;
    }();
    return *instance;
}

void DeepLinkService::registerApp(const std::string& appKey) { appKey_ = appKey; }

void DeepLinkService::registerHandler(const std::string& key, Handler handler) {
    for (auto& entry : handlers_) {
        if (entry.first == key) {
            // Registering a key again replaces the handler in place, so the key keeps its position
            // in the calling order.
            entry.second = std::move(handler);
            return;
        }
    }
    handlers_.emplace_back(key, std::move(handler));
}

std::vector<std::string> DeepLinkService::handlerKeys() const {
    std::vector<std::string> keys;
    for (const auto& entry : handlers_) keys.push_back(entry.first);
    return keys;
}

void DeepLinkService::addLink(const std::string& url, fnd::Value params) { links_.emplace_back(url, std::move(params)); }

// A nil result means "not one of ours", while an empty dictionary means a recognised link without
// parameters; routeURL depends on that difference. A declared link needs an exact match and wins
// over the prefix.
fnd::Value DeepLinkService::resolve(const std::string& url) const {
    for (const auto& link : links_)
        if (link.first == url) return link.second.deepCopy();
    if (prefix_.empty() || url.rfind(prefix_, 0) != 0) return {};
    fnd::Value params = fnd::Value::dictionary();
    auto q = url.find('?');
    if (q == std::string::npos) return params;
    std::string_view query(url);
    query.remove_prefix(q + 1);
    while (!query.empty()) {
        auto amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        auto eq = pair.find('=');
        std::string key = fnd::PercentEncoding::unescape(pair.substr(0, eq));
        std::string value = eq == std::string_view::npos ? std::string() : fnd::PercentEncoding::unescape(pair.substr(eq + 1));
        if (!key.empty()) params.set(key, value);
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return params;
}

bool DeepLinkService::routeURL(const std::string& url) {
    // Recorded before resolving, so routedURLs() also lists URLs that were not recognised.
    routed_.push_back(url);
    fnd::Value params = resolve(url);
    if (params.isNil()) return false;
    // Handlers may register others while they run: walk a copy.
    auto handlers = handlers_;
    for (auto& entry : handlers)
        if (entry.second) entry.second(url, params);
    return true;
}

bool DeepLinkService::continueUserActivity(const std::string& webpageURL) { return routeURL(webpageURL); }

}  // namespace svc
