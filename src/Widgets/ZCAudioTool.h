#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "foundation/ObserverToken.h"

namespace media {
class AudioPlayer;
}

namespace zarv {

// The small sound service: system sounds (a file of the system's sound folder, or of the app
// bundle, with identifiers cached by name) and longer audio files through players kept by name.
// It drops its caches when the system warns of low memory, once made through init().
//
// One instance per process: alloc() always answers it (making it bare the first time), and
// sharedZCAudioTool() answers it too, made through init() the first time. The init… calls
// re-initialise that one instance and answer it. Resource names are file names of the bundle
// with their extension; a name or type with "/" or ".." finds nothing. Main thread only.
class ZCAudioTool : public std::enable_shared_from_this<ZCAudioTool> {
public:
    // The phone's vibration, a system sound without a file.
    static constexpr uint32_t kSystemSoundVibrate = 4095;
    // The system's sound folder, inside the app's resources.
    static constexpr const char* kSystemSoundFolder = "UISounds";

    static std::shared_ptr<ZCAudioTool> alloc();
    static std::shared_ptr<ZCAudioTool> sharedZCAudioTool();

    // Observes the memory warning (once, however often it is called).
    std::shared_ptr<ZCAudioTool> init();
    // The current sound becomes the vibration (the previous one is disposed of).
    std::shared_ptr<ZCAudioTool> initSystemShake();
    // The current sound becomes a new identifier for the system sound name.type (0 when there is
    // no such sound). The previous current sound is disposed of, unless it is the vibration.
    std::shared_ptr<ZCAudioTool> initSystemSoundWithName(const std::string& name, const std::string& type);
    // Plays the current sound.
    void play();
    uint32_t sound() const { return sound_; }

    // Bundle sounds, cached by name (a failed load is tried again next time).
    void playSoundWithSoundName(const std::string& name);
    uint32_t loadSoundWithSoundName(const std::string& name);
    void playSoundWithDirectory(const std::string& name, const std::string& subdirectory);
    uint32_t loadSoundWithDirectory(const std::string& name, const std::string& subdirectory);

    // Bundle audio files, one player per name while it plays or rests.
    void playAudioWithAudioName(const std::string& name);
    void pauseWithAudioName(const std::string& name);
    void stopWithAudioName(const std::string& name);
    void playAudioWithDirectory(const std::string& name, const std::string& subdirectory);
    void pauseAudioWithDirectory(const std::string& name, const std::string& subdirectory);
    void stopAudioWithDirectory(const std::string& name, const std::string& subdirectory);

    // Disposes of every cached identifier and lets go of every player (not the current sound).
    void receiveMemoryWarning();

    bool observesMemoryWarnings() const { return memoryWarning_.isActive(); }
    const std::map<std::string, uint32_t>& soundIds() const { return soundIds_; }
    const std::map<std::string, std::map<std::string, uint32_t>>& directorySoundIds() const { return directorySoundIds_; }
    std::shared_ptr<media::AudioPlayer> music(const std::string& name) const;
    std::shared_ptr<media::AudioPlayer> directoryMusic(const std::string& name, const std::string& subdirectory) const;

    ZCAudioTool();
    ~ZCAudioTool();

private:
    void disposeCurrentSound();
    static std::string resourcePath(const std::string& name, const std::string& subdirectory);
    static uint32_t createSound(const std::string& path);
    static std::shared_ptr<media::AudioPlayer> preparedPlayer(const std::string& path);

    uint32_t sound_ = 0;
    std::map<std::string, uint32_t> soundIds_;
    std::map<std::string, std::map<std::string, uint32_t>> directorySoundIds_;
    std::map<std::string, std::shared_ptr<media::AudioPlayer>> musics_;
    std::map<std::string, std::map<std::string, std::shared_ptr<media::AudioPlayer>>> directoryMusics_;
    fnd::ObserverToken memoryWarning_;
};

}  // namespace zarv
