/*
 * Feeds push payloads to RemoteNotificationParser and checks what the user hears and sees: the
 * sounds played, the local notice and the refresh of a conversation row. Each test walks a table
 * of cases inside one fixture, so switches, notices, the log of played sounds and the virtual
 * clock carry over from row to row. A row therefore resets such state or notes where it stood,
 * parses its payload, and runs the loop before reading the results.
 */
#include <gtest/gtest.h>

#include "AppTest.h"
#include "Core/QAVLoginUtil.h"
#include "Message/ChatLinkModel.h"
#include "Message/RemoteNotificationParser.h"
#include "foundation/Locale.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "media/SystemSoundService.h"
#include "ui/Application.h"

namespace zarv::test {
namespace {

// The alerting of each payload under the reminder switches.
class PushPayloadTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The same number ends the keys written by setSwitch; if the two differ, the switches
        // belong to another user.
        storeUser(10086);
        fnd::Locale::setTimeZone("Asia/Shanghai");
    }
    void TearDown() override {
        runUntilComputed();
        AppTest::TearDown();
    }
    void setSwitch(const std::string& prefix, bool on) { fnd::UserDefaults::standard()->setBool(on, prefix + "_10086"); }
    // The pointer leads into the application's own list, so read it before notices are cancelled
    // or added. An empty list gives nullptr, which stands for "no notice".
    const ui::LocalNotification* lastNotice() {
        auto& list = ui::Application::shared().scheduledLocalNotifications();
        return list.empty() ? nullptr : &list.back();
    }
};

TEST_F(PushPayloadTest, SoundVibrationAndNoticeFollowTheKindAndTheSwitches) {
    struct Case {
        const char* what;
        const char* payload;  // JSON, or "" for a body that was not JSON
        std::vector<std::string> switches;
        // Compared as a whole list: the order counts, and an extra sound fails the case.
        std::vector<std::string> heard;
        const char* text;     // nullptr: no notice
        bool noticeSound;
    };
    // Sound and notice are separate outcomes. The sound switch also takes the sound off the
    // notice, the vibration switch leaves it on, and the last four rows play nothing themselves
    // while their notice still carries a sound.
    const std::vector<Case> cases = {
        {"like", R"({"f":2,"nr":1})", {}, {"new-mail", "vibrate"}, "有人觉得你的帖子够Zarv", true},
        {"sound off", R"({"f":3,"nr":1})", {"NotAcceptMessageSound"}, {"vibrate"}, "你收到新的帖子回复", false},
        {"vibration off", R"({"f":8})", {"NotAcceptMessageVibration"}, {"new-mail"}, "Zarv编有重要的事情要告诉你", true},
        {"all off", R"({"f":2,"nr":1})", {"NotAcceptMessage"}, {}, nullptr, false},
        {"reply count 200", R"({"f":200,"nr":2})", {}, {}, "收到一条新消息", true},
        {"other notice", R"({"f":5,"c":"77"})", {}, {}, "Zarv！Zarv！Zarv！Zarv！Zarv！特价Zarv！", true},
        {"alert text", R"({"f":4,"ac":"新帖推荐"})", {}, {}, "新帖推荐", true},
        {"not JSON", "", {}, {}, "收到一条新消息", true},
    };
    for (auto& c : cases) {
        // Clears what the previous row switched on; without this, "all off" would mute every row
        // after it.
        for (auto* s : {"NotAcceptMessage", "NotAcceptMessageSound", "NotAcceptMessageVibration"}) setSwitch(s, false);
        for (auto& s : c.switches) setSwitch(s, true);
        // Leaves the list empty, so a notice found later can only come from this payload.
        ui::Application::shared().cancelAllLocalNotifications();
        auto sounds = media::SystemSoundService::shared();
        // The log keeps growing across rows, so only the part past this count belongs to this
        // payload. If "like" starts at 0 and plays two, "sound off" starts at 2 and sees just its
        // own "vibrate".
        const size_t heardBefore = sounds->played().size();
        RemoteNotificationParser::parseRemoteNotification(AppEnvironment::current(), *c.payload ? fnd::Value::fromJSON(c.payload) : fnd::Value());
        runUntilIdle();
        std::vector<std::string> heard(sounds->played().begin() + static_cast<long>(heardBefore), sounds->played().end());
        EXPECT_EQ(heard, c.heard) << c.what;
        auto notice = lastNotice();
        if (!c.text) {
            EXPECT_EQ(notice, nullptr) << c.what;
            continue;
        }
        ASSERT_NE(notice, nullptr) << c.what;
        EXPECT_EQ(notice->alertBody, c.text) << c.what;
        EXPECT_EQ(notice->soundName, c.noticeSound ? "new-mail.caf" : "") << c.what;
        // The notice carries the whole payload in userInfo; a body that was not JSON has nothing
        // to compare.
        if (*c.payload) {
            EXPECT_EQ(notice->userInfo, fnd::Value::fromJSON(c.payload)) << c.what;
        }
    }
}

