/*
 * Plays short sounds by numeric identifier and longer audio through player objects, keeping both
 * in maps so that a repeat can skip loading. The one instance sits in the current environment and
 * is reached through alloc() or sharedZCAudioTool(). Names are checked, then turned into a bundle
 * path, then into an identifier or a prepared player; a refused or unknown name ends as identifier
 * 0 or as no player. The current sound, sound_, is handled apart from the maps: the init calls
 * replace it and play() plays it.
 */
#include "Widgets/ZCAudioTool.h"

#include "Core/AppEnvironment.h"
#include "foundation/BindWeak.h"
#include "foundation/Bundle.h"
#include "foundation/NotificationCenter.h"
#include "media/AudioPlayer.h"
#include "media/SystemSoundService.h"
#include "ui/Application.h"

namespace zarv {

namespace {

// A file name of its own: not empty, no folder, no way up.
bool isPlainName(const std::string& name) {
    // The ".." test matches anywhere, so "a..b" is refused as well as "../a", while "tone.caf"
    // passes. The NUL test matters because a std::string can hold one, where a C string would end
    // early.
    return !name.empty() && name.find('/') == std::string::npos && name.find("..") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// A folder inside the resources.
bool isPlainFolder(const std::string& folder) {
    // Unlike a name, a folder may have inner slashes: "a/b" passes, "/a" and "a/../b" do not.
    return !folder.empty() && folder.front() != '/' && folder.find("..") == std::string::npos &&
           folder.find('\0') == std::string::npos;
}

// The instance lives in the environment's holder so that it goes with the process state.
struct AudioToolHolder {
    std::shared_ptr<ZCAudioTool> tool;
};

// The player is asked for by class methods that views call (the trade keyboard's click) with no
// page at hand: the current environment holds it.
std::shared_ptr<ZCAudioTool>& instanceSlot() { return currentEnvironment().audioTool(); }

}  // namespace

// Defined here because AudioToolHolder is local to this file; the reference lets alloc() fill the
// slot in place.
std::shared_ptr<ZCAudioTool>& AppEnvironment::audioTool() { return store<AudioToolHolder>()->tool; }

ZCAudioTool::ZCAudioTool() = default;

ZCAudioTool::~ZCAudioTool() = default;

std::shared_ptr<ZCAudioTool> ZCAudioTool::alloc() {
    auto& slot = instanceSlot();
    // The instance has to be owned by a shared_ptr, since the init calls return
    // shared_from_this().
    if (!slot) slot = std::make_shared<ZCAudioTool>();
    return slot;
}

std::shared_ptr<ZCAudioTool> ZCAudioTool::sharedZCAudioTool() {
    // An instance that alloc() made earlier is returned as it stands, without init(), so it
    // observes memory warnings only if init() has been called on it.
    if (auto& slot = instanceSlot()) return slot;
    return alloc()->init();
}

std::shared_ptr<ZCAudioTool> ZCAudioTool::init() {
    // The token doubles as the "already observing" flag; without this test each further call would
    // register again.
    if (!memoryWarning_.isActive())
        // The application's notice comes from the platform, on its own centre.
        memoryWarning_ = fnd::NotificationCenter::defaultCenter().addObserver(
            ui::Application::kDidReceiveMemoryWarningNotification,
            fnd::bindWeak(this, [](ZCAudioTool& self, const fnd::Notification&) { self.receiveMemoryWarning(); }));
    return shared_from_this();
}

void ZCAudioTool::disposeCurrentSound() {
    // The vibration is a fixed constant that was not created from a file, so there is nothing to
    // dispose of. Resetting to 0 afterwards keeps a second call from disposing of the same
    // identifier twice.
    if (sound_ != 0 && sound_ != kSystemSoundVibrate) media::SystemSoundService::shared()->disposeSystemSound(sound_);
    sound_ = 0;
}

std::shared_ptr<ZCAudioTool> ZCAudioTool::initSystemShake() {
    disposeCurrentSound();
    sound_ = kSystemSoundVibrate;
    return shared_from_this();
}

std::shared_ptr<ZCAudioTool> ZCAudioTool::initSystemSoundWithName(const std::string& name, const std::string& type) {
    auto sounds = media::SystemSoundService::shared();
    // Done before the names are checked, so a refused or unknown sound leaves sound_ at 0 and not
    // at the previous sound. It also keeps repeated calls, such as one per key press, from piling
    // up identifiers.
    disposeCurrentSound();
    if (isPlainName(name) && isPlainName(type)) {
        // For "Tock" and "caf" this looks up "UISounds/Tock" with type "caf".
        std::string path = fnd::Bundle::main().pathForResource(std::string(kSystemSoundFolder) + "/" + name, type);
        if (!path.empty()) sound_ = sounds->createSystemSoundID(path);
    }
    return shared_from_this();
}

void ZCAudioTool::play() { media::SystemSoundService::shared()->playSystemSound(sound_); }

std::string ZCAudioTool::resourcePath(const std::string& name, const std::string& subdirectory) {
    if (!isPlainName(name)) return {};
    // The type is empty because the name already carries its extension.
    if (subdirectory.empty()) return fnd::Bundle::main().pathForResource(name, "");
    if (!isPlainFolder(subdirectory)) return {};
    return fnd::Bundle::main().pathForResource(subdirectory + "/" + name, "");
}

uint32_t ZCAudioTool::createSound(const std::string& path) {
    // 0 means "no sound" throughout this class: it is skipped when disposing and counts as not
    // loaded in the caches.
    return path.empty() ? 0 : media::SystemSoundService::shared()->createSystemSoundID(path);
}

void ZCAudioTool::playSoundWithSoundName(const std::string& name) {
    // A stored 0 marks an earlier failed load and is treated like a missing entry, so the file is
    // looked up again.
    if (auto it = soundIds_.find(name); it != soundIds_.end() && it->second != 0)
        media::SystemSoundService::shared()->playSystemSound(it->second);
    else
        loadSoundWithSoundName(name);
}

// Plays the sound as well as caching it, which is why playSoundWithSoundName calls either the
// service or this, not both.
uint32_t ZCAudioTool::loadSoundWithSoundName(const std::string& name) {
    uint32_t id = createSound(resourcePath(name, {}));
    media::SystemSoundService::shared()->playSystemSound(id);
    soundIds_[name] = id;
    return id;
}

// The cache has two levels, folder then name, so files of the same name in two folders keep
// separate identifiers. Only a non-zero hit returns early; a new folder, a new name or a stored 0
// all go on to the load, which also plays.
void ZCAudioTool::playSoundWithDirectory(const std::string& name, const std::string& subdirectory) {
    auto dir = directorySoundIds_.find(subdirectory);
    if (dir == directorySoundIds_.end()) {
        directorySoundIds_[subdirectory] = {};
    } else if (auto it = dir->second.find(name); it != dir->second.end() && it->second != 0) {
        media::SystemSoundService::shared()->playSystemSound(it->second);
        return;
    }
    loadSoundWithDirectory(name, subdirectory);
}

uint32_t ZCAudioTool::loadSoundWithDirectory(const std::string& name, const std::string& subdirectory) {
    uint32_t id = createSound(resourcePath(name, subdirectory));
    directorySoundIds_[subdirectory][name] = id;
    media::SystemSoundService::shared()->playSystemSound(id);
    return id;
}

// Returns a player only if it could be prepared, so callers can store any non-null result.
std::shared_ptr<media::AudioPlayer> ZCAudioTool::preparedPlayer(const std::string& path) {
    if (path.empty()) return nullptr;
    auto player = std::make_shared<media::AudioPlayer>(path);
    return player->prepareToPlay() ? player : nullptr;
}

void ZCAudioTool::playAudioWithAudioName(const std::string& name) {
    if (name.empty()) return;
    std::shared_ptr<media::AudioPlayer> player;
    if (auto it = musics_.find(name); it != musics_.end()) player = it->second;
    if (!player) {
        std::string path = resourcePath(name, {});
        if (path.empty()) return;
        player = preparedPlayer(path);
        // Only prepared players are stored, so musics_ holds no null pointer; pausing and stopping
        // rely on that when they dereference the entry. A failed file leaves no entry and is tried
        // again on the next call.
        if (player) musics_[name] = player;
    }
    // A paused player is still in the map, so this calls play() on that same object; a call while
    // it is playing does nothing.
    if (player && !player->isPlaying()) player->play();
}

void ZCAudioTool::pauseWithAudioName(const std::string& name) {
    if (auto it = musics_.find(name); it != musics_.end() && it->second->isPlaying()) it->second->pause();
}

void ZCAudioTool::stopWithAudioName(const std::string& name) {
    if (auto it = musics_.find(name); it != musics_.end()) {
        it->second->stop();
        // Pausing keeps the entry but stopping drops it, so the next play builds a new player from
        // the file.
        musics_.erase(it);
    }
}

void ZCAudioTool::playAudioWithDirectory(const std::string& name, const std::string& subdirectory) {
    if (name.empty() || subdirectory.empty()) return;
    auto player = directoryMusic(name, subdirectory);
    if (!player) {
        std::string path = resourcePath(name, subdirectory);
        if (path.empty()) return;
        player = preparedPlayer(path);
        if (player) directoryMusics_[subdirectory] = {{name, player}};
    }
    if (player && !player->isPlaying()) player->play();
}

void ZCAudioTool::pauseAudioWithDirectory(const std::string& name, const std::string& subdirectory) {
    if (auto player = directoryMusic(name, subdirectory); player && player->isPlaying()) player->pause();
}

void ZCAudioTool::stopAudioWithDirectory(const std::string& name, const std::string& subdirectory) {
    // Searches by hand instead of through directoryMusic() because erasing needs the iterators,
    // and find() adds no empty folder entry for an unknown name.
    auto dir = directoryMusics_.find(subdirectory);
    if (dir == directoryMusics_.end()) return;
    if (auto it = dir->second.find(name); it != dir->second.end()) {
        it->second->stop();
        dir->second.erase(it);
    }
}

void ZCAudioTool::receiveMemoryWarning() {
    // The maps hold bare numbers, so each identifier must be disposed of before clear() forgets
    // it. Players need no such step: dropping the shared_ptr is enough, and one held elsewhere
    // lives on.
    auto sounds = media::SystemSoundService::shared();
    for (auto& [name, id] : soundIds_)
        if (id != 0) sounds->disposeSystemSound(id);
    for (auto& [dir, ids] : directorySoundIds_)
        for (auto& [name, id] : ids)
            if (id != 0) sounds->disposeSystemSound(id);
    soundIds_.clear();
    directorySoundIds_.clear();
    musics_.clear();
    directoryMusics_.clear();
}

std::shared_ptr<media::AudioPlayer> ZCAudioTool::music(const std::string& name) const {
    auto it = musics_.find(name);
    return it == musics_.end() ? nullptr : it->second;
}

std::shared_ptr<media::AudioPlayer> ZCAudioTool::directoryMusic(const std::string& name, const std::string& subdirectory) const {
    // find() is used because operator[] would insert an entry and is not available on a const map.
    auto dir = directoryMusics_.find(subdirectory);
    if (dir == directoryMusics_.end()) return nullptr;
    auto it = dir->second.find(name);
    return it == dir->second.end() ? nullptr : it->second;
}

}  // namespace zarv
