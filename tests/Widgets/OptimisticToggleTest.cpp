/*
 * Drives one toggle against the test server and checks what it shows, sends and confirms while
 * answers are still out. Hooks note what the toggle does in `shown` and `confirmed`. Each table
 * row holds the requests at the server, taps or resets in the meantime, then releases the answers
 * and compares the notes. Toggle, server and request log carry over from row to row, so a round
 * has to clear or count off what earlier ones left.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/AppEnvironment.h"
#include "Core/QAVNetworkUtil.h"
#include "AppTest.h"
#include "Widgets/OptimisticToggle.h"

namespace zarv::test {
namespace {

using demo::Reply;
using Change = OptimisticToggle::Change;
using WhileSending = OptimisticToggle::WhileSending;

constexpr const char* kTogglePath = "sample/toggle.json";

// A toggle as a page wires it: what it shows, sends and has confirmed is noted.
class OptimisticToggleTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        storeUser(7);
    }
    void wire(WhileSending whileSending) {
        toggle.setHooks({.show = [this](bool on, Change why) { shown.push_back(name(why) + (on ? ":1" : ":0")); },
                         .send = [](bool on, NetworkResultBlock done, NetworkResultBlock failed) {
                             // Sends the state as a number, so the request's `on` parameter reads
                             // "1" or "0", the form `sentValues` and the refusal rule compare.
                             AppEnvironment::current().network()->testURL(kTogglePath, false, fnd::Value::dict({{"on", int64_t{on}}}),
                                                                       std::move(done), std::move(failed));
                         },
                         .confirmed = [this](bool on, const fnd::Value&) { confirmed.push_back(on); },
                         .whileSending = whileSending});
    }
    static std::string name(Change why) {
        switch (why) {
            case Change::Reset: return "reset";
            case Change::Tap: return "tap";
            case Change::Revert: return "revert";
        }
        return "";
    }
    std::vector<std::string> sentValues() {
        std::vector<std::string> values;
        for (const auto& r : sent().requestsFor(kTogglePath)) values.push_back(r.param("on"));
        return values;
    }

    OptimisticToggle toggle;
    std::vector<std::string> shown;
    std::vector<bool> confirmed;
};

TEST_F(OptimisticToggleTest, ShowsAtOnceRevertsARefusalAndTakesASecondTapByItsRule) {
    struct Case {
        const char* what;
        WhileSending whileSending;
        int taps;           // while the first request is out
        bool resetWhileOut; // fresh data (off) arrives while the requests are out
        const char* refused;  // the `on` value the server refuses ("": none)
        std::vector<std::string> shown;
        std::vector<std::string> sent;
        std::vector<bool> confirmed;
        bool on;
        std::vector<std::string> notices;
    };
    // In the row where only the latest refusal is taken back, the taps send 1, then 0. The server
    // accepts 1, but that answer is outdated and confirms nothing; refusing 0 brings back 1, the
    // state before that tap. In the last row the reset suppresses the revert, yet the client's
    // notice still appears.
    const std::vector<Case> cases = {
        {"taken", WhileSending::Ignore, 1, false, "", {"reset:0", "tap:1"}, {"1"}, {true}, true, {}},
        {"refused: back, with the client's notice", WhileSending::Ignore, 1, false, "1",
         {"reset:0", "tap:1", "revert:0"}, {"1"}, {}, false, {"操作失败"}},
        {"a second tap waits for the answer", WhileSending::Ignore, 2, false, "", {"reset:0", "tap:1"}, {"1"}, {true}, true, {}},
        {"a second tap is sent; the first answer no longer counts", WhileSending::Resend, 2, false, "",
         {"reset:0", "tap:1", "tap:0"}, {"1", "0"}, {false}, false, {}},
        {"only the latest refusal is taken back", WhileSending::Resend, 2, false, "0",
         {"reset:0", "tap:1", "tap:0", "revert:1"}, {"1", "0"}, {}, true, {"操作失败"}},
        {"fresh data drops the answer", WhileSending::Ignore, 1, true, "1", {"reset:0", "tap:1", "reset:0"}, {"1"}, {}, false,
         {"操作失败"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string refused = c.refused;
        server.onRequest(kTogglePath, [refused](const demo::Request& request) {
            return request.param("on") == refused ? Reply::envelope(500, "操作失败") : Reply::envelope(200, "");
        });
        // Must come before the first tap: held requests keep the toggle busy while the further
        // taps and the reset happen.
        server.hold(kTogglePath);
        const size_t before = sent().requestsFor(kTogglePath).size();
        shown.clear();
        confirmed.clear();
        // Reads off the notices so far, so the check at the end sees only this round's.
        newOverlayTexts();
        wire(c.whileSending);
        // Follows `wire`, so the new hooks note it as the "reset:0" that starts each expected
        // list.
        toggle.reset(false);

        EXPECT_TRUE(toggle.toggle());
        EXPECT_TRUE(toggle.on());  // shown before any answer
        EXPECT_TRUE(toggle.busy());
        // Starts at 1 because the first tap is already made; with `taps` 2 this runs once.
        for (int i = 1; i < c.taps; ++i) EXPECT_EQ(toggle.toggle(), c.whileSending == WhileSending::Resend);
        if (c.resetWhileOut) toggle.reset(false);
        const size_t count = c.sent.size();
        // Waits for the expected number of held requests, so the release answers both taps of a
        // resend row.
        runUntil([&] { return server.heldCount(kTogglePath) == count; });
        server.release(kTogglePath);
        runUntil([&] { return sent().unanswered() == 0; });
        runUntilIdle();

        std::vector<std::string> values = sentValues();
        // Drops the values sent in earlier rounds, as the request log keeps growing.
        values.erase(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(before));
        EXPECT_EQ(values, c.sent);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(confirmed, c.confirmed);
        EXPECT_EQ(toggle.on(), c.on);
        EXPECT_FALSE(toggle.busy());
        EXPECT_EQ(newOverlayTexts(), c.notices);
        server.clearReplies(kTogglePath);
    }
}

}  // namespace
}  // namespace zarv::test
