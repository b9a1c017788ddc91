/*
 * Adds up a page's processor time over stretches of work; start() and finish() must run on one
 * thread, since each thread has its own clock.
 */
#include "ui/WebPageLimits.h"

#include <ctime>

namespace ui {

namespace {

std::chrono::nanoseconds threadTime() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

}  // namespace

WebPageBudget::WebPageBudget(std::chrono::nanoseconds time) : stop_(std::make_shared<std::atomic<bool>>(false)), time_(time) {}

void WebPageBudget::start() { startedAt_ = threadTime(); }

void WebPageBudget::finish() {
    // Taken before the mark is cleared, or used() would leave out the stretch now ending.
    used_ = used();
    startedAt_ = std::chrono::nanoseconds(-1);
}

std::chrono::nanoseconds WebPageBudget::used() const {
    return startedAt_.count() < 0 ? used_ : used_ + (threadTime() - startedAt_);
}

// Using exactly time_ is not yet over.
bool WebPageBudget::spent() const { return stopped() || used() > time_; }

}  // namespace ui
