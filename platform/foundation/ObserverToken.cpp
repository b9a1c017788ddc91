/*
 * Moves, releases and queries a single registration, where id 0 marks a token that holds none.
 */
#include "foundation/ObserverToken.h"

#include "foundation/NotificationCenter.h"

namespace fnd {

ObserverToken::ObserverToken(ObserverToken&& other) noexcept
    : center_(std::move(other.center_)), id_(other.id_) {
    other.id_ = 0;
}

ObserverToken& ObserverToken::operator=(ObserverToken&& other) noexcept {
    if (this != &other) {
        // The observer held so far is removed before the new one is taken over; on a self-move
        // this would drop the registration being kept.
        reset();
        center_ = std::move(other.center_);
        id_ = other.id_;
        other.id_ = 0;
    }
    return *this;
}

void ObserverToken::reset() {
    if (id_ == 0) return;
    if (auto center = center_.lock()) center->removeObserver(id_);
    center_.reset();
    id_ = 0;
}

bool ObserverToken::isActive() const {
    if (id_ == 0) return false;
    auto center = center_.lock();
    return center && center->hasObserver(id_);
}

}  // namespace fnd
