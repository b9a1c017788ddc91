#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Notification.h"
#include "foundation/ObserverToken.h"

namespace fnd {

// Delivers named notifications to the observers registered for them.
//
// Main thread only (asserted in debug builds), except postOnMainLater(), which any thread may
// call. post() is synchronous: observers run in the order they were added. An observer removed
// during a post (by itself or another observer) is not called afterwards; an observer added
// during a post is safe and first hears the next post.
class NotificationCenter : public std::enable_shared_from_this<NotificationCenter> {
public:
    using Callback = std::function<void(const Notification&)>;

    // The app's centre; ProcessState::reset() replaces it with a new, empty one.
    static NotificationCenter& defaultCenter();
    static std::shared_ptr<NotificationCenter> create();

    // An empty name observes every notification. With a sender, only notifications whose sender
    // is that very object are delivered. The observer stays while the returned token lives.
    [[nodiscard]] ObserverToken addObserver(std::string name, Callback callback, const void* sender = nullptr);

    void post(const Notification& notification);
    void post(std::string name, Value object = {}, Value userInfo = {}, std::shared_ptr<void> sender = nullptr);
    // Posts on a later turn of the main run loop.
    void postOnMainLater(Notification notification);
    void postOnMainLater(std::string name, Value object = {}, Value userInfo = {},
                         std::shared_ptr<void> sender = nullptr);

    size_t observerCount() const { return observers_.size(); }

private:
    friend class ObserverToken;
    NotificationCenter() = default;
    void removeObserver(uint64_t id);
    bool hasObserver(uint64_t id) const;

    struct Observer {
        uint64_t id;
        std::string name;
        const void* sender;
        Callback callback;
        bool active = true;
    };
    std::vector<std::shared_ptr<Observer>> observers_;
    uint64_t nextId_ = 1;
};

}  // namespace fnd
