#pragma once

#include <string>

namespace media {

// The app's one audio session: the category that says what the app does with sound and whether
// its audio is active. There is no audio device here; the session keeps what the app set so that
// tests can read it. Main thread only.
class AudioSession {
public:
    static constexpr const char* kCategoryPlayback = "AVAudioSessionCategoryPlayback";
    static constexpr const char* kCategoryPlayAndRecord = "AVAudioSessionCategoryPlayAndRecord";

    static AudioSession& sharedInstance();

    const std::string& category() const { return category_; }
    bool setCategory(const std::string& category);
    bool isActive() const { return active_; }
    // notifyOthers: deactivating tells other apps' audio that it may resume.
    bool setActive(bool active, bool notifyOthersOnDeactivation = false);
    // Whether the last deactivation told other audio it may resume.
    bool notifiedOthers() const { return notifiedOthers_; }

    void reset();

private:
    std::string category_ = "AVAudioSessionCategorySoloAmbient";
    bool active_ = false;
    bool notifiedOthers_ = false;
};

}  // namespace media
