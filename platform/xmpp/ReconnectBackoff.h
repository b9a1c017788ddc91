#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include "foundation/Timer.h"

namespace xmpp {

// How long a client waits before it reaches again for a server that failed it or ended its
// session: the first wait is the attempt's own (`first`), each later one doubles from `then`, up to
// kMaxWait, and every wait is stretched by up to kJitter of itself at random, so that the clients a
// server dropped together do not come back together. The count of waits starts over only after a
// session that lasted (kLastingSession signed in): a server that ends every session as soon as it
// begins meets longer and longer waits, never a sign-in a turn. One count serves every retry of a
// connection (a lost stream, a stream error, a failed launch request), each from its own delays.
// A value; main thread.
class ReconnectBackoff {
public:
    // A number in [0, 1): the share of the jitter a wait takes. The default draws it at random; a
    // test gives one of its own.
    using Random = std::function<double()>;

    static constexpr fnd::Duration kMaxWait = std::chrono::minutes(5);
    static constexpr double kJitter = 0.25;
    static constexpr fnd::Duration kLastingSession = std::chrono::seconds(60);

    explicit ReconnectBackoff(Random random = {});
    void setRandom(Random random);

    // The wait before the next attempt, at now: `first` after a session that lasted (or before any
    // failure), else then × 2^(failures − 1), at most kMaxWait, stretched by the jitter. Counts the
    // failure.
    fnd::Duration next(fnd::TimePoint now, fnd::Duration first, fnd::Duration then);
    // A session began (the stream signed in) / ended, at now.
    void sessionBegan(fnd::TimePoint now);
    void sessionEnded(fnd::TimePoint now);
    // Failures since the last session that lasted.
    int failures() const { return failures_; }

private:
    Random random_;
    int failures_ = 0;
    std::optional<fnd::TimePoint> sessionBegan_;
};

}  // namespace xmpp
