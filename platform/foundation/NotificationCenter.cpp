/*
 * Registers observers and hands each posted notification to those whose name and sender filters
 * match. Adding, removing and posting share one list without a mutex, which is why they assert the
 * main thread; postOnMainLater() gets there through the main run loop. Removal both clears the
 * observer's active flag, for a post already walking its copy of the list, and erases the entry,
 * for later posts. The default centre lives in a slot with a mutex of its own.
 */
#include "foundation/NotificationCenter.h"

#include <algorithm>
#include <cassert>
#include <mutex>

#include "foundation/BindWeak.h"
#include "foundation/ProcessState.h"
#include "foundation/RunLoop.h"

namespace fnd {

namespace {

// The mutex guards only the pointer, not the observer list of the centre behind it.
struct DefaultSlot {
    std::mutex mutex;
    std::shared_ptr<NotificationCenter> center;
};

DefaultSlot& defaultSlot() {
    static DefaultSlot* slot = [] {
        // Not deleted, because the reset hook keeps this raw pointer for the life of the process.
        auto* created = new DefaultSlot;
        ProcessState::addResetHook([created] {
            // Declared before the lock and so destroyed after it: the centre and its callbacks go
            // away with the mutex free, and a destructor that calls defaultCenter() does not
            // deadlock.
            std::shared_ptr<NotificationCenter> dropped;
            std::lock_guard lock(created->mutex);
            dropped.swap(created->center);
        });
        return created;
    }();
    return *slot;
}

}  // namespace

NotificationCenter& NotificationCenter::defaultCenter() {
    auto& slot = defaultSlot();
    std::lock_guard lock(slot.mutex);
    if (!slot.center) slot.center = create();
    return *slot.center;
}

std::shared_ptr<NotificationCenter> NotificationCenter::create() {
    return std::shared_ptr<NotificationCenter>(new NotificationCenter());
}

ObserverToken NotificationCenter::addObserver(std::string name, Callback callback, const void* sender) {
    assert(RunLoop::isMainThread());
    // Ids start at 1 and are not reused, which leaves 0 to mean an empty token.
    uint64_t id = nextId_++;
    observers_.push_back(std::make_shared<Observer>(Observer{id, std::move(name), sender, std::move(callback)}));
    return ObserverToken(weak_from_this(), id);
}

void NotificationCenter::removeObserver(uint64_t id) {
    assert(RunLoop::isMainThread());
    auto it = std::find_if(observers_.begin(), observers_.end(), [id](const auto& o) { return o->id == id; });
    if (it == observers_.end()) return;
    (*it)->active = false;
    observers_.erase(it);
}

bool NotificationCenter::hasObserver(uint64_t id) const {
    return std::any_of(observers_.begin(), observers_.end(), [id](const auto& o) { return o->id == id; });
}

void NotificationCenter::post(const Notification& notification) {
    assert(RunLoop::isMainThread());
    // Keep the centre alive in case an observer drops the last reference to it.
    auto self = weak_from_this().lock();
    // The observers at the start of the post; each is checked again just before its call.
    auto snapshot = observers_;
    for (const auto& observer : snapshot) {
        if (!observer->active) continue;
        if (!observer->name.empty() && observer->name != notification.name) continue;
        // A null filter accepts any sender; a set one also rejects notifications that carry no
        // sender.
        if (observer->sender && observer->sender != notification.sender.get()) continue;
        // The snapshot keeps the callback alive even if the observer removes itself meanwhile.
        observer->callback(notification);
    }
}

void NotificationCenter::post(std::string name, Value object, Value userInfo, std::shared_ptr<void> sender) {
    post(Notification{std::move(name), std::move(object), std::move(userInfo), std::move(sender)});
}

void NotificationCenter::postOnMainLater(Notification notification) {
    RunLoop::main().post(
        bindWeak(this, [notification = std::move(notification)](NotificationCenter& center) { center.post(notification); }));
}

void NotificationCenter::postOnMainLater(std::string name, Value object, Value userInfo,
                                         std::shared_ptr<void> sender) {
    postOnMainLater(Notification{std::move(name), std::move(object), std::move(userInfo), std::move(sender)});
}

}  // namespace fnd
