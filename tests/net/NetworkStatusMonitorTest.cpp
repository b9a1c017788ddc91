/*
 * Checks that the shared status monitor passes reachability statuses on to its callback by way of
 * the run loop: the current status after a start, then each change, and nothing once it is
 * stopped. The monitor and the reachability object are shared by the whole process, so the fixture
 * stops the one and resets the other after every test.
 */
#include "net/NetworkStatusMonitor.h"

#include <vector>

#include "ZarvTest.h"

namespace zarv::test {
namespace {

using net::NetworkStatusMonitor;
using net::Reachability;

class NetworkStatusMonitorTest : public ZarvTest {
protected:
    void TearDown() override {
        // The callback a test sets refers to that test's locals, which are gone by now, so the
        // monitor must be stopped before anything else can report.
        NetworkStatusMonitor::sharedManager().stopMonitoring();
        Reachability::resetSharedForTesting();
        ZarvTest::TearDown();
    }
};

TEST_F(NetworkStatusMonitorTest, ReportsTheStatusAfterStartAndEachChangeUntilStopped) {
    auto& monitor = NetworkStatusMonitor::sharedManager();
    std::vector<int> heard;
    monitor.setReachabilityStatusChangeBlock([&](Reachability::Status s) { heard.push_back(s); });
    monitor.startMonitoring();
    EXPECT_TRUE(heard.empty()) << "the first report comes on the next turn";
    runUntilIdle();
    EXPECT_EQ(heard, std::vector<int>{Reachability::ReachableViaWiFi});
    Reachability::shared()->setStatusForTesting(Reachability::ReachableViaWWAN);
    runUntilIdle();
    EXPECT_EQ(heard, (std::vector<int>{Reachability::ReachableViaWiFi, Reachability::ReachableViaWWAN}));

    // Stopped: neither a pending first report nor a change reaches the callback.
    monitor.stopMonitoring();
    monitor.startMonitoring();
    monitor.stopMonitoring();
    Reachability::shared()->setStatusForTesting(Reachability::NotReachable);
    runUntilIdle();
    EXPECT_EQ(heard.size(), 2u);
    // Started again, it reports the status of now.
    monitor.startMonitoring();
    runUntilIdle();
    EXPECT_EQ(heard.back(), Reachability::NotReachable);
}

}  // namespace
}  // namespace zarv::test
