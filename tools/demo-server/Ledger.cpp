/*
 * Counts the bytes held for each client and in total, and names the clients to blame when room
 * runs short. A Charge stands for some of one client's bytes: charge() and set() report changes to
 * add(), while split() and absorb() only move bytes between charges. add() keeps three records in
 * step under the mutex: bytes by client, the number of clients at each holding size, and the
 * total. fits() and overTheirShare() answer from these.
 */
#include "Ledger.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace demo {

Ledger::Ledger(size_t ceiling, size_t floor) : ceiling_(ceiling), floor_(floor) {}

// Runs under add()'s lock. Zero stands for no holding and is not recorded: with two clients at
// 100, one growing to 150 turns {100: 2} into {100: 1, 150: 1}. Sizes no client has are erased, so
// the last key is the largest holding.
void Ledger::moveHolding(size_t from, size_t to) {
    if (from > 0)
        if (auto it = holdings_.find(from); it != holdings_.end() && --it->second == 0) holdings_.erase(it);
    if (to > 0) ++holdings_[to];
}

Ledger::Charge::Charge(Charge&& other) noexcept
    : ledger_(std::move(other.ledger_)), client_(std::move(other.client_)), bytes_(std::exchange(other.bytes_, 0)) {}

Ledger::Charge& Ledger::Charge::operator=(Charge&& other) noexcept {
    if (this != &other) {
        release();
        ledger_ = std::move(other.ledger_);
        client_ = std::move(other.client_);
        bytes_ = std::exchange(other.bytes_, 0);
    }
    return *this;
}

// Only the difference reaches the ledger: going from 100 to 40 adds -60.
void Ledger::Charge::set(size_t bytes) {
    if (bytes == bytes_ || !ledger_) return;
    ledger_->add(client_, static_cast<int64_t>(bytes) - static_cast<int64_t>(bytes_));
    bytes_ = bytes;
}

// The ledger is not told, since the client's sum stays the same: splitting 30 off 100 leaves 70
// here and 30 in the new charge.
Ledger::Charge Ledger::Charge::split(size_t bytes) {
    const size_t taken = std::min(bytes, bytes_);
    bytes_ -= taken;
    return Charge(ledger_, client_, taken);
}

void Ledger::Charge::absorb(Charge other) {
    if (!other.ledger_) return;
    if (!ledger_) {
        *this = std::move(other);
        return;
    }
    if (other.ledger_ != ledger_ || other.client_ != client_) throw std::logic_error("ledger: a charge joins another client's");
    // The other charge is left at zero, so the same bytes are not counted by two charges.
    bytes_ += std::exchange(other.bytes_, 0);
}

Ledger::Charge Ledger::charge(std::string client, size_t bytes) {
    add(client, static_cast<int64_t>(bytes));
    // shared_from_this() needs the ledger to be owned by a shared_ptr; the charge keeps that
    // ownership with it.
    return Charge(shared_from_this(), std::move(client), bytes);
}

void Ledger::add(std::string_view client, int64_t delta) {
    if (delta == 0) return;
    fnd::MutexLock lock(mutex_);
    auto it = held_.find(std::string(client));
    if (delta > 0) {
        if (it == held_.end()) it = held_.emplace(std::string(client), 0).first;
        moveHolding(it->second, it->second + static_cast<size_t>(delta));
        it->second += static_cast<size_t>(delta);
        total_ += static_cast<size_t>(delta);
        return;
    }
    // Only a charge gives bytes back, never more than it holds: a client holding less is a fault.
    if (it == held_.end() || it->second < static_cast<size_t>(-delta))
        throw std::logic_error("ledger: more given back than was charged to " + std::string(client));
    const size_t less = static_cast<size_t>(-delta);
    moveHolding(it->second, it->second - less);
    it->second -= less;
    total_ -= less;
    // A client at zero is dropped, so held_.size() counts only clients that hold bytes, as the
    // fair share needs.
    if (it->second == 0) held_.erase(it);
}

size_t Ledger::total() const {
    fnd::MutexLock lock(mutex_);
    return total_;
}

size_t Ledger::heldBy(std::string_view client) const {
    fnd::MutexLock lock(mutex_);
    auto it = held_.find(std::string(client));
    return it == held_.end() ? 0 : it->second;
}

size_t Ledger::clients() const {
    fnd::MutexLock lock(mutex_);
    return held_.size();
}

// With a ceiling of 100 and a floor of 10, 4 clients get 25 each and 20 clients get 10, not 5. No
// clients counts as one, which avoids dividing by zero.
size_t Ledger::fairShare(size_t clients) const { return std::max(floor_, ceiling_ / std::max<size_t>(1, clients)); }

bool Ledger::fits(size_t more) const {
    fnd::MutexLock lock(mutex_);
    return total_ + more <= ceiling_;
}

// The asker is judged as if it already held the extra bytes. With a ceiling of 100 and a floor of
// 10, a holding 60, b 30 and a new asker wanting 20, three clients share 33 each, so only a is
// named.
std::vector<std::string> Ledger::overTheirShare(std::string_view asker, size_t more) const {
    fnd::MutexLock lock(mutex_);
    const auto own = held_.find(std::string(asker));
    const size_t askerHolds = (own == held_.end() ? 0 : own->second) + more;
    const size_t share = fairShare(held_.size() + (own == held_.end() && more > 0 ? 1 : 0));
    // Most often no one is: then no one is looked at.
    if (askerHolds <= share && (holdings_.empty() || holdings_.rbegin()->first <= share)) return {};
    // By how far each is over its share, the furthest first; on a tie, the asker first.
    std::vector<std::pair<size_t, std::string>> order;
    for (const auto& [client, bytes] : held_)
        if (client != asker && bytes > share) order.emplace_back(bytes - share, client);
    if (askerHolds > share) order.emplace_back(askerHolds - share, std::string(asker));
    std::sort(order.begin(), order.end(), [&](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first > b.first;
        if ((a.second == asker) != (b.second == asker)) return a.second == asker;
        return a.second < b.second;
    });
    std::vector<std::string> clients;
    clients.reserve(order.size());
    for (auto& [excess, client] : order) clients.push_back(std::move(client));
    return clients;
}

}  // namespace demo
