#include "foundation/SerialQueue.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>

#include "foundation/AwaitedWork.h"

namespace fnd {

std::shared_ptr<SerialQueue> SerialQueue::behindTheMainThread(std::string label) {
    auto made = std::make_shared<SerialQueue>(std::move(label));
    made->async([] { setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), kBehindNiceness); });
    return made;
}

SerialQueue::SerialQueue(std::string label) : label_(std::move(label)), state_(std::make_shared<State>()) {
    thread_ = std::thread([state = state_] { loop(state); });
    threadId_ = thread_.get_id();
}

SerialQueue::~SerialQueue() {
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->cv.notify_all();
    if (thread_.joinable()) {
        if (isCurrent()) thread_.detach();
        else thread_.join();
    }
}

void SerialQueue::async(Task work) {
    // A clock driver of the main loop waits for the queued work (see AwaitedWork).
    auto awaited = std::make_shared<AwaitedWork>(AwaitedWork::onMain(AwaitedWork::Kind::Computation));
    {
        std::lock_guard lock(state_->mutex);
        state_->tasks.push_back([work = std::move(work), awaited = std::move(awaited)] {
            work();
            awaited->reset();
        });
    }
    state_->cv.notify_one();
}

void SerialQueue::sync(const Task& work) {
    if (isCurrent()) {
        work();
        return;
    }
    std::promise<void> done;
    async([&] {
        work();
        done.set_value();
    });
    done.get_future().wait();
}

namespace {
// A hunting aid, off unless ZARV_HUNT_LATE_MS=N is set: each queued task starts N ms late, as on a
// busy machine, so a test that reads the screen before the work it started is back fails every
// time. The demo server reads the same setting for its answers.
std::chrono::milliseconds huntLate() {
    static const std::chrono::milliseconds late{[] {
        const char* value = std::getenv("ZARV_HUNT_LATE_MS");
        return value ? std::max(0L, std::atol(value)) : 0L;
    }()};
    return late;
}
}  // namespace

void SerialQueue::loop(const std::shared_ptr<State>& state) {
    for (;;) {
        Task task;
        {
            std::unique_lock lock(state->mutex);
            state->cv.wait(lock, [&] { return state->stopping || !state->tasks.empty(); });
            if (state->tasks.empty()) return;
            task = std::move(state->tasks.front());
            state->tasks.pop_front();
        }
        if (huntLate().count() > 0) std::this_thread::sleep_for(huntLate());
        task();
    }
}

}  // namespace fnd
