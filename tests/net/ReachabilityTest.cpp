/*
 * Checks the shared reachability object: its starting status, how observers hear of changes, and
 * what a reset restores. A status set here can be read back at once, while observers are told only
 * when the run loop turns.
 */
#include "net/Reachability.h"

#include <vector>

#include "ZarvTest.h"

namespace zarv::test {
namespace {

using net::Reachability;

class ReachabilityTest : public ZarvTest {
protected:
    void TearDown() override {
        Reachability::resetSharedForTesting();
        ZarvTest::TearDown();
    }
};

TEST_F(ReachabilityTest, StartsOnWiFiAndTellsObserversOfChanges) {
    auto reach = Reachability::shared();
    EXPECT_EQ(reach->status(), Reachability::ReachableViaWiFi);
    EXPECT_TRUE(reach->isReachable());

    std::vector<int> heard;
    auto token = reach->addObserver([&](Reachability::Status s) { heard.push_back(s); });
    reach->setStatusForTesting(Reachability::NotReachable);
    EXPECT_EQ(reach->status(), Reachability::NotReachable);
    EXPECT_TRUE(heard.empty()) << "observers hear on a later turn";
    runUntilIdle();
    reach->setStatusForTesting(Reachability::NotReachable);   // no change, no news
    reach->setStatusForTesting(Reachability::ReachableViaWWAN);
    runUntilIdle();
    // 0 is the first NotReachable and 1 is ReachableViaWWAN; the repeated NotReachable added no
    // entry.
    EXPECT_EQ(heard, (std::vector<int>{0, 1}));
    EXPECT_TRUE(reach->isReachableViaWWAN());

    reach->removeObserver(token);
    reach->setStatusForTesting(Reachability::Unknown);
    runUntilIdle();
    EXPECT_EQ(heard.size(), 2u);
    // Unknown counts as not reachable, just as NotReachable does.
    EXPECT_FALSE(reach->isReachable());

    Reachability::resetSharedForTesting();
    EXPECT_EQ(Reachability::shared()->status(), Reachability::ReachableViaWiFi);
}

}  // namespace
}  // namespace zarv::test
