/*
 * Logs analytics calls in memory, in the order they arrive, and answers questions by scanning that
 * log. Starting also stores the key, policy and channel in fields of their own, which clearing the
 * log leaves alone. Which pages are open is not tracked as calls come in but worked out afresh
 * from the log each time it is asked.
 */
#include "services/Analytics.h"

#include <algorithm>

#include "foundation/ProcessState.h"

namespace svc {

Analytics& Analytics::shared() {
    // One object for the life of the process: a reset empties it in place, so references that
    // callers hold stay valid.
    static Analytics* shared = [] {
        auto* a = new Analytics();
        // Assigning a fresh object clears the log and the start settings together.
        fnd::ProcessState::addResetHook([a] { *a = Analytics(); });
        return a;
    }();
    return *shared;
}

void Analytics::startWithAppkey(const std::string& appKey, int32_t reportPolicy, const std::string& channelId) {
    started_ = true;
    appKey_ = appKey;
    policy_ = reportPolicy;
    channel_ = channelId;
    // The values follow the field order of Call: kind, name, attributes, counter, policy, channel.
    // Reordering that struct means changing every push_back here.
    calls_.push_back({CallKind::Start, appKey, {}, std::nullopt, reportPolicy, channelId});
}

void Analytics::beginLogPageView(const std::string& pageName) {
    calls_.push_back({CallKind::PageBegin, pageName, {}, std::nullopt, 0, {}});
}

void Analytics::endLogPageView(const std::string& pageName) {
    calls_.push_back({CallKind::PageEnd, pageName, {}, std::nullopt, 0, {}});
}

void Analytics::event(const std::string& eventId, const fnd::Value& attributes) {
    // The component keeps its own copy: the caller may go on changing its dictionary.
    calls_.push_back({CallKind::Event, eventId, attributes.deepCopy(), std::nullopt, 0, {}});
}

void Analytics::event(const std::string& eventId, const fnd::Value& attributes, int32_t counter) {
    // Only this overload sets the counter, so a counter of 0 stays distinct from an event sent
    // without one.
    calls_.push_back({CallKind::Event, eventId, attributes.deepCopy(), counter, 0, {}});
}

std::vector<Analytics::Call> Analytics::calls(CallKind kind) const {
    std::vector<Call> out;
    std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(out), [&](const Call& c) { return c.kind == kind; });
    return out;
}

std::vector<Analytics::Call> Analytics::eventsNamed(const std::string& eventId) const {
    std::vector<Call> out;
    for (const auto& c : calls_)
        if (c.kind == CallKind::Event && c.name == eventId) out.push_back(c);
    return out;
}

std::vector<std::string> Analytics::openPages() const {
    std::vector<std::string> open;
    for (const auto& c : calls_) {
        if (c.kind == CallKind::PageBegin) open.push_back(c.name);
        if (c.kind == CallKind::PageEnd) {
            // Searching from the back pairs an end with the latest open begin of that name: begins
            // A, B, A followed by an end of A leave A, B. An end with no matching begin is
            // ignored.
            auto it = std::find(open.rbegin(), open.rend(), c.name);
            // A reverse iterator's base() points one element past the one it refers to, so
            // stepping on by one first gives the forward iterator to the match itself.
            if (it != open.rend()) open.erase(std::next(it).base());
        }
    }
    return open;
}

}  // namespace svc
