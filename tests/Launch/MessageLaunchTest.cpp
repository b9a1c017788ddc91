#include <gmock/gmock.h>

#include <algorithm>
#include <optional>

#include "Core/AppEnvironment.h"
#include "App/AppShell.h"
#include "App/AppDelegate.h"
#include "AppTest.h"
#include "Message/MessagePageMainViewController.h"
#include "Message/QAVDatabaseUtil.h"
#include "Message/QAVSoundPlayManager.h"
#include "media/VoiceNoteCodec.h"
#include "UIDriver.h"
#include "foundation/Files.h"
#include "foundation/LogCapture.h"
#include "foundation/NotificationCenter.h"
#include "foundation/SqliteDatabase.h"
#include "foundation/UserDefaults.h"

namespace zarv::test {
namespace {

using ::testing::ElementsAre;

class MessageLaunchTest : public AppTest {};

std::vector<int64_t> locals(fnd::SqliteDatabase& db, const std::string& table) {
    std::vector<int64_t> out;
    for (auto& row : db.query("SELECT local FROM " + table + " ORDER BY rowid")) out.push_back(row.get("local").intValue());
    return out;
}

TEST_F(MessageLaunchTest, LaunchMarksUnsentChatFailedAndStartsTheVoicePlayer) {
    markFirstRunDone();
    // Messages left sending by the last run of the app.
    AppEnvironment::current().chatStore();
    auto db = fnd::SqliteDatabase::open(QAVDatabaseUtil::dbFilePath());
    ASSERT_TRUE(db);
    for (auto [id, local] : {std::pair{1, 1}, {2, 0}, {3, 9}})
        ASSERT_TRUE(db->execute("INSERT INTO PrivateMessageTable (messageId, local) VALUES (?,?)", {id, local}));
    ASSERT_TRUE(db->execute("INSERT INTO ChatLinkTable (meUID_LinkToId, local) VALUES ('7_8', 1)"));
    // No waiting messages: a pull would add rows of its own to the table read below.
    server.reply("msg/home.json", demo::Reply::envelopeText(200, "", R"({"ptpmsg": 0})"));

    launch();
    runUntil([&] { return locals(*db, "ChatLinkTable") == std::vector<int64_t>{9}; });
    EXPECT_THAT(locals(*db, "PrivateMessageTable"), ElementsAre(9, 0, 9));

    // The voice buttons are heard from the launch on.
    const auto note = tempDir() / "a.aac";
    fnd::Files::writeFileAtomically(note, *media::VoiceNoteCodec::encodeAAC(std::vector<int16_t>(44100)));
    fnd::NotificationCenter::defaultCenter().post(QAVSoundPlayManager::kClickSoundMessageButton, {},
                                                  fnd::Value::dict({{"soundUrl", note.string()}, {"isLocal", 1}}));
    EXPECT_TRUE(AppEnvironment::current().voicePlayer()->isPlaying());
}

TEST_F(MessageLaunchTest, AFreshLaunchPullsTheWaitingMessagesOnceAndStoresEachOnce) {
    // The launch asks for the message centre's counts from three places; each answer reports
    // waiting messages. The first pull is held until all three answers are in.
    fnd::LogCapture log;
    auto answered = [&](const char* path) {
        auto requests = sent().requestsFor(path);
        return std::all_of(requests.begin(), requests.end(), [](auto& r) { return r.answered; });
    };
    server.hold("ptpmsg/getMsg.json");
    launch();
    runUntil([&] {
        return sentCount("msg/home.json") == 3 && answered("msg/home.json") && server.heldCount("ptpmsg/getMsg.json") >= 1;
    });
    runUntilIdle();
    EXPECT_EQ(sentCount("ptpmsg/getMsg.json"), 1u);

    server.release("ptpmsg/getMsg.json");
    auto db = fnd::SqliteDatabase::open(QAVDatabaseUtil::dbFilePath());
    ASSERT_TRUE(db);
    auto stored = [&] {
        std::vector<int64_t> ids;
        for (auto& row : db->query("SELECT messageId FROM PrivateMessageTable ORDER BY messageId"))
            ids.push_back(row.get("messageId").intValue());
        return ids;
    };
    runUntil([&] { return answered("ptpmsg/getMsg.json") && stored().size() == 4; });
    // Whatever the replies handed to the store is written by the time a later read comes back.
    std::optional<int32_t> fence;
    AppEnvironment::current().chatStore()->loadChatLinkOnly123UnreadMessageCountForUID(0, [&](int32_t n) { fence = n; });
    runUntil([&] { return fence.has_value(); });
    EXPECT_THAT(stored(), ElementsAre(990001, 990002, 990003, 990004));
    EXPECT_EQ(sentCount("ptpmsg/getMsg.json"), 1u);
    EXPECT_FALSE(log.contains("UNIQUE constraint failed"));
}

TEST_F(MessageLaunchTest, BadgeFollowsTheUnreadTotalAcrossResignAndBecomeActive) {
    markFirstRunDone();
    fnd::UserDefaults::standard()->setInteger(7, "selfuid");
    server.reply("msg/home.json", demo::Reply::envelopeText(200, "", R"({"tpraise": 2, "tpreply": 3, "pmsg": 0})"));
    launch();
    runUntil([&] { return sentCount("msg/home.json") > 0 && sent().unanswered() == 0; });
    runUntilIdle();
    app().simulateResignActive();
    EXPECT_EQ(app().applicationIconBadgeNumber(), 5);
    EXPECT_FALSE(delegate->inTheApp());

    // Becoming active again reloads the counts.
    const size_t before = sentCount("msg/home.json");
    server.reply("msg/home.json", demo::Reply::envelopeText(200, "", R"({"tpraise": 0, "tpreply": 1, "pmsg": 0})"));
    app().simulateBecomeActive();
    runUntil([&] { return sentCount("msg/home.json") > before && sent().unanswered() == 0; });
    runUntilIdle();
    app().simulateResignActive();
    EXPECT_EQ(app().applicationIconBadgeNumber(), 1);
}

TEST_F(MessageLaunchTest, ChatShortcutReturnsToTheMessageCentreOrPushesIt) {
    markFirstRunDone();
    launch();
    passSplash();
    auto nav = delegate->navigationController();
    auto centre = AppShell::messageCentre();
    const ui::ShortcutItem chat{"Zarv.LiaoTianXiaoXi", "", "", "", {}};

    // Not on the stack: pushed.
    EXPECT_TRUE(app().simulateShortcutItem(chat));
    finishAnimations();
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_EQ(nav->topViewController(), centre);

    // On the stack under another page: popped back to, never pushed twice.
    nav->pushViewController(std::make_shared<ui::ViewController>(), false);
    EXPECT_TRUE(app().simulateShortcutItem(chat));
    finishAnimations();
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_EQ(nav->topViewController(), centre);

    // Another page of the centre's class already on the stack is returned to.
    nav->popToRootViewController(false);
    auto other = std::make_shared<MessagePageMainViewController>();
    nav->pushViewController(other, false);
    nav->pushViewController(std::make_shared<ui::ViewController>(), false);
    EXPECT_TRUE(app().simulateShortcutItem(chat));
    finishAnimations();
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_EQ(nav->topViewController(), other);

    // Any other type changes nothing.
    EXPECT_TRUE(app().simulateShortcutItem({"Zarv.Other", "", "", "", {}}));
    EXPECT_EQ(nav->viewControllers().size(), 2u);
}

}  // namespace
}  // namespace zarv::test
