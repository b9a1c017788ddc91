#pragma once

#include <cstdint>
#include <memory>

namespace fnd {

class NotificationCenter;

// Keeps one observer registered while it lives: destroying or resetting the token removes the
// observer, so an object that holds its tokens as members stops observing when it goes.
// Movable, not copyable. Main thread only, like the centre.
class ObserverToken {
public:
    ObserverToken() = default;
    ~ObserverToken() { reset(); }
    ObserverToken(ObserverToken&& other) noexcept;
    ObserverToken& operator=(ObserverToken&& other) noexcept;
    ObserverToken(const ObserverToken&) = delete;
    ObserverToken& operator=(const ObserverToken&) = delete;

    // Removes the observer now (no effect when already removed or the centre is gone).
    void reset();
    // True while the observer is registered.
    bool isActive() const;

private:
    friend class NotificationCenter;
    ObserverToken(std::weak_ptr<NotificationCenter> center, uint64_t id) : center_(std::move(center)), id_(id) {}

    std::weak_ptr<NotificationCenter> center_;
    uint64_t id_ = 0;
};

}  // namespace fnd
