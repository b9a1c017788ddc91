#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Value.h"

namespace svc {

// The usage-analytics vendor component. The app starts it once with its key, a report policy and
// a channel, then reports page views and custom events. Nothing leaves the device here: every
// call is recorded so that tests and the simulator can read what the app reported.
class Analytics {
public:
    enum class CallKind { Start, PageBegin, PageEnd, Event };

    struct Call {
        CallKind kind;
        std::string name;                  // page name or event id; the app key for Start
        fnd::Value attributes;             // events: a dictionary of string keys
        std::optional<int32_t> counter;    // events sent with a counter value
        int32_t policy = 0;                // Start only
        std::string channel;               // Start only
    };

    // The process's component; emptied for every test (ProcessState::reset()).
    static Analytics& shared();

    void startWithAppkey(const std::string& appKey, int32_t reportPolicy, const std::string& channelId);
    void beginLogPageView(const std::string& pageName);
    void endLogPageView(const std::string& pageName);
    void event(const std::string& eventId, const fnd::Value& attributes);
    void event(const std::string& eventId, const fnd::Value& attributes, int32_t counter);

    bool isStarted() const { return started_; }
    const std::string& appKey() const { return appKey_; }
    const std::string& channel() const { return channel_; }
    int32_t reportPolicy() const { return policy_; }

    // Every call in order, and filters for the common questions.
    const std::vector<Call>& calls() const { return calls_; }
    std::vector<Call> calls(CallKind kind) const;
    std::vector<Call> eventsNamed(const std::string& eventId) const;
    // Pages whose begin was reported and whose end was not, oldest first.
    std::vector<std::string> openPages() const;
    void clear() { calls_.clear(); }

private:
    bool started_ = false;
    std::string appKey_, channel_;
    int32_t policy_ = 0;
    std::vector<Call> calls_;
};

}  // namespace svc
