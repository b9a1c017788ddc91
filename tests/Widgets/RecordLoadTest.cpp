#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/NetworkResultBlock.h"
#include "Core/QAVBaseViewController.h"
#include "Widgets/RecordLoad.h"
#include "ZarvTest.h"

namespace zarv {
namespace {

using test::ZarvTest;

const char* name(LoadShows shows) {
    switch (shows) {
        case LoadShows::Loading: return "loading";
        case LoadShows::Copy: return "copy";
        case LoadShows::Record: return "record";
        case LoadShows::Failure: return "failure";
    }
    return "";
}

// A record as a page would show it: its title.
struct Shown {
    std::string title;
};

// What happens to a load: a reply (the cached copy or the server's) or a failure, with its code.
struct Event {
    enum Kind { Cached, Server, Failed } kind;
    int64_t code = 0;
    std::string text;  // the reply's title, or the failure's message
};
Event cached(std::string title) { return {Event::Cached, ApiResultCode::FromCache, std::move(title)}; }
Event server(std::string title) { return {Event::Server, ApiResultCode::Ok, std::move(title)}; }
Event failed(int64_t code, std::string message = "") { return {Event::Failed, code, std::move(message)}; }

// The load of one record, page by page alike: what it shows from the loading on, through the
// replies and the failures the call's completions bring, told by its hooks (no page, no window).
using RecordLoadTest = ZarvTest;

TEST_F(RecordLoadTest, ShowsTheLoadingFormThenEachRecordAndGivesWayToAFailureByOneRule) {
    struct Case {
        const char* what;
        std::vector<Event> events;
        LoadShows shows;
        const char* record;  // the record held (nullptr: none)
        std::vector<std::string> told;
    };
    const std::vector<Case> cases = {
        {"loading", {}, LoadShows::Loading, nullptr, {}},
        {"the cached copy", {cached("旧")}, LoadShows::Copy, "旧", {"show 旧"}},
        {"the copy, then the server's record", {cached("旧"), server("新")}, LoadShows::Record, "新", {"show 旧", "show 新"}},
        {"no reply, nothing shown", {failed(ApiResultCode::NoReply)}, LoadShows::Failure, nullptr, {"give way ''", "failed"}},
        {"refused, nothing shown", {failed(404, "帖子不存在")}, LoadShows::Failure, nullptr, {"give way '帖子不存在'", "failed"}},
        {"no reply over a copy: the copy stays", {cached("旧"), failed(ApiResultCode::NoReply)}, LoadShows::Copy, "旧", {"show 旧"}},
        {"an unreadable reply over a copy", {cached("旧"), failed(ApiResultCode::NotJson)}, LoadShows::Copy, "旧", {"show 旧"}},
        {"refused over a copy", {cached("旧"), failed(500, "服务器忙")}, LoadShows::Failure, "旧",
         {"show 旧", "give way '服务器忙'", "failed"}},
        {"a refresh refused over the server's record", {server("新"), failed(500, "服务器忙")}, LoadShows::Record, "新", {"show 新"}},
        {"a refresh unanswered over the server's record", {server("新"), cached("旧"), failed(ApiResultCode::NoReply)},
         LoadShows::Record, "旧", {"show 新", "show 旧"}},
        {"two failures give way once", {failed(ApiResultCode::NoReply), failed(404)}, LoadShows::Failure, nullptr,
         {"give way ''", "failed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordLoad<Shown> load;
        std::vector<std::string> told;
        load.setHooks({.show = [&](const Shown& shown) { told.push_back("show " + shown.title); },
                       .failed = [&] { told.push_back("failed"); },
                       .giveWay = [&](const std::string& reason) { told.push_back("give way '" + reason + "'"); }});
        const auto replies = load.replies([](const fnd::Value& data) { return Shown{data.get("title").stringValue()}; });
        const auto failure = load.failure();
        for (const auto& e : c.events) {
            if (e.kind == Event::Failed) failure(e.code, e.text, fnd::Value());
            else replies(e.code, "", fnd::Value::dict({{"title", e.text}}));
        }
        EXPECT_STREQ(name(load.shows()), name(c.shows));
        ASSERT_EQ(load.record() != nullptr, c.record != nullptr);
        if (c.record) {
            EXPECT_EQ(load.record()->title, c.record);
        }
        EXPECT_EQ(told, c.told);
    }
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
    const auto failure = load->failure();
    const auto replies = load->replies([](const fnd::Value&) { return Shown{"回复"}; });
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
        {"no reply", {failed(ApiResultCode::NoReply)}, true, QAVBaseViewController::kLoadFailedText},
        {"refused with a reason", {failed(404, "商品不存在")}, true, "商品不存在"},
        {"no reply over a copy", {cached("旧"), failed(ApiResultCode::NoReply)}, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto page = std::make_shared<QAVBaseViewController>();
        page->view();
        RecordLoad<Shown> load;
        load.attach(*page, {});
        for (const auto& e : c.events) {
            if (e.kind == Event::Failed) load.fail(e.code, e.text);
            else load.receive(e.code, {e.text});
        }
        EXPECT_EQ(page->showsLoadFailure(), c.failureShown);
        if (c.title) {
            EXPECT_FALSE(page->noMessageView()->isHidden());
            EXPECT_EQ(page->noMessageTitleLabel()->text(), c.title);
        }
    }
}

}  // namespace
}  // namespace zarv
