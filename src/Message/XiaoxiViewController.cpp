/*
 * Shows four reminder switches and a button that clears the signed-in user's chats. viewDidLoad
 * builds the rows, reads four per-user flags from the defaults into a MessageReminderChoices
 * object shared through the environment, and sets the switches from it. Each switch handler then
 * updates both that object and the defaults. The message switch governs the sound and vibration
 * switches, so the shown position can differ from the remembered choice. Clearing runs from the
 * button through a confirmation to three database deletions, whose joint result is reported once.
 */
#include "Message/XiaoxiViewController.h"

#include "Core/AppEnvironment.h"
#include "Core/QAVLoginUtil.h"
#include "Message/QAVDatabaseUtil.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ShowConfirm.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "foundation/UserDefaults.h"
#include "ui/NavigationController.h"

namespace zarv {

namespace {

// Appends the user id, so accounts on one device keep separate settings: "NotAcceptMessage_" with
// uid 42 gives "NotAcceptMessage_42".
std::string keyFor(const char* name, int64_t uid) { return name + std::to_string(uid); }

}  // namespace

std::string XiaoxiViewController::notAcceptMessageKey(int64_t uid) { return keyFor("NotAcceptMessage_", uid); }
std::string XiaoxiViewController::notAcceptSoundKey(int64_t uid) { return keyFor("NotAcceptMessageSound_", uid); }
std::string XiaoxiViewController::notAcceptVibrationKey(int64_t uid) { return keyFor("NotAcceptMessageVibration_", uid); }
std::string XiaoxiViewController::interferenceFreeKey(int64_t uid) { return keyFor("kInterferenceFreeTime_", uid); }

// The three "not accept" values and do-not-disturb.
struct MessageReminderChoices {
    // The first three are negative, true meaning switched off, while disturb is positive. Code
    // that moves a value between a switch and this struct must therefore invert the first three
    // and leave disturb as it is.
    bool notMessage = false, notSound = false, notVibration = false, disturb = false;
};

// Defined here because the header only forward-declares the struct, and its full definition stands
// just above.
std::shared_ptr<MessageReminderChoices> AppEnvironment::messageReminderChoices() { return store<MessageReminderChoices>(); }

MessageReminderChoices& XiaoxiViewController::stored() { return *env().messageReminderChoices(); }

void XiaoxiViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) {
        bar->setTitle("消息提醒");
        bar->changeStyle(kHeadNavigationStyleLight);
    }
    view()->setBackgroundColor(Palette::groupBackground);
    // Must come before the values are applied, since the switch pointers are null until the rows
    // exist.
    buildRows();

    const int64_t uid = QAVLoginUtil::selfUid();
    auto d = env().defaults();
    auto& s = stored();
    s.notMessage = d->boolForKey(notAcceptMessageKey(uid));
    s.notSound = d->boolForKey(notAcceptSoundKey(uid));
    s.notVibration = d->boolForKey(notAcceptVibrationKey(uid));
    s.disturb = d->boolForKey(interferenceFreeKey(uid));
    // With messages off, both dependents show off and disabled whatever their flags say. For
    // example, notMessage true and notSound false shows sound off, yet s.notSound stays false, so
    // messageSwitch can turn sound on again later.
    const bool messagesOn = !s.notMessage;
    soundSwitch_->setEnabled(messagesOn);
    vibrationSwitch_->setEnabled(messagesOn);
    messageSwitch_->setOn(messagesOn, true);
    soundSwitch_->setOn(messagesOn && !s.notSound, true);
    vibrationSwitch_->setOn(messagesOn && !s.notVibration, true);
    disturbSwitch_->setOn(s.disturb, true);
}

void XiaoxiViewController::buildRows() {
    const double W = view()->bounds().width();
    const char* titles[] = {"接收新消息通知", "声音", "振动", "夜间免打扰"};
    // The three arrays run in the same order and are read with one index, so a new row needs an
    // entry in each, and the loop's count must grow with them.
    std::shared_ptr<ui::Switch>* switches[] = {&messageSwitch_, &soundSwitch_, &vibrationSwitch_, &disturbSwitch_};
    void (XiaoxiViewController::*actions[])(ui::Switch&) = {&XiaoxiViewController::messageSwitch, &XiaoxiViewController::soundSwitch,
                                                            &XiaoxiViewController::vibrationSwitch,
                                                            &XiaoxiViewController::disturbSwitch};
    // Rows are 50 high with a step of 50.5, which leaves a hairline of the page background between
    // them. Their tops are 75, 125.5, 176 and, after the extra 10 before the last one, 236.5. The
    // loop ends at y = 287, so the clear button sits at 307.
    double y = 75;
    for (int i = 0; i < 4; ++i) {
        if (i == 3) y += 10;
        auto row = kitView(*view(), {.frame = {0, y, W, 50}, .background = ui::Color::white()});
        kitLabel(*row, {.frame = {15, 15, W - 100, 20}, .size = 15, .color = Palette::dark, .text = titles[i]});
        auto sw = std::make_shared<ui::Switch>(ui::Rect{W - 66, 9.5, 51, 31});
        sw->setOnTintColor(Palette::brand);
        auto action = actions[i];
        // The member pointer is captured by value because the loop variable is gone when the
        // switch fires. The downcast holds since the action is attached to a ui::Switch.
        sw->addAction(ui::ValueChanged, fnd::bindWeak(this, [action](XiaoxiViewController& self, ui::Control& c) {
                          (self.*action)(static_cast<ui::Switch&>(c));
                      }));
        row->addSubview(sw);
        *switches[i] = sw;
        y += 50.5;
    }
    emptyBtn_ = kitButton(*view(), {.frame = {0, y + 20, W, 50},
                                    .title = "清除所有聊天记录",
                                    .titleColor = Palette::brand,
                                    .background = ui::Color::white(),
                                    .action = fnd::bindWeak(this, &XiaoxiViewController::emptyButton),
                                    .id = "reminders.clearChats"});
}

