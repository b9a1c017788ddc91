#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <utility>

#include "Publish/SendPass.h"
#include "foundation/BindWeak.h"
#include "foundation/TimerHandle.h"

namespace zarv {

// How a send queue works its batches, shared by the post and the video queue: one pass at a time
// (a start asked for meanwhile makes the pass look again), every wait of a pass bounded, and a
// batch whose pass failed tried again after 5 s, 10 s, 20 s … up to 5 minutes, until after its
// last allowed failure it is left until the next launch. A publish the server refuses because a
// file the batch's media ids name is gone (the post went out long after its uploads, and the
// upload service removed them) has the queue forget the ids it uploaded and send its files again,
// once a batch; a second such refusal fails the batch as any refusal does. Callbacks of an ended
// pass change nothing. The queue owns the runner and says what a pass does; main loop, but for
// requestStart.
class SendQueueRunner {
public:
    SendQueueRunner(double waitSeconds, int maxFailedPasses) : waitSeconds_(waitSeconds), maxFailedPasses_(maxFailedPasses) {}

    // The status of a publish refused because the server no longer holds a file one of the
    // batch's media ids names.
    static constexpr int64_t kMediaGone = 410;

    // Seconds before the pass after a batch's nth failed pass: 5, 10, 20 … at most 300.
    static double retryDelay(int failedPasses);

    // Starts a pass unless one runs (any thread): start runs on the main loop.
    void requestStart(std::function<void()> start);
    // At the start of a pass: what was asked for until now is this pass's work. Answers the
    // batches left until the next launch.
    std::set<int64_t> begin();
    // A pass that found nothing more: true when a start was asked for meanwhile (start again at
    // once), else the queue goes idle.
    bool idleUnlessAsked() { return pass_.idleUnlessAsked(); }
    bool isRunning() const { return pass_.isRunning(); }

    // Wraps a callback of the queue (taking the queue first) so that it runs only while the pass
    // that made it is the current one and the queue lives. The runner is a member of the queue,
    // so it lives while the queue does.
    template <class T, class F>
    auto guarded(T* queue, F f) const {
        const uint64_t token = pass_.current();
        return fnd::bindWeak(queue, [runner = this, token, f = std::move(f)](T& self, auto&&... args) mutable {
            if (runner->pass_.current() != token) return;
            f(self, std::forward<decltype(args)>(args)...);
        });
    }

    // The bounded wait of the step that runs: onTimeout when no answer came in time.
    void armWait(std::function<void()> onTimeout);
    void stopWait() { waitTimer_.stop(); }

    struct Failure {
        double restartSeconds;  // before the next pass
        bool leftUntilLaunch;   // the batch's last allowed failure
    };
    // Counts a failed pass of the batch.
    Failure failed(int64_t batchid, double nextBatchSeconds);
    // A publish of the batch refused with `code`: true when the files its media ids name are gone
    // and the batch has not been sent again for it yet (the queue forgets the ids it uploaded and
    // starts the batch anew); false for any other refusal, or the second of that kind.
    bool uploadAgain(int64_t batchid, int64_t code);
    // The batch is gone: its failures are forgotten.
    void forget(int64_t batchid) {
        failedPasses_.erase(batchid);
        uploadedAgain_.erase(batchid);
    }
    // Ends the pass; restart runs after restartSeconds.
    void end(double restartSeconds, std::function<void()> restart);

private:
    SendPass pass_;
    double waitSeconds_;
    int maxFailedPasses_;
    std::map<int64_t, int> failedPasses_;
    std::set<int64_t> skipped_;
    std::set<int64_t> uploadedAgain_;  // batches sent again because their files were gone
    fnd::TimerHandle waitTimer_;
    fnd::TimerHandle restartTimer_;
};

}  // namespace zarv
