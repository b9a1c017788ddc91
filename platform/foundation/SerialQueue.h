#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>

#include "foundation/RunLoop.h"

namespace fnd {

// A serial background queue: one real thread runs its tasks in the order they were queued.
// Work that the main thread must see hands its result back with async(work, completion), whose
// completion runs on the main run loop. Destroying the queue finishes what was queued first.
class SerialQueue {
public:
    explicit SerialQueue(std::string label);
    // A queue whose thread runs at a niceness that leaves the main thread nine tenths of a core
    // they share: frames and taps go first, its work waits.
    static std::shared_ptr<SerialQueue> behindTheMainThread(std::string label);
    static constexpr int kBehindNiceness = 10;
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    const std::string& label() const { return label_; }
    bool isCurrent() const { return std::this_thread::get_id() == threadId_; }

    void async(Task work);
    // Runs work on the queue, then completion(result) on the main run loop (the loop that was
    // main when the call was made).
    template <class Work, class Completion>
    void async(Work work, Completion completion) {
        auto loop = RunLoop::mainPtr();
        async([work = std::move(work), completion = std::move(completion), loop]() mutable {
            if constexpr (std::is_void_v<std::invoke_result_t<Work&>>) {
                work();
                loop->post(std::move(completion));
            } else {
                auto result = work();
                loop->post([result = std::move(result), completion = std::move(completion)]() mutable {
                    completion(std::move(result));
                });
            }
        });
    }
    // Runs work on the queue and waits for it (runs it at once when called from the queue itself).
    void sync(const Task& work);

private:
    // What the thread works from. The thread holds it too, so a task may drop the last owner of
    // the queue (its destructor then runs on the queue's own thread): the thread finishes the
    // queued tasks from this state and ends without touching the queue object.
    struct State {
        std::mutex mutex;
        std::condition_variable cv;
        std::deque<Task> tasks;
        bool stopping = false;
    };
    static void loop(const std::shared_ptr<State>& state);

    std::string label_;
    std::shared_ptr<State> state_;
    std::thread thread_;
    std::thread::id threadId_;
};

}  // namespace fnd
