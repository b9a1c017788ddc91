#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Core/QAVBaseViewController.h"
#include "ui/Button.h"
#include "ui/Switch.h"

namespace zarv {

struct MessageReminderChoices;

// "消息提醒": the signed-in user's reminder switches for pushes (messages, sound, vibration,
// do-not-disturb), stored per user in the user defaults as the push parser reads them, and the
// clearing of the user's chat messages. With messages off, sound and vibration show off and
// cannot be changed; turning messages on again on the same page brings back their earlier state.
class XiaoxiViewController : public QAVBaseViewController {
public:
    void viewDidLoad() override;
    void btnLeft() override;

private:
    static std::string notAcceptMessageKey(int64_t uid);
    static std::string notAcceptSoundKey(int64_t uid);
    static std::string notAcceptVibrationKey(int64_t uid);
    static std::string interferenceFreeKey(int64_t uid);

    void messageSwitch(ui::Switch& sender);
    void soundSwitch(ui::Switch& sender);
    void vibrationSwitch(ui::Switch& sender);
    void disturbSwitch(ui::Switch& sender);
    void emptyButton();

    // The stored values as the page last read or wrote them, shared by every instance of the page
    // (the environment's messageReminderChoices).
    MessageReminderChoices& stored();
    void buildRows();
    void storeAll();
    void clearMessages();
    void cleared(bool ok);

    std::shared_ptr<ui::Switch> messageSwitch_, soundSwitch_, vibrationSwitch_, disturbSwitch_;
    std::shared_ptr<ui::Button> emptyBtn_;
};

}  // namespace zarv
