/*
 * Computes growing, jittered waits from a failure count, which a session clears only if it lasted
 * long enough.
 */
#include "xmpp/ReconnectBackoff.h"

#include <algorithm>

#include "foundation/Random.h"

namespace xmpp {

namespace {

double randomShare() { return fnd::Random::uniform(1u << 24) / double(1u << 24); }

}  // namespace

ReconnectBackoff::ReconnectBackoff(Random random) { setRandom(std::move(random)); }

void ReconnectBackoff::setRandom(Random random) { random_ = random ? std::move(random) : Random(randomShare); }

fnd::Duration ReconnectBackoff::next(fnd::TimePoint now, fnd::Duration first, fnd::Duration then) {
    // Settles a session still marked as open, so its length counts even if its end was not
    // reported.
    sessionEnded(now);
    fnd::Duration wait = first;
    if (failures_ > 0) {
        wait = then;
        // With 10 s and three failures: 10, 20, 40. Stopping at the cap keeps the doubling from
        // overflowing.
        for (int i = 1; i < failures_ && wait < kMaxWait; ++i) wait *= 2;
    }
    wait = std::min(wait, kMaxWait);
    // Past a few dozen failures the count no longer changes the wait: it stays small.
    failures_ = std::min(failures_ + 1, 64);
    // Jitter comes after the cap, so the longest wait is 6 min 15 s.
    const double share = std::clamp(random_(), 0.0, 1.0);
    return wait + std::chrono::duration_cast<fnd::Duration>(std::chrono::duration<double, fnd::Duration::period>(
                      static_cast<double>(wait.count()) * kJitter * share));
}

void ReconnectBackoff::sessionBegan(fnd::TimePoint now) { sessionBegan_ = now; }

void ReconnectBackoff::sessionEnded(fnd::TimePoint now) {
    if (!sessionBegan_) return;
    if (now - *sessionBegan_ >= kLastingSession) failures_ = 0;
    // Forgotten once judged; otherwise time spent waiting would later count as session time.
    sessionBegan_.reset();
}

}  // namespace xmpp