// Only a message refreshes its conversation row (and tells the conversation list); a count, a
// notice of another kind or a body that was not JSON refresh nothing.
TEST_F(PushPayloadTest, OnlyAMessageRefreshesAConversationRow) {
    // Declared before the token, so it outlives the observer that writes to it through a
    // reference.
    int refreshed = 0;
    auto token = fnd::NotificationCenter::defaultCenter().addObserver(kChatLinkUpDateNotification,
                                                                       [&](const fnd::Notification&) { ++refreshed; });
    struct Case {
        const char* what;
        const char* payload;  // "" for a body that was not JSON
        bool refreshes;
    };
    const Case cases[] = {
        {"not JSON", "", false},
        {"like count", R"({"f":2,"nr":1})", false},
        {"reply count", R"({"f":3,"nr":2})", false},
        {"other notice", R"({"f":5,"c":"77"})", false},
        {"message", R"({"f":1,"c":"在吗","msgid":910001,"ct":1772694000000,"tp":1,"uid":123,"touid":10086})", true},
    };
    for (const auto& c : cases) {
        refreshed = 0;
        RemoteNotificationParser::parseRemoteNotification(AppEnvironment::current(), *c.payload ? fnd::Value::fromJSON(c.payload) : fnd::Value());
        // A new conversation row asks the server for the peer first.
        if (c.refreshes) runUntil([&] { return refreshed > 0; });
        // Gives an unwanted refresh the chance to happen; checked too early, the false rows would
        // pass without proving anything.
        runUntilComputed();
        EXPECT_EQ(refreshed > 0, c.refreshes) << c.what;
    }
}

// The night takes away the played sounds and the notice's own sound, but the notice is still
// scheduled. The times sit one minute either side of both edges, so 22:00 is already silent and
// 08:00 no longer is.
TEST_F(PushPayloadTest, DoNotDisturbSilencesTheNightOnly) {
    setSwitch("kInterferenceFreeTime", true);
    auto sounds = media::SystemSoundService::shared();
    // The virtual clock starts at 07:00 UTC: 15:00 in Shanghai.
    struct Case {
        // Counted from the previous row, not from the start, so the rows cannot be reordered: 6h59
        // + 1min + 9h59 + 1min makes 17 hours, from 15:00 to 08:00.
        fnd::Duration after;
        bool silent;
    };
    // 15:00, then 21:59, 22:00, 07:59 next morning, 08:00.
    const Case cases[] = {{0s, false}, {6h + 59min, false}, {1min, true}, {9h + 59min, true}, {1min, false}};
    for (auto& c : cases) {
        advance(c.after);
        const size_t before = sounds->played().size();
        ui::Application::shared().cancelAllLocalNotifications();
        RemoteNotificationParser::parseRemoteNotification(AppEnvironment::current(), fnd::Value::fromJSON(R"({"f":2,"nr":1})"));
        runUntilIdle();
        // Used only in the failure messages, in the time zone set by SetUp.
        const auto hour = fnd::Locale::components(
                              std::chrono::duration<double>(loop().wallNow().time_since_epoch()).count())
                              .hour;
        EXPECT_EQ(sounds->played().size() == before, c.silent) << "hour " << hour;
        ASSERT_NE(lastNotice(), nullptr) << "hour " << hour;
        EXPECT_EQ(lastNotice()->soundName.empty(), c.silent) << "hour " << hour;
    }
}

}  // namespace
}  // namespace zarv::test
