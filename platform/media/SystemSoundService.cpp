/*
 * Hands out numbers for sound files and plays them by number. Creating an identifier fills two
 * maps under one key, the file name and the player; playing looks both up and disposing erases
 * both. Create, play and dispose each log the call, even when it has no effect.
 */
#include "media/SystemSoundService.h"

#include "foundation/ProcessSingleton.h"
#include "media/AudioFile.h"

namespace media {

std::shared_ptr<SystemSoundService> SystemSoundService::shared() { return fnd::ProcessSingleton<SystemSoundService>::get(); }

uint32_t SystemSoundService::createSystemSoundID(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    if (!AudioFile::read(file)) {
        log_.push_back("create 0 " + name);
        return 0;
    }
    // Skips the two built-in numbers: when the counter stands at 1000 the loop takes 1001.
    uint32_t id = nextId_++;
    while (id == kVibrate || id == kNewMail) id = nextId_++;
    sounds_[id] = name;
    voices_[id] = std::make_unique<PlayerSound>(file);
    log_.push_back("create " + std::to_string(id) + " " + name);
    return id;
}

void SystemSoundService::playSystemSound(uint32_t id) {
    log_.push_back("play " + std::to_string(id));
    if (id == kVibrate) {
        played_.push_back("vibrate");
        return;
    }
    if (id == kNewMail) {
        played_.push_back("new-mail");
        return;
    }
    if (auto it = sounds_.find(id); it != sounds_.end()) {
        played_.push_back(it->second);
        voices_[id]->play(0);
    }
}

bool SystemSoundService::disposeSystemSound(uint32_t id) {
    log_.push_back("dispose " + std::to_string(id));
    voices_.erase(id);
    return sounds_.erase(id) != 0;
}

}  // namespace media
