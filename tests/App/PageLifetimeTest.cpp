#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <nlohmann/json.hpp>

#include "Core/AppEnvironment.h"
#include "Core/QAVBaseViewController.h"
#include "Core/QAVNetworkUtil.h"
#include "AppTest.h"
#include "UIDriver.h"
#include "foundation/BindWeak.h"
#include "foundation/NotificationCenter.h"
#include "ui/AlertView.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

using demo::Reply;

constexpr const char* kPostPath = "topic/info.json";
constexpr const char* kProbeNotification = "ProbePageNotification";

// What the pages heard, shared with the test (the pages never hold the test, the test not the pages).
struct Heard {
    std::set<std::string> kinds;
    int repliesDelivered = 0;  // counted outside the page: the reply did reach the app
};

// A page with everything in flight that a page usually has: a server request, delayed and
// repeating work, an observer and an alert, each reaching the page through the frame's weak binding.
class ProbePage : public QAVBaseViewController {
public:
    explicit ProbePage(std::shared_ptr<Heard> heard) : heard_(std::move(heard)) {}

    void viewDidLoad() override {
        QAVBaseViewController::viewDidLoad();
        auto reply = fnd::bindWeak(this, &ProbePage::gotPost);
        AppEnvironment::current().network()->topicInfoTid(
            31, 0,
            [heard = heard_, reply](int64_t code, const std::string& message, const fnd::Value& data) {
                // The server's answer is the one in flight; the cached post (an earlier case's)
                // arrives on the next turn, while the page is still shown.
                if (code == ApiResultCode::FromCache) return;
                ++heard->repliesDelivered;
                reply(code, message, data);
            },
            nullptr);
        after(std::chrono::seconds(10), &ProbePage::delayed);
        every(std::chrono::seconds(1), &ProbePage::tick);
        observe(kProbeNotification, &ProbePage::notified);
        auto alert = ui::AlertView::create("提示", "确定删除吗？", {}, "取消", {"删除"});
        alert->setClickedHandler(fnd::bindWeak(this, &ProbePage::answered));
        alert->show();
    }

private:
    void gotPost(int64_t, const std::string&, const fnd::Value&) { heard_->kinds.insert("reply"); }
    void delayed() { heard_->kinds.insert("after"); }
    void tick() { heard_->kinds.insert("every"); }
    void notified(const fnd::Notification&) { heard_->kinds.insert("notification"); }
    void answered(ui::AlertView&, int64_t) { heard_->kinds.insert("alert"); }

    std::shared_ptr<Heard> heard_;
};

// Holds the server's answer to the post until the test lets it go.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    void close() {
        std::lock_guard lock(mutex);
        open = false;
    }
    void release() {
        {
            std::lock_guard lock(mutex);
            open = true;
        }
        changed.notify_all();
    }
    void wait() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return open; });
    }
};

class PageLifetimeTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        storeUser(7);
        server.onRequest(kPostPath, [this](const demo::Request&) {
            gate.wait();
            return Reply::envelope(200, "", {{"id", 31}, {"title", "帖子"}});
        });
    }
    void TearDown() override {
        gate.release();
        AppTest::TearDown();
    }
    Gate gate;
};

// A popped page goes the moment its pop is over, with a request, a timer, an observer and an alert
// still in flight; afterwards the reply, the timers, the notification and the alert's answer reach
// nothing. The same steps with the page still held (by anyone) show that each of them would reach it.
TEST_F(PageLifetimeTest, APoppedPageGoesAtOnceAndNothingInFlightReachesIt) {
    struct Case {
        bool heldAfterPop;
        std::set<std::string> heard;
    };
    const Case cases[] = {
        {true, {"reply", "after", "every", "notification", "alert"}},
        {false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heldAfterPop ? "page still held after the pop" : "page popped");
        gate.close();
        auto heard = std::make_shared<Heard>();
        auto nav = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        window()->setRootViewController(nav);
        finishAnimations();
        const size_t sent = server.requestCount(kPostPath);
        auto page = std::make_shared<ProbePage>(heard);
        nav->pushViewController(page, true);
        finishAnimations();
        runUntil([&] { return server.requestCount(kPostPath) == sent + 1; });
        ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);

        std::weak_ptr<ProbePage> weak = page;
        auto held = c.heldAfterPop ? page : nullptr;
        page.reset();
        nav->popViewController(true);
        advance(std::chrono::milliseconds(340));
        EXPECT_FALSE(weak.expired()) << "the pop is still running";
        advance(std::chrono::milliseconds(10));
        EXPECT_EQ(weak.expired(), !c.heldAfterPop);

        gate.release();
        runUntil([&] { return heard->repliesDelivered == 1; });
        advance(std::chrono::seconds(11));
        fnd::NotificationCenter::defaultCenter().post(kProbeNotification);
        EXPECT_TRUE(pressAlertButton("删除"));
        EXPECT_EQ(heard->kinds, c.heard);
    }
}

}  // namespace
}  // namespace zarv::test
