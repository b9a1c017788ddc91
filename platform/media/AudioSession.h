#pragma once

#include <memory>
#include <string>

namespace media {

// The app's shared audio session: its category chooses the output (Playback: the loudspeaker;
// PlayAndRecord: the earpiece by default, and the microphone), and it is active while the app
// plays or records. There is no audio device: the session keeps its state for the players, the
// recorder and the tests. Main thread only; one per process (reset between tests).
class AudioSession {
public:
    enum class Category { SoloAmbient, Playback, PlayAndRecord };

    static std::shared_ptr<AudioSession> sharedInstance();

    Category category() const { return category_; }
    bool setCategory(Category category, std::string* error = nullptr);
    // True while the sound goes to the earpiece.
    bool outputIsEarpiece() const { return category_ == Category::PlayAndRecord; }

    bool isActive() const { return active_; }
    // Activation can be made to fail (failNextActivation); deactivation always succeeds.
    bool setActive(bool active, bool notifyOthersOnDeactivation = false, std::string* error = nullptr);
    // How many deactivations told the other apps they may play again.
    int deactivationsNotifyingOthers() const { return notifiedOthers_; }
    void failNextActivation(std::string why) { failActivation_ = std::move(why); }

private:
    Category category_ = Category::SoloAmbient;
    bool active_ = false;
    int notifiedOthers_ = 0;
    std::string failActivation_;
};

}  // namespace media
