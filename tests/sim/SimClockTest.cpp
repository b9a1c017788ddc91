#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DemoServer.h"
#include "SimClock.h"
#include "ZarvTest.h"
#include "foundation/RunLoop.h"
#include "foundation/SerialQueue.h"
#include "net/HttpClient.h"
#include "net/Socket.h"
#include "ui/Animation.h"

namespace zarv::test {
namespace {

using namespace std::chrono_literals;

// The simulator's clock on the test's virtual loop, against a demo server whose answers take real
// time: "fast.json" comes at once, "slow.json" after 150 ms, "slower.json" after 1.5 s, "held.json"
// only when released.
class SimClockTest : public ZarvTest {
protected:
    void SetUp() override {
        ZarvTest::SetUp();
        start_ = loop().now();
        server_.reply("fast.json", demo::Reply::envelopeText(200, "", R"({"ok": 1})"));
        server_.reply("slow.json", demo::Reply::envelopeText(200, "", R"({"ok": 1})").delayed(150ms));
        server_.reply("slower.json", demo::Reply::envelopeText(200, "", R"({"ok": 1})").delayed(1500ms));
        server_.reply("held.json", demo::Reply::envelopeText(200, "", R"({"ok": 1})"));
        server_.hold("held.json");
        server_.start();
    }
    void TearDown() override {
        server_.release("held.json");
        ZarvTest::TearDown();
    }
    // Seconds of the app's time since the test began.
    double elapsed() const { return std::chrono::duration<double>(fnd::RunLoop::main().now() - start_).count(); }
    // Notes an answer and the app's time it came at.
    void answered() {
        log_.push_back("answer");
        answeredAt_ = elapsed();
    }
    std::shared_ptr<fnd::Timer> note(double seconds, std::string what) {
        return loop().after(std::chrono::duration_cast<fnd::Duration>(std::chrono::duration<double>(seconds)),
                            [this, what] { log_.push_back(what); });
    }

    // A raw socket that sends an HTTP request for path and reads up to the end of the answer's
    // head, with readTimeout (seconds; 0 or less for none).
    struct RawRequest : net::SocketDelegate {
        std::function<void()> onAnswer;
        int written = 0;
        void didWriteData(net::Socket&, int64_t) override { ++written; }
        void didReadData(net::Socket&, const std::string&, int64_t) override { onAnswer(); }
    };
    std::shared_ptr<net::Socket> rawRequest(const std::shared_ptr<RawRequest>& delegate, const std::string& path,
                                            double readTimeout) {
        delegate->onAnswer = [this] { answered(); };
        auto socket = std::make_shared<net::Socket>(delegate);
        EXPECT_TRUE(socket->connect(server_.host(), static_cast<uint16_t>(server_.port()), 10));
        socket->write("GET /" + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 10, 1);
        socket->readToData("\r\n\r\n", readTimeout, 2);
        return socket;
    }

