#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

namespace zarv {

// The passes of a send queue, one at a time. A start asked for while a pass runs makes that pass
// look again before it goes idle; callbacks of an earlier pass are told apart by the pass number.
// Starts may be asked for from any thread; the pass itself runs on the main loop.
class SendPass {
public:
    // True when the caller starts a pass now; false when one runs (it looks again at its end).
    bool requestStart();
    // At the start of a pass: what was asked for until now is this pass's work.
    void begin();
    // When a pass finds nothing more: true when a start was asked for meanwhile (the caller starts
    // the next pass at once), else the queue goes idle.
    bool idleUnlessAsked();
    // When a pass ends with a later start planned: late callbacks of this pass change nothing.
    void end();

    uint64_t current() const { return number_; }
    bool isRunning() const { return running_.load(); }

private:
    std::mutex mutex_;
    std::atomic<bool> running_{false};
    bool again_ = false;
    uint64_t number_ = 0;  // main loop only
};

}  // namespace zarv
