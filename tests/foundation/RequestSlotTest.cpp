#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/RequestSlot.h"

namespace fnd {
namespace {

// Each case starts requests on a slot, keeps their wrapped callbacks as a server would, and then
// answers them in some order: only the answers of the latest start, not cancelled, arrive.
TEST(RequestSlotTest, OnlyTheLatestStartIsDelivered) {
    RequestSlot slot;
    std::vector<std::string> heard;
    auto answerOf = [&](const RequestSlot::Ticket& ticket, std::string name) {
        return std::function<void(int)>(ticket([&heard, name](int n) { heard.push_back(name + std::to_string(n)); }));
    };

    auto first = answerOf(slot.start(), "a");
    auto second = answerOf(slot.start(), "b");
    EXPECT_TRUE(slot.pending());
    first(1);   // superseded
    second(1);  // the latest: a cached answer ...
    second(2);  // ... and then the server's
    EXPECT_EQ(heard, (std::vector<std::string>{"b1", "b2"}));

    slot.cancel();
    EXPECT_FALSE(slot.pending());
    second(3);
    EXPECT_EQ(heard.size(), 2u) << "a cancelled start still delivered";

    auto third = slot.start();
    EXPECT_TRUE(third.current());
    slot.start();
    EXPECT_FALSE(third.current());
}

TEST(RequestSlotTest, NothingIsDeliveredOnceTheSlotIsGoneAndACopyStartsAfresh) {
    int delivered = 0;
    std::function<void()> late, kept;
    {
        RequestSlot slot;
        late = slot.start()([&delivered] { ++delivered; });
        RequestSlot copy = slot;  // an owner copied while its request is out
        EXPECT_FALSE(copy.pending());
        kept = copy.start()([&delivered] { ++delivered; });
        kept();
        EXPECT_EQ(delivered, 1);
    }
    late();
    kept();
    EXPECT_EQ(delivered, 1) << "a callback outlived its slot and was still delivered";
}

}  // namespace
}  // namespace fnd