    demo::DemoServer server_{demo::DemoServer::Options{demo::DemoServer::defaultDataDir()}};
    sim::SimClock clock_{{}};
    fnd::TimePoint start_;
    std::vector<std::string> log_;
    double answeredAt_ = -1;
};

// While nothing is awaited the clock jumps to the next timer. While an answer is on its way it
// keeps the real pace: the answer lands before a timer that its real delay does not reach, at the
// app's time that delay took. While a background task computes, it holds still: the task's real
// time (here a fetch of the same late answer) takes none of the app's.
TEST_F(SimClockTest, JumpsOverIdleTimeKeepsTheRealPaceForAnswersAndHoldsStillForComputation) {
    // Measures the app's time an answer of 150 ms of real time lands at; the hunt lets it land
    // before the clock's first turn, or starts it late.
    ZARV_OPT_OUT_OF_HUNT("measures the real pace of answers");
    net::HttpClient client(server_.baseUrl());
    fnd::SerialQueue queue("test.sim-clock");
    auto socketDelegate = std::make_shared<RawRequest>();
    std::shared_ptr<net::Socket> socket;
    struct Case {
        std::string name;
        std::function<void()> start;
        bool heldStill;
    };
    const std::vector<Case> cases = {
        {"a transfer of the HTTP client",
         [&] { client.get("slow.json", fnd::Value::dictionary(), 0, [this](const net::HttpResult&) { answered(); }); },
         false},
        {"a socket reading with a timeout", [&] { socket = rawRequest(socketDelegate, "slow.json", 10); }, false},
        {"a task on a background queue",
         [&] {
             queue.async(
                 [url = server_.urlFor("slow.json")] {
                     net::HttpRequest request;
                     request.url = url;
                     return net::HttpClient(url).fetchSync(request).ok();
                 },
                 [this](bool) { answered(); });
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log_.clear();
        const double before = elapsed();
        auto timer = note(2, "timer");
        c.start();
        clock_.pass(3);
        EXPECT_EQ(log_, (std::vector<std::string>{"answer", "timer"}));
        if (c.heldStill) EXPECT_DOUBLE_EQ(answeredAt_ - before, 0);
        else EXPECT_GE(answeredAt_ - before, 0.1);  // the server's 150 ms
        EXPECT_DOUBLE_EQ(elapsed() - before, 3);
        for (auto kind : {fnd::AwaitedWork::Kind::Answer, fnd::AwaitedWork::Kind::Computation})
            EXPECT_EQ(loop().awaitedWorkCount(kind), 0u);
    }

    // Idle: a minute of timers goes by at once, each firing in its order.
    log_.clear();
    auto late = note(40, "40 s");
    auto early = note(25, "25 s");
    clock_.pass(60);
    EXPECT_EQ(log_, (std::vector<std::string>{"25 s", "40 s"}));
}

// A chat stream's read has no timeout: it waits for whatever the peer sends some day, and holds
// no clock. (Were it awaited, every wait would take its length in real time.)
TEST_F(SimClockTest, AReadWithoutTimeoutAwaitsNobody) {
    auto delegate = std::make_shared<RawRequest>();
    auto socket = rawRequest(delegate, "held.json", -1);
    runUntil([&] { return server_.heldCount("held.json") == 1 && delegate->written == 1; });
    clock_.pass(1);
    EXPECT_TRUE(socket->isConnected());
    EXPECT_EQ(loop().awaitedWorkCount(fnd::AwaitedWork::Kind::Answer), 0u);
    // The same request read with a timeout is awaited until its answer comes or it is dropped.
    auto timed = rawRequest(delegate, "held.json", 30);
    runUntil([&] { return server_.heldCount("held.json") == 2 && delegate->written == 2; });
    EXPECT_EQ(loop().awaitedWorkCount(fnd::AwaitedWork::Kind::Answer), 1u);
    timed.reset();
    EXPECT_EQ(loop().awaitedWorkCount(fnd::AwaitedWork::Kind::Answer), 0u);
    EXPECT_TRUE(log_.empty());
}

// Settling after a command goes on while something is due within the settle time and ends once
// the app is idle, never later than the settle time.
TEST_F(SimClockTest, SettlingEndsOnceTheAppIsIdleAndWithinTheSettleTime) {
    net::HttpClient client(server_.baseUrl());
    std::vector<std::shared_ptr<fnd::Timer>> timers;
    auto fetch = [&](const char* path) {
        client.get(path, fnd::Value::dictionary(), 0, [this](const net::HttpResult&) { answered(); });
    };
    struct Case {
        std::string name;
        std::function<void()> start;
        std::vector<std::string> log;
        double most;  // how long the settle may take of the app's time
        double least;
    };
    const std::vector<Case> cases = {
        {"a timer within the settle time, one after it",
         [&] {
             timers.push_back(note(0.3, "0.3 s"));
             timers.push_back(note(2, "2 s"));
         },
         {"0.3 s"}, 0.3, 0.3},
        {"a repeating timer",
         [&] {
             timers.push_back(loop().scheduleTimer(100ms, true, [this](fnd::Timer&) { log_.push_back("tick"); }));
         },
         {"tick", "tick", "tick", "tick", "tick"}, 0.5, 0.5},
        {"an animation", [&] { ui::Animation::animateWithDuration(0.35, [] {}, [this](bool) { log_.push_back("animated"); }); },
         {"animated"}, 0.35, 0.35},
        {"an answer on its way", [&] { fetch("fast.json"); }, {"answer"}, 0.5, 0},
        // A deliberately late answer (the demo's publishing) is not waited for beyond the
        // settle time: the shot after it shows the wait.
        {"an answer later than the settle time", [&] { fetch("slower.json"); }, {}, 0.5, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log_.clear();
        const double before = elapsed();
        c.start();
        clock_.settle();
        EXPECT_EQ(log_, c.log);
        EXPECT_LE(elapsed() - before, c.most + 1e-9);
        EXPECT_GE(elapsed() - before, c.least - 1e-9);
        for (auto& timer : timers) timer->invalidate();
        timers.clear();
    }
    // The late answer still comes while time passes.
    clock_.pass(5);
    EXPECT_EQ(log_, (std::vector<std::string>{"answer"}));
}

// An answer takes a few milliseconds of real time, and not the same in every run. One that comes
// within the grace lands at the app's time it was asked at; a settle that ends once the app is
// idle ends on the next settle step (50 ms) from its beginning. So the commands after it, and what
// the app starts on the answer, come at the same moments of the app's time whatever the answer
// took. The grace is real time, and a loaded machine (a sanitizer build beside other tests) may
// take longer than the default 30 ms even for a local answer: the case that shows the grace gets
// one that no machine here exceeds, and a later answer is checked only for landing on a step.
TEST_F(SimClockTest, QuickAnswersTakeNoTimeAndIdleSettlesEndOnASettleStep) {
    // Measures the real time answers take against the clock's grace; the hunt lengthens it.
    ZARV_OPT_OUT_OF_HUNT("measures the real pace of answers");
    net::HttpClient client(server_.baseUrl());
    sim::SimClock::Options generousOptions;
    generousOptions.answerGrace = 3000ms;
    sim::SimClock generous{generousOptions};
    std::shared_ptr<fnd::Timer> timer;
    struct Case {
        std::string name;
        sim::SimClock& clock;
        std::function<void()> start;
        double settled;  // the app's time the settle ends at
        bool atLeast;    // an answer past the grace: its real time decides which step it ends on
    };
    auto fetch = [&](const char* path) {
        client.get(path, fnd::Value::dictionary(), 0, [this](const net::HttpResult&) { answered(); });
    };
    const std::vector<Case> cases = {
        {"an answer within the grace", generous, [&] { fetch("fast.json"); }, 0, false},
        {"an answer after 150 ms (less the grace)", clock_, [&] { fetch("slow.json"); }, 0.15, true},
        {"a timer on a step", clock_, [&] { timer = note(0.3, "timer"); }, 0.3, false},
        {"a timer between steps", clock_, [&] { timer = note(0.12, "timer"); }, 0.15, false},
        {"nothing to wait for", clock_, [] {}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answeredAt_ = -1;
        const double before = elapsed();
        c.start();
        c.clock.settle();
        const double settled = elapsed() - before;
        if (c.atLeast) {
            EXPECT_GE(settled, c.settled - 1e-6);
            const double steps = settled / 0.05;
            EXPECT_NEAR(steps, std::round(steps), 1e-6) << settled;
        } else {
            EXPECT_NEAR(settled, c.settled, 1e-6);
        }
        if (&c.clock == &generous) {
            EXPECT_NEAR(answeredAt_ - before, 0, 1e-9);
        }
    }
}

}  // namespace
}  // namespace zarv::test
