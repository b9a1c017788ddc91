#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/NetworkResultBlock.h"
#include "Core/QAVBaseViewController.h"
#include "LoadShowsText.h"
#include "Widgets/RecordLoad.h"
#include "ZarvTest.h"

namespace zarv {
namespace {

using test::ZarvTest;

// A record as a page would show it: its title.
struct Shown {
    std::string title;
};

// What happens to a load: a start (a call asked anew), or a reply (the cached copy or the
// server's) or a failure of one call (by default the latest), with its code.
struct Event {
    enum Kind { Start, Cached, Server, Failed } kind;
    int64_t code = 0;
    std::string text;  // the reply's title, or the failure's message
    int call = -1;     // the start it answers, counted from 0; -1: the latest
};
Event start() { return {Event::Start, 0, "", -1}; }
Event cached(std::string title, int call = -1) { return {Event::Cached, ApiResultCode::FromCache, std::move(title), call}; }
Event server(std::string title, int call = -1) { return {Event::Server, ApiResultCode::Ok, std::move(title), call}; }
Event failed(int64_t code, std::string message = "", int call = -1) { return {Event::Failed, code, std::move(message), call}; }

// The load of one record, page by page alike: what it shows from the loading on, through the
// replies and the failures its calls' completions bring, told by its hooks (no page, no window).
using RecordLoadTest = ZarvTest;

// Plays the events on a load through the completions of its starts.
template <class Load>
void play(Load& load, const std::vector<Event>& events) {
    std::vector<std::pair<NetworkResultBlock, NetworkResultBlock>> calls;
    for (const auto& e : events) {
        if (e.kind == Event::Start) {
            auto call = load.start();
            calls.emplace_back(call.replies([](const fnd::Value& data) { return Shown{data.get("title").stringValue()}; }),
                               call.failure());
            continue;
        }
        ASSERT_FALSE(calls.empty()) << "an answer before any start";
        const auto& [replies, failure] = calls.at(e.call < 0 ? calls.size() - 1 : static_cast<size_t>(e.call));
        if (e.kind == Event::Failed) failure(e.code, e.text, fnd::Value());
        else replies(e.code, "", fnd::Value::dict({{"title", e.text}}));
    }
}

TEST_F(RecordLoadTest, ShowsTheLoadingFormThenEachRecordAndGivesWayToAFailureByOneRule) {
    struct Case {
        const char* what;
        std::vector<Event> events;
        LoadShows shows;
        const char* record;  // the record held (nullptr: none)
        std::vector<std::string> told;
    };
    const std::vector<Case> cases = {
        {"loading", {start()}, LoadShows::Loading, nullptr, {}},
        {"the cached copy", {start(), cached("旧")}, LoadShows::Copy, "旧", {"show 旧"}},
        {"the copy, then the server's record", {start(), cached("旧"), server("新")}, LoadShows::Record, "新", {"show 旧", "show 新"}},
        {"no reply, nothing shown", {start(), failed(ApiResultCode::NoReply)}, LoadShows::Failure, nullptr, {"call failed", "give way ''", "failed"}},
        {"refused, nothing shown", {start(), failed(404, "帖子不存在")}, LoadShows::Failure, nullptr, {"call failed", "give way '帖子不存在'", "failed"}},
        {"no reply over a copy: the copy stays", {start(), cached("旧"), failed(ApiResultCode::NoReply)}, LoadShows::Copy, "旧", {"show 旧", "call failed"}},
        {"an unreadable reply over a copy", {start(), cached("旧"), failed(ApiResultCode::NotJson)}, LoadShows::Copy, "旧", {"show 旧", "call failed"}},
        {"refused over a copy", {start(), cached("旧"), failed(500, "服务器忙")}, LoadShows::Failure, "旧",
         {"show 旧", "call failed", "give way '服务器忙'", "failed"}},
        {"a copy after the server's record of its own call", {start(), server("新"), cached("旧")}, LoadShows::Record, "新", {"show 新"}},
        {"a refresh refused over the server's record", {start(), server("新"), start(), failed(500, "服务器忙")}, LoadShows::Record, "新",
         {"show 新", "call failed"}},
        {"a refresh unanswered over the server's record", {start(), server("新"), start(), cached("旧"), failed(ApiResultCode::NoReply)},
         LoadShows::Record, "新", {"show 新", "call failed"}},
        {"a refresh's copy, then its server's record", {start(), server("新"), start(), cached("旧"), server("更新")}, LoadShows::Record,
         "更新", {"show 新", "show 更新"}},
        {"a refresh over a copy replaces it with its own", {start(), cached("旧"), start(), cached("次旧"), server("新")},
         LoadShows::Record, "新", {"show 旧", "show 次旧", "show 新"}},
        {"a start superseded by a newer one: its answers are dropped",
         {start(), cached("旧", 0), start(), server("早", 0), failed(500, "服务器忙", 0), server("新", 1)}, LoadShows::Record, "新",
         {"show 旧", "show 新"}},
        {"a failure of a superseded start over a copy", {start(), cached("旧"), start(), failed(404, "不存在", 0)}, LoadShows::Copy, "旧",
         {"show 旧"}},
        {"a failure after the server's record of its own call", {start(), server("新"), failed(404, "不存在")}, LoadShows::Record, "新",
         {"show 新"}},
        {"two failures give way once", {start(), failed(ApiResultCode::NoReply), start(), failed(404)}, LoadShows::Failure, nullptr,
         {"call failed", "give way ''", "failed", "call failed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordLoad<Shown> load;
        std::vector<std::string> told;
        load.setHooks({.show = [&](const Shown& shown) { told.push_back("show " + shown.title); },
                       .callFailed = [&] { told.push_back("call failed"); },
                       .failed = [&] { told.push_back("failed"); },
                       .giveWay = [&](const std::string& reason) { told.push_back("give way '" + reason + "'"); }});
        play(load, c.events);
        EXPECT_STREQ(loadShowsText(load.shows()), loadShowsText(c.shows));
        ASSERT_EQ(load.record() != nullptr, c.record != nullptr);
        if (c.record) {
            EXPECT_EQ(load.record()->title, c.record);
        }
        EXPECT_EQ(told, c.told);
    }
}

// A page whose record is made over the one shown, and which takes the rest of a reply (the lists
// that come with it) before the record replaces the one shown; an ignored copy reaches neither.
TEST_F(RecordLoadTest, HearsOfEachReplyTakenWholeBeforeItsRecordReplacesTheOneShown) {
    RecordLoad<Shown> load;
    std::vector<std::string> told;
    load.setHooks({.show = [&](const Shown& shown) { told.push_back("show " + shown.title); },
                   .taking = [&](int64_t code, const fnd::Value& reply, const Shown& next) {
                       told.push_back("taking " + std::to_string(code) + " " + reply.get("list").stringValue() + " " + next.title +
                                      " over '" + load.shown().title + "'");
                   }});
    load.showWhileLoading({"摘要"});
    const auto reply = [](const std::string& title, const std::string& list) { return fnd::Value::dict({{"title", title}, {"list", list}}); };
    const auto make = [](const fnd::Value& data, const Shown& shown) { return Shown{shown.title + "+" + data.get("title").stringValue()}; };
    auto first = load.start();
    first.replies(make)(ApiResultCode::FromCache, "", reply("旧", "甲"));
    first.replies(make)(ApiResultCode::Ok, "", reply("新", "乙"));
    auto refresh = load.start();
    refresh.replies(make)(ApiResultCode::FromCache, "", reply("旧", "丙"));
    EXPECT_EQ(told, (std::vector<std::string>{"taking 1000 甲 摘要+旧 over '摘要'", "show 摘要+旧", "taking 200 乙 摘要+旧+新 over '摘要+旧'",
                                              "show 摘要+旧+新"}));
    EXPECT_EQ(load.shown().title, "摘要+旧+新");
}

TEST_F(RecordLoadTest, ShowsWhatItsOpenerHandedUntilTheFirstRecordAndAnswersNothingOnceGone) {
    auto load = std::make_unique<RecordLoad<Shown>>();
    std::vector<std::string> told;
    load->setHooks({.show = [&](const Shown& shown) { told.push_back("show " + shown.title); },
                    .giveWay = [&](const std::string& reason) { told.push_back("give way '" + reason + "'"); }});
    load->showWhileLoading({"摘要"});
    EXPECT_EQ(load->shown().title, "摘要");
    EXPECT_EQ(load->record(), nullptr);
    // A failure over the opener's summary gives way: a summary is no copy of the record.
    auto call = load->start();
    const auto failure = call.failure();
    const auto replies = call.replies([](const fnd::Value&) { return Shown{"回复"}; });
    failure(ApiResultCode::NoReply, "", fnd::Value());
    EXPECT_EQ(told, std::vector<std::string>{"give way ''"});
    // Once the load (and so its page) is gone, what it handed out does nothing.
    load.reset();
    failure(404, "不存在", fnd::Value());
    replies(ApiResultCode::Ok, "", fnd::Value());
    EXPECT_EQ(told, std::vector<std::string>{"give way ''"});
}

// The page it is attached to: its views give way to the failure view, which says the server's
// reason, else the app's own; a copy the client could not refresh stays. A page with no window.
TEST_F(RecordLoadTest, AFailureThatGivesWayShowsThePagesFailureView) {
    struct Case {
        const char* what;
        std::vector<Event> events;
        bool failureShown;
        const char* title;
    };
    const std::vector<Case> cases = {
        {"no reply", {start(), failed(ApiResultCode::NoReply)}, true, QAVBaseViewController::kLoadFailedText},
        {"refused with a reason", {start(), failed(404, "商品不存在")}, true, "商品不存在"},
        {"no reply over a copy", {start(), cached("旧"), failed(ApiResultCode::NoReply)}, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto page = std::make_shared<QAVBaseViewController>();
        page->view();
        RecordLoad<Shown> load;
        load.attach(*page, {});
        play(load, c.events);
        EXPECT_EQ(page->showsLoadFailure(), c.failureShown);
        if (c.title) {
            EXPECT_FALSE(page->noMessageView()->isHidden());
            EXPECT_EQ(page->noMessageTitleLabel()->text(), c.title);
        }
    }
}

}  // namespace
}  // namespace zarv
