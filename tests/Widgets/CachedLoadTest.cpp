#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/NetworkResultBlock.h"
#include "LoadShowsText.h"
#include "Widgets/CachedLoad.h"

namespace zarv {
namespace {

// What happens to a load: a start (of a key; its copy taken or passed over), a reply (the cached
// copy or the server's) or a failure of one call (by default the latest), a cancel, a reset.
struct CachedLoadEvent {
    enum Kind { Start, StartServerOnly, Copy, Server, Failed, Cancel, Reset } kind;
    int64_t value = 0;  // the key of a start, the code of a failure
    int call = -1;      // the start it answers, counted from 0; -1: the latest

    static CachedLoadEvent start(int64_t key = 0) { return {Start, key}; }
    static CachedLoadEvent startServerOnly() { return {StartServerOnly}; }
    static CachedLoadEvent copy(int call = -1) { return {Copy, 0, call}; }
    static CachedLoadEvent server(int call = -1) { return {Server, 0, call}; }
    static CachedLoadEvent failed(int64_t code, int call = -1) { return {Failed, code, call}; }
    static CachedLoadEvent cancel() { return {Cancel}; }
    static CachedLoadEvent reset() { return {Reset}; }
};

// Plays the events and tells, for each answer, what the load says: what the page shows after a
// reply it takes, "failure view" or "kept" after a failure, "-" for an answer that does nothing.
std::vector<std::string> playOnCachedLoad(CachedLoad& load, const std::vector<CachedLoadEvent>& events) {
    std::vector<CachedLoad::Ticket> calls;
    std::vector<std::string> told;
    for (const auto& e : events) {
        const auto ticket = [&] { return calls.at(e.call < 0 ? calls.size() - 1 : static_cast<size_t>(e.call)); };
        switch (e.kind) {
            case CachedLoadEvent::Start: calls.push_back(load.start(e.value)); break;
            case CachedLoadEvent::StartServerOnly: calls.push_back(load.start(0, CachedLoad::Copy::PassedOver)); break;
            case CachedLoadEvent::Cancel: load.cancel(); break;
            case CachedLoadEvent::Reset: load.reset(); break;
            case CachedLoadEvent::Copy:
            case CachedLoadEvent::Server: {
                const auto shows = load.take(ticket(), e.kind == CachedLoadEvent::Copy ? ApiResultCode::FromCache : ApiResultCode::Ok);
                told.push_back(shows ? loadShowsText(*shows) : "-");
                break;
            }
            case CachedLoadEvent::Failed: {
                const auto shows = load.fail(ticket(), e.value);
                told.push_back(!shows ? "-" : *shows == FailureShows::FailureView ? "failure view" : "kept");
                break;
            }
        }
    }
    return told;
}

// The one rule of a load the client may answer first from its cache, by the sequences of starts,
// answers, cancels and resets a page meets.
TEST(CachedLoadTest, ACopyShowsUntilTheServersAnswerNeverAfterItAndAFailureGivesWayByOneRule) {
    using E = CachedLoadEvent;
    struct Case {
        const char* what;
        std::vector<CachedLoadEvent> events;
        std::vector<std::string> told;
        LoadShows shows;
        bool pending;
    };
    const std::vector<Case> cases = {
        {"started", {E::start()}, {}, LoadShows::Loading, true},
        {"a copy, then the server's answer", {E::start(), E::copy(), E::server()}, {"copy", "record"}, LoadShows::Record, false},
        {"the server's answer, then a copy of its own call", {E::start(), E::server(), E::copy()}, {"record", "-"},
         LoadShows::Record, false},
        {"a refresh's copy after the server's answer", {E::start(), E::server(), E::start(), E::copy(), E::server()},
         {"record", "-", "record"}, LoadShows::Record, false},
        {"a refresh over a copy replaces it with its own", {E::start(), E::copy(), E::start(), E::copy(), E::server()},
         {"copy", "copy", "record"}, LoadShows::Record, false},
        {"no reply over a copy: the copy stays", {E::start(), E::copy(), E::failed(ApiResultCode::NoReply)}, {"copy", "kept"},
         LoadShows::Copy, false},
        {"an unreadable reply over a copy", {E::start(), E::copy(), E::failed(ApiResultCode::NotJson)}, {"copy", "kept"},
         LoadShows::Copy, false},
        {"refused over a copy", {E::start(), E::copy(), E::failed(500)}, {"copy", "failure view"}, LoadShows::Failure, false},
        {"no reply, nothing shown", {E::start(), E::failed(ApiResultCode::NoReply)}, {"failure view"}, LoadShows::Failure, false},
        {"a refresh refused over the server's answer", {E::start(), E::server(), E::start(), E::failed(500)}, {"record", "kept"},
         LoadShows::Record, false},
        {"a failure after the server's answer of its own call", {E::start(), E::server(), E::failed(404)}, {"record", "-"},
         LoadShows::Record, false},
        {"two failures give way once", {E::start(), E::failed(ApiResultCode::NoReply), E::start(), E::failed(404)},
         {"failure view", "kept"}, LoadShows::Failure, false},
        {"the failure view stays over a later answer", {E::start(), E::failed(404), E::start(), E::copy(), E::server()},
         {"failure view", "failure", "failure"}, LoadShows::Failure, false},
        {"a stale ticket's answers do nothing", {E::start(), E::start(), E::copy(0), E::server(0), E::failed(500, 0), E::copy(1)},
         {"-", "-", "-", "copy"}, LoadShows::Copy, true},
        {"a reset mid-load drops the call and forgets the answer shown",
         {E::start(), E::server(), E::start(), E::copy(), E::reset(), E::server(1), E::start(), E::copy()},
         {"record", "-", "-", "copy"}, LoadShows::Copy, true},
        {"a cancel drops the call and keeps what is shown", {E::start(), E::copy(), E::cancel(), E::server(), E::failed(500)},
         {"copy", "-", "-"}, LoadShows::Copy, false},
        {"another key's copy shows over a key's answer", {E::start(7), E::server(), E::start(8), E::copy(), E::server()},
         {"record", "copy", "record"}, LoadShows::Record, false},
        {"the same key's copy does not", {E::start(7), E::server(), E::start(7), E::copy()}, {"record", "-"}, LoadShows::Record,
         true},
        {"another key's failure gives way", {E::start(7), E::server(), E::start(8), E::failed(500)}, {"record", "failure view"},
         LoadShows::Failure, false},
        {"back to a key after another's answer", {E::start(7), E::server(), E::start(8), E::server(), E::start(7), E::copy()},
         {"record", "record", "copy"}, LoadShows::Copy, true},
        {"a call for the server's answer only", {E::startServerOnly(), E::copy(), E::server()}, {"-", "record"}, LoadShows::Record,
         false},
        {"a cancel and a reset before any start", {E::cancel(), E::reset()}, {}, LoadShows::Loading, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CachedLoad load;
        EXPECT_EQ(playOnCachedLoad(load, c.events), c.told);
        EXPECT_STREQ(loadShowsText(load.shows()), loadShowsText(c.shows));
        EXPECT_EQ(load.pending(), c.pending);
    }
}

// A load made anew in place of another (a page's pager made again) takes none of the answers its
// predecessor asked for, and a default ticket is never current.
TEST(CachedLoadTest, AFreshLoadTakesNoAnswerOfTheOneItReplaced) {
    CachedLoad load;
    const auto earlier = load.start();
    load = CachedLoad();
    const auto later = load.start();
    EXPECT_FALSE(load.take(earlier, ApiResultCode::Ok));
    EXPECT_FALSE(load.fail(earlier, 500));
    EXPECT_FALSE(load.take(CachedLoad::Ticket(), ApiResultCode::Ok));
    EXPECT_TRUE(load.current(later));
    EXPECT_EQ(load.take(later, ApiResultCode::Ok), LoadShows::Record);
}

}  // namespace
}  // namespace zarv
