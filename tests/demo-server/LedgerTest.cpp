// The ledger alone: whose share a client's bytes are within, and who is over theirs.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Ledger.h"

namespace {

using demo::Ledger;

// The clients over their fair share when the asker holds `more` besides, the furthest over first:
// a share is the ceiling (1,000) over the clients holding anything, the floor (100) at least.
TEST(LedgerTest, TellsWhoIsOverTheirShareFurthestFirst) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, size_t>> held;
        const char* asker;
        size_t more;
        std::vector<std::string> over;
    };
    const Case cases[] = {
        {"no one holds anything", {}, "a", 50, {}},
        {"the asker alone, within the ceiling", {}, "a", 1000, {}},
        {"the asker alone, past it", {}, "a", 1001, {"a"}},
        {"two within their halves", {{"a", 400}, {"b", 500}}, "a", 100, {}},
        {"the other past its half", {{"a", 100}, {"b", 600}}, "a", 50, {"b"}},
        {"the asker past its half", {{"a", 450}, {"b", 100}}, "a", 100, {"a"}},
        {"both past, the furthest first", {{"a", 550}, {"b", 700}}, "a", 10, {"b", "a"}},
        {"a tie: the asker first", {{"a", 600}, {"b", 610}}, "a", 10, {"a", "b"}},
        {"a new asker counts among those holding", {{"a", 400}, {"b", 400}}, "c", 300, {"a", "b"}},
        // Twenty holding: a share of 50, but never less than the floor.
        {"many, the floor their share", {{"a", 90}, {"b", 120}, {"c", 100}, {"d", 10}, {"e", 10}, {"f", 10}, {"g", 10}, {"h", 10},
                                         {"i", 10}, {"j", 10}, {"k", 10}, {"l", 10}, {"m", 10}, {"n", 10}, {"o", 10}, {"p", 10},
                                         {"q", 10}, {"r", 10}, {"s", 10}, {"t", 10}},
         "a", 5, {"b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto ledger = std::make_shared<Ledger>(1000, 100);
        std::vector<Ledger::Charge> charges;
        for (const auto& [client, bytes] : c.held) charges.push_back(ledger->charge(client, bytes));
        EXPECT_EQ(ledger->overTheirShare(c.asker, c.more), c.over);
    }
}

// Charges add up per client and in all, and go back as they are let go of: set lower, split off
// and handed on, absorbed, moved or destroyed. A client holding nothing is no longer among those
// holding, and the ledger comes back to zero once every charge has gone.
TEST(LedgerTest, ChargesAddUpAndGoBackWithWhatTheyCount) {
    auto ledger = std::make_shared<Ledger>(1000, 100);
    {
        auto a = ledger->charge("a", 300);
        auto b = ledger->charge("b", 200);
        a.set(200);
        EXPECT_EQ(ledger->heldBy("a"), 200u);
        EXPECT_EQ(ledger->total(), 400u);
        EXPECT_EQ(ledger->clients(), 2u);
        EXPECT_TRUE(ledger->fits(600));
        EXPECT_FALSE(ledger->fits(601));
        // A part handed on keeps its bytes charged until it goes; what is left goes on its own.
        auto body = a.split(150);
        EXPECT_EQ(a.bytes(), 50u);
        EXPECT_EQ(ledger->heldBy("a"), 200u);
        a.release();
        EXPECT_EQ(ledger->heldBy("a"), 150u);
        Ledger::Charge moved = std::move(body);
        EXPECT_EQ(body.bytes(), 0u);
        EXPECT_EQ(ledger->heldBy("a"), 150u);
        auto more = ledger->charge("a", 10);
        moved.absorb(std::move(more));
        EXPECT_EQ(moved.bytes(), 160u);
        EXPECT_EQ(ledger->heldBy("a"), 160u);
        b.release();
        EXPECT_EQ(ledger->heldBy("b"), 0u);
        EXPECT_EQ(ledger->clients(), 1u);
        EXPECT_THROW(moved.absorb(ledger->charge("b", 1)), std::logic_error);
    }
    EXPECT_EQ(ledger->total(), 0u);
    EXPECT_EQ(ledger->clients(), 0u);
}

}  // namespace
