/*
 * Replays timed runs of retries and sessions against one ReconnectBackoff per case and compares
 * each wait it returns. The first retry waits its own first delay; after that the later delay
 * applies, doubled once for each further retry, capped at 300 s and only then stretched by the
 * jitter. The count behind the doubling carries over from step to step, so the order of the steps
 * within a case matters.
 */
#include <gtest/gtest.h>

#include <vector>

#include "xmpp/ReconnectBackoff.h"

namespace {

using namespace std::chrono_literals;
using xmpp::ReconnectBackoff;

// The waits a connection meets, as a run of events on a clock: a retry asked for (with the
// retry's own first and later delays, and the jitter's share drawn), a session begun or ended.
TEST(ReconnectBackoffTest, WaitsDoubleWithJitterUpToACapAndStartOverAfterASessionThatLasted) {
    enum class Event { Retry, Began, Ended };
    struct Step {
        fnd::Duration at;  // on the case's clock
        Event event;
        // The defaults let a session step be written as a time and an event alone; only retries
        // fill in the rest.
        fnd::Duration first = 0s, then = 0s;
        double share = 0;
        fnd::Duration wait = 0s;  // what a retry waits
    };
    const auto retry = [](fnd::Duration at, fnd::Duration first, fnd::Duration then, double share, fnd::Duration wait) {
        return Step{at, Event::Retry, first, then, share, wait};
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // In the jitter case the third retry takes 400 s, doubles it to 800 s, caps it at 300 s and
    // multiplies by 1 + 0.25 / 4, which gives 318.75 s. The session from 40 s to 99 s lasts 59 s
    // and keeps the count, while the one from 30 s to 90 s lasts exactly 60 s and clears it.
    const Case cases[] = {
        {"a lost stream: at once, then from 30 s doubling to five minutes",
         {retry(0s, 0s, 30s, 0, 0s), retry(1s, 0s, 30s, 0, 30s), retry(2s, 0s, 30s, 0, 60s), retry(3s, 0s, 30s, 0, 120s),
          retry(4s, 0s, 30s, 0, 240s), retry(5s, 0s, 30s, 0, 300s), retry(6s, 0s, 30s, 0, 300s)}},
        {"the jitter stretches a wait by up to a quarter, the capped one too",
         {retry(0s, 5s, 10s, 0.5, 5625ms), retry(0s, 5s, 10s, 0.75, 11875ms), retry(0s, 200s, 400s, 0.25, 318750ms)}},
        {"one count for every kind of retry, each from its own delays",
         {retry(0s, 5s, 10s, 0, 5s), retry(0s, 10s, 20s, 0, 20s), retry(0s, 0s, 30s, 0, 60s)}},
        {"sessions that end within a minute do not start the waits over",
         {retry(0s, 0s, 30s, 0, 0s), {1s, Event::Began}, {2s, Event::Ended}, retry(2s, 0s, 30s, 0, 30s), {40s, Event::Began},
          {99s, Event::Ended}, retry(99s, 0s, 30s, 0, 60s)}},
        {"a session that lasted a minute does, ended or cut by a retry",
         {retry(0s, 0s, 30s, 0, 0s), retry(0s, 0s, 30s, 0, 30s), {30s, Event::Began}, {90s, Event::Ended},
          retry(90s, 0s, 30s, 0, 0s), retry(91s, 0s, 30s, 0, 30s), {200s, Event::Began}, retry(260s, 5s, 10s, 0, 5s)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double share = 0;
        // The jitter source reads share by reference, so a retry step has to set it before it
        // calls next.
        ReconnectBackoff backoff([&] { return share; });
        const fnd::TimePoint start{};
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            const Step& step = c.steps[i];
            switch (step.event) {
                case Event::Began: backoff.sessionBegan(start + step.at); break;
                case Event::Ended: backoff.sessionEnded(start + step.at); break;
                case Event::Retry:
                    share = step.share;
                    EXPECT_EQ(backoff.next(start + step.at, step.first, step.then), step.wait);
                    break;
            }
        }
    }
}

}  // namespace