void XiaoxiViewController::storeAll() {
    const int64_t uid = QAVLoginUtil::selfUid();
    auto d = env().defaults();
    // Writes what the switches show, not the remembered choices. With messages off, sound and
    // vibration show off and are stored as not accepted, even where s.notSound or s.notVibration
    // is still false.
    d->setBool(!messageSwitch_->isOn(), notAcceptMessageKey(uid));
    d->setBool(!soundSwitch_->isOn(), notAcceptSoundKey(uid));
    d->setBool(!vibrationSwitch_->isOn(), notAcceptVibrationKey(uid));
    d->setBool(disturbSwitch_->isOn(), interferenceFreeKey(uid));
}

void XiaoxiViewController::messageSwitch(ui::Switch& sender) {
    auto& s = stored();
    const bool on = sender.isOn();
    // The dependents are set from the remembered flags before storeAll, which reads the switch
    // positions. Calling storeAll first would save the positions from before the change.
    soundSwitch_->setOn(on && !s.notSound, true);
    vibrationSwitch_->setOn(on && !s.notVibration, true);
    soundSwitch_->setEnabled(on);
    vibrationSwitch_->setEnabled(on);
    storeAll();
    // The sound and vibration choices stay in memory, to come back when messages do.
    s.notMessage = !on;
}

void XiaoxiViewController::soundSwitch(ui::Switch& sender) {
    stored().notSound = !sender.isOn();
    env().defaults()->setBool(stored().notSound, notAcceptSoundKey(QAVLoginUtil::selfUid()));
}

void XiaoxiViewController::vibrationSwitch(ui::Switch& sender) {
    stored().notVibration = !sender.isOn();
    env().defaults()->setBool(stored().notVibration, notAcceptVibrationKey(QAVLoginUtil::selfUid()));
}

void XiaoxiViewController::disturbSwitch(ui::Switch& sender) {
    stored().disturb = sender.isOn();
    env().defaults()->setBool(stored().disturb, interferenceFreeKey(QAVLoginUtil::selfUid()));
}

void XiaoxiViewController::emptyButton() {
    // Nothing is deleted here; clearMessages runs from the confirmation.
    showConfirm("清除消息", "你确定要清除所有消息吗?", "确定", fnd::bindWeak(this, &XiaoxiViewController::clearMessages));
}

void XiaoxiViewController::clearMessages() {
    insertProgressViewForText("正在清除");
    const int64_t uid = QAVLoginUtil::selfUid();
    auto store = env().chatStore();
    // This user's conversations, then the messages this user sent, then those received; the
    // messages of other accounts on the device stay.
    auto ok = std::make_shared<bool>(true);
    // The flag is shared by the three callbacks and outlives this method. An error in one of them
    // turns it false and nothing turns it back.
    auto step = [ok](const std::optional<std::string>& error) {
        if (error) *ok = false;
    };
    store->deleteDatabaseForTableName(ChatTable::ChatLinkTable, fnd::Value::dict({{"meUID", uid}}), step);
    store->deleteDatabaseForTableName(ChatTable::PrivateMessageTable, fnd::Value::dict({{"fromUserId", uid}}), step);
    // This last callback records its own error before reading the flag, so a failure here counts
    // too. It is the one that ends the progress display through cleared.
    store->deleteDatabaseForTableName(
        ChatTable::PrivateMessageTable, fnd::Value::dict({{"toUserId", uid}}),
        fnd::bindWeak(this, [step, ok](XiaoxiViewController& self, const std::optional<std::string>& error) {
            step(error);
            self.cleared(*ok);
        }));
}

void XiaoxiViewController::cleared(bool ok) {
    removeProgressViewForAfterDelay(2, nullptr);
    if (ok) showProgressViewWithText("已清除所有消息", kProgressSuccess);
    else showProgressViewWithText("清除失败", kProgressError);
}

void XiaoxiViewController::btnLeft() {
    pop();
}

}  // namespace zarv
