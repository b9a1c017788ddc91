// Frames of a conversation of 100 messages scrolled at scale 2: the signed-in demo user and 咖啡因少女
// in turn, six in ten texts (with emoticons), two in ten pictures (the server's, loaded as the rows
// come), two in ten voice notes, stored in the chat store before the page opens and all loaded by
// pulling past the top as a person does. The conversation is scrolled from its first message to
// its last and back up at a finger's pace; each frame drawn by the simulator window's renderer
// (render::FrameRenderer, what changed) and whole (render::Renderer), beside the floor of the same
// run, the time to copy one whole frame's pixels. Goal: the redrawn frame's median at most 4 ms and
// its 99th percentile at most 8.3 ms. Exit status 1 when the goal is missed, 2 when the page did not
// show the 100 messages.

#include <string>

#include "SampleText.h"
#include "Core/AppEnvironment.h"
#include "Core/PrivateChatMessageModel.h"
#include "Core/QAVLoginUtil.h"
#include "FindView.h"
#include "Message/PrivateSixinDetailViewController.h"
#include "Message/QAVDatabaseUtil.h"
#include "PageFrames.h"
#include "ui/GestureDispatcher.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

namespace {

constexpr int64_t kPeer = 1003;
constexpr int kMessages = 100;

const char* const kPictures[] = {"pic/feed/g1.png", "pic/feed/g2.png", "pic/feed/g3.png", "pic/feed/g4.png",
                                 "pic/feed/p1.png", "pic/card/c1.png", "pic/card/c2.png"};

std::vector<std::shared_ptr<zarv::PrivateChatMessageModel>> conversation(int64_t self, const std::string& base) {
    std::mt19937 rng(111);
    const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::vector<std::shared_ptr<zarv::PrivateChatMessageModel>> out;
    for (int i = 1; i <= kMessages; ++i) {
        auto m = std::make_shared<zarv::PrivateChatMessageModel>();
        const bool mine = i % 2 == 0;
        m->setMessageId(900000 + i);
        m->setCreateTime(now - static_cast<int64_t>(kMessages + 1 - i) * 90000);
        m->setFromUserId(mine ? self : kPeer);
        m->setToUserId(mine ? kPeer : self);
        m->setStatus(1);
        const int kind = static_cast<int>(rng() % 10);
        if (kind < 6) {
            m->setMessageType(zarv::kChatMessageTypeText);
            m->setContent(zarv::bench::chatText(rng));
            m->setExcontent(fnd::Value(std::string()));
        } else if (kind < 8) {
            const std::string picture = base + kPictures[rng() % std::size(kPictures)];
            m->setMessageType(zarv::kChatMessageTypePicture);
            m->setContent(std::string("[图片]"));
            m->setExcontent(fnd::Value(R"({"big":")" + picture + R"(","small":")" + picture + R"("})"));
        } else {
            m->setMessageType(zarv::kChatMessageTypeVoice);
            m->setContent(std::string("[语音]"));
            m->setExcontent(fnd::Value(R"({"time":)" + std::to_string(1500 + rng() % 40000) + R"(,"url":")" + base + R"(voice/v1.aac"})"));
        }
        out.push_back(std::move(m));
    }
    return out;
}

}  // namespace

int main() {
    zarv::bench::BenchApp app("zarv-bench-chat-scroll");
    app.launch();
    app.signIn();
    const int64_t self = zarv::QAVLoginUtil::selfUid();
    if (self <= 0) zarv::bench::BenchApp::fail("signing in left no user");

    auto& loop = fnd::RunLoop::main();
    bool stored = false;
    std::optional<std::string> storeError;
    zarv::AppEnvironment::current().chatStore()->addPrivateChatMessageForArray(conversation(self, app.server().baseUrl()),
                                                                               [&](const std::optional<std::string>& error) {
                                                                                   storeError = error;
                                                                                   stored = true;
                                                                               });
    loop.runUntil([&] { return stored; }, std::chrono::seconds(30));
    if (!stored || storeError)
        zarv::bench::BenchApp::fail("the chat store did not take the conversation: " + storeError.value_or("no answer"));

    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(app.window().rootViewController());
    if (!nav) zarv::bench::BenchApp::fail("the app has no navigation stack");
    auto page = std::make_shared<zarv::PrivateSixinDetailViewController>();
    page->setTouid(kPeer);
    page->setToUserNick(std::string("咖啡因少女"));
    nav->pushViewController(page, true);
    app.settle();
    // Twenty more at each pull past the top.
    std::shared_ptr<ui::TableView> table;
    for (int pull = 0; pull < 8; ++pull) {
        table = zarv::bench::tallestVisibleTable(app.root());
        if (!table || table->numberOfRows(0) >= kMessages) break;
        ui::GestureDispatcher::pullDown(*table, 80);
        app.settle();
    }
    const int64_t rows = table ? table->numberOfRows(0) : 0;
    if (rows != kMessages)
        zarv::bench::BenchApp::fail("the conversation shows " + std::to_string(rows) + " messages, " + std::to_string(kMessages) +
                                    " expected");
    table->setContentOffset(table->minimumContentOffset());
    app.settle();
    const double reach = table->maximumContentOffset().y - table->contentOffset().y;
    if (reach < 3000)
        zarv::bench::BenchApp::fail("the conversation is " + std::to_string(static_cast<int>(reach)) + " points to scroll, 3000 expected");

    zarv::bench::FrameTimer timer;
    zarv::bench::FrameTimes times;
    const double went = zarv::bench::scrollFrames(app.window(), *table, 1e9, timer, times);
    const double floor = zarv::bench::measureFloor(timer);
    const bool met = zarv::bench::reportFrames(
        "conversation of 100 messages scrolled " + std::to_string(static_cast<int>(went)) + " points down and back at scale 2", times,
        floor);
    nav->popToRootViewController(false);
    app.settle(2);
    return met ? 0 : 1;
}
