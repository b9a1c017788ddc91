#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Core/PrivateChatMessageModel.h"
#include "foundation/ObserverToken.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace zarv {

class AppEnvironment;

// The voice-note bubble's button: a speaker and the note's whole seconds, as wide as the note is
// long. A tap posts "ClickSoundMessageButton" for the voice-note player and starts the speaker's
// animation; any "SoundPlayOver" puts every button back to rest.
class ChatButton : public ui::Button {
public:
    static constexpr double kAnimationDuration = 1.8;

    static std::shared_ptr<ChatButton> initWithFrame(const ui::Rect& frame);
    explicit ChatButton(const ui::Rect& frame);

    // rowWidth (W below): the width of the row the button sits in.
    // The environment of the row's page: a tap asks its voice player to play, and its player's end
    // puts the button back to rest. Without one a tap only animates.
    void setEnvironment(std::shared_ptr<AppEnvironment> environment);
    void setUpSoundButtonForPrivate(const PrivateChatMessageModel& message, double rowWidth);
    // excontent: the note's JSON {url, time}; isLeft: the other party's note.
    void setUpSoundButton(const fnd::Value& excontent, bool isLeft, int32_t local, double rowWidth);
    // Width from the length: 65 + time / 200, at most W − 120.
    static double widthForSoundTime(int64_t soundTime, double rowWidth);
    void updateUI();
    void playSound();
    void ChangeAnimation();
    void redChangeFenSe();
    void SoundPlayOver();

    const std::string& soundURL() const { return soundURL_; }
    bool isLocal() const { return isLocal_; }
    bool isPlaying() const { return isPlaying_; }

private:
    void setUp();

    std::shared_ptr<ui::Label> timeLabel_;
    std::shared_ptr<ui::ImageView> boFang_;
    std::string soundURL_;
    int64_t soundTime_ = 0;
    bool isLocal_ = false;
    bool isLeft_ = false;
    bool isPlaying_ = false;
    fnd::ObserverToken playOver_;
    std::shared_ptr<AppEnvironment> environment_;
};

}  // namespace zarv
