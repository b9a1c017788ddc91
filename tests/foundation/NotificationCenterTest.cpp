/*
 * Checks a notification center whose observers stay registered for as long as their token is held.
 * Posting calls the matching observers at once, in the order they were added, while
 * postOnMainLater waits for a turn of the main loop. The tests share the default center, and their
 * callbacks write to local logs or counters that have to outlive the tokens.
 */
#include "foundation/NotificationCenter.h"

#include "ZarvTest.h"

namespace zarv::test {
namespace {

using fnd::Notification;
using fnd::NotificationCenter;
using fnd::ObserverToken;
using fnd::Value;

using NotificationCenterTest = ZarvTest;

// A page that observes for as long as it lives.
struct ObservingPage {
    // Borrowed, so the log has to outlive the page.
    std::vector<std::string>* log;
    // Ends the registration when the page is destroyed. The callback captures this, so a page must
    // stay at its address while the token is active.
    ObserverToken token;
    explicit ObservingPage(std::vector<std::string>* l) : log(l) {
        token = NotificationCenter::defaultCenter().addObserver(
            "refresh", [this](const Notification& n) { log->push_back("page:" + n.object.stringValue()); });
    }
};

TEST_F(NotificationCenterTest, ObserversHearInOrderUntilTheirTokenGoes) {
    auto& center = NotificationCenter::defaultCenter();
    std::vector<std::string> log;
    auto first = center.addObserver("refresh", [&](const Notification& n) {
        log.push_back("first:" + n.object.stringValue() + ":" + std::to_string(n.userInfo.get("n").intValue()));
    });
    auto page = std::make_unique<ObservingPage>(&log);
    auto other = center.addObserver("other", [&](const Notification&) { log.push_back("other"); });
    // An empty name matches every notification, whereas "other" hears nothing of "refresh".
    auto all = center.addObserver("", [&](const Notification& n) { log.push_back("all:" + n.name); });

    center.post("refresh", "a", Value::dict({{"n", 1}}));
    EXPECT_EQ(log, (std::vector<std::string>{"first:a:1", "page:a", "all:refresh"}));

    log.clear();
    page.reset();  // the page goes, and its observer with it
    ObserverToken moved = std::move(first);
    EXPECT_FALSE(first.isActive());
    EXPECT_TRUE(moved.isActive());
    center.post("refresh", "b");
    // This post carries no user info, so the missing "n" reads as 0.
    EXPECT_EQ(log, (std::vector<std::string>{"first:b:0", "all:refresh"}));

    log.clear();
    moved.reset();
    // Assigning an empty token over an active one ends the old registration, just as reset() does.
    all = ObserverToken();
    center.post("refresh", "c");
    EXPECT_TRUE(log.empty());
    // The observer of "other" is the one left.
    EXPECT_EQ(center.observerCount(), 1u);
}

TEST_F(NotificationCenterTest, ChangesDuringAPostAreSafe) {
    auto& center = NotificationCenter::defaultCenter();
    std::vector<std::string> log;
    // Declared ahead of the callbacks, which capture these tokens by reference and change them
    // during a post.
    ObserverToken second, added, self;
    auto first = center.addObserver("n", [&](const Notification&) {
        log.push_back("first");
        second.reset();  // removed before its turn: not called
        // Without this check the second post would register a replacement and drop the observer
        // added by the first.
        if (!added.isActive())
            added = center.addObserver("n", [&](const Notification&) { log.push_back("added"); });
    });
    second = center.addObserver("n", [&](const Notification&) { log.push_back("second"); });
    self = center.addObserver("n", [&](const Notification&) {
        log.push_back("self");
        self.reset();  // an observer may remove itself while it runs
    });

    center.post("n");
    // The observer added during this post is not called until the next one, by which time "second"
    // and "self" are gone.
    EXPECT_EQ(log, (std::vector<std::string>{"first", "self"}));
    log.clear();
    center.post("n");
    EXPECT_EQ(log, (std::vector<std::string>{"first", "added"}));
}

TEST_F(NotificationCenterTest, SenderFilterAndPostOnALaterTurn) {
    auto& center = NotificationCenter::defaultCenter();
    auto manager = std::make_shared<int>(1);
    auto stranger = std::make_shared<int>(2);
    int fromManager = 0, any = 0;
    // The last argument limits the observer to one sender, compared by address. The stranger's
    // post therefore raises only the unfiltered count, and the manager's raises both, giving 1 and
    // 2.
    auto filtered = center.addObserver("changed", [&](const Notification&) { ++fromManager; }, manager.get());
    auto unfiltered = center.addObserver("changed", [&](const Notification&) { ++any; });

    center.post("changed", {}, {}, stranger);
    center.post("changed", {}, {}, manager);
    EXPECT_EQ(fromManager, 1);
    EXPECT_EQ(any, 2);

    center.postOnMainLater("changed", {}, {}, manager);
    EXPECT_EQ(any, 2);
    loop().runOnce(false);  // the turn in which it was posted has passed
    EXPECT_EQ(any, 3);
    EXPECT_EQ(fromManager, 2);

    // Posted from inside a turn: delivered on the next one, not the current.
    loop().post([&] { center.postOnMainLater("changed"); });
    loop().runOnce(false);
    // The first turn runs the closure, which only queues the notification, so the count stays at
    // 3; the second turn delivers it and makes it 4.
    EXPECT_EQ(any, 3);
    loop().runOnce(false);
    EXPECT_EQ(any, 4);
}

}  // namespace
}  // namespace zarv::test
