#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "AnsweringPool.h"
#include "Ledger.h"

namespace {

using demo::AnsweringPool;
using demo::Ledger;

// One answering thread whose handler waits at a gate the test opens, and the order in which the
// clients' requests ran.
struct GatedPool {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    int running = 0;
    std::vector<std::string> ran;
    std::shared_ptr<Ledger> ledger = std::make_shared<Ledger>(1 << 20, 1 << 10);
    AnsweringPool pool{1, ledger,
                       [this](size_t, demo::Request& request) {
                           std::unique_lock lock(mutex);
                           ++running;
                           changed.notify_all();
                           changed.wait(lock, [&] { return open; });
                           ran.push_back(request.path);
                           --running;
                           return AnsweringPool::Answer{};
                       },
                       [] {}};

    void add(const std::string& client, const std::string& path) {
        AnsweringPool::Job job;
        job.head.method = "GET";
        job.head.target = "/" + path;
        job.head.path = path;
        job.charge = ledger->charge(client);
        pool.add(std::move(job));
    }
    // Waits until a request is on the thread (it waits at the gate), within a bound.
    bool oneRunning() {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20), [&] { return running == 1; });
    }
    void setOpen(bool value) {
        std::lock_guard lock(mutex);
        open = value;
        changed.notify_all();
    }
    bool ranCount(size_t count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20), [&] { return ran.size() >= count && running == 0; });
    }
};

// The client that held the thread goes after one that has not, though it asked first: the time
// a request holds a thread is charged to its client.
TEST(AnsweringPoolTest, AClientThatHeldTheThreadLatelyWaitsBehindOneThatDidNot) {
    GatedPool gated;
    gated.pool.start();
    gated.add("10.0.0.1", "slow");
    ASSERT_TRUE(gated.oneRunning());
    gated.add("10.0.0.2", "other-first");  // waits behind the slow one, spent nothing
    gated.add("10.0.0.1", "slow-again");   // asked later, but its client spent the slow one's time
    gated.add("10.0.0.3", "third");        // asked last, spent nothing
    gated.setOpen(true);
    ASSERT_TRUE(gated.ranCount(4));
    gated.pool.stop();
    const std::vector<std::string> order(gated.ran.begin(), gated.ran.end());
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0], "slow");
    EXPECT_EQ(order[3], "slow-again") << order[1] << ", " << order[2];
    EXPECT_EQ(gated.ledger->total(), 0u);
}

}  // namespace
