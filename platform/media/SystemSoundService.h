#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "media/PlayerSound.h"

namespace media {

// The phone's system sounds: an identifier made from a short sound file, played and disposed of.
// What is played is recorded, in order, for tests and the simulator to read, and heard through
// the AudioOutput when sound is on. Main thread only. One per process (dropped with the process state).
class SystemSoundService {
public:
    // The identifier that vibrates the phone; it needs no file and is never disposed of.
    static constexpr uint32_t kVibrate = 4095;
    // The phone's built-in "new mail" alert; needs no file, recorded as "new-mail".
    static constexpr uint32_t kNewMail = 1000;

    static std::shared_ptr<SystemSoundService> shared();

    // A new identifier for the file; 0 when it is missing or not audio that libavformat reads.
    uint32_t createSystemSoundID(const std::filesystem::path& file);
    // Plays the sound of the identifier (recorded by its file name, "vibrate" for kVibrate); an
    // unknown or disposed identifier and 0 play nothing.
    void playSystemSound(uint32_t id);
    // Forgets the identifier; false when it was unknown (kVibrate included).
    bool disposeSystemSound(uint32_t id);

    // What was played, in order: the sounds' file names ("Tock.caf"), "vibrate" for kVibrate.
    const std::vector<std::string>& played() const { return played_; }
    // Every call in order: "create 3 Tock.caf", "create 0 Missing.caf", "play 3", "dispose 3".
    const std::vector<std::string>& log() const { return log_; }
    // Identifiers made and not disposed of.
    size_t liveCount() const { return sounds_.size(); }
    bool isLive(uint32_t id) const { return sounds_.count(id) != 0; }

private:
    std::map<uint32_t, std::string> sounds_;
    std::map<uint32_t, std::unique_ptr<PlayerSound>> voices_;
    uint32_t nextId_ = 1;
    std::vector<std::string> played_;
    std::vector<std::string> log_;
};

}  // namespace media
