#include "Message/QAVSoundPlayManager.h"

#include <chrono>
#include <filesystem>

#include "Category/SafeAccess.h"
#include "foundation/BindWeak.h"
#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/ProcessSingleton.h"
#include "foundation/RunLoop.h"
#include "foundation/Sandbox.h"

namespace zarv {

namespace {

std::string lastPathComponent(const std::string& url) {
    std::string path = url;
    if (auto cut = path.find_first_of("?#"); cut != std::string::npos) path.resize(cut);
    while (!path.empty() && path.back() == '/') path.pop_back();
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::shared_ptr<QAVSoundPlayManager> QAVSoundPlayManager::sharedInstance() {
    return fnd::ProcessSingleton<QAVSoundPlayManager>::get();
}

QAVSoundPlayManager::QAVSoundPlayManager() {
    // The manager lives as long as the process state, so the observers may reach it by pointer.
    auto& center = fnd::NotificationCenter::defaultCenter();
    observers_.push_back(center.addObserver(
        kClickSoundMessageButton, [this](const fnd::Notification& n) { ClickQAVSoundMessageBtn(n); }));
    observers_.push_back(center.addObserver(
        kMoviePlayerPlaybackDidFinish, [this](const fnd::Notification& n) { LY_MPMoviePlayerPlaybackDidFinishNotification(n); }));
    observers_.push_back(
        center.addObserver(kProximityStateDidChange, [this](const fnd::Notification& n) { sensorStateChange(n); }));
}

std::optional<std::string> QAVSoundPlayManager::SoundCacheWithPath(const std::string& url) {
    if (url.empty()) return std::string();
    const auto folder = fnd::Sandbox::caches() / "SoundCache";
    fnd::Files::ensureDirectory(folder);
    auto file = fnd::Files::safeJoinName(folder, lastPathComponent(url));
    if (!file) return std::nullopt;
    std::error_code ec;
    if (std::filesystem::is_regular_file(*file, ec)) return file->string();
    return std::nullopt;
}

void QAVSoundPlayManager::setIsPlaying(bool playing) {
    isPlaying_ = playing;
    proximityMonitoring_ = playing;
    if (!playing) earpiece_ = false;
}

void QAVSoundPlayManager::active_NO() { audioSessionActive_ = false; }

void QAVSoundPlayManager::postPlayOver() { fnd::NotificationCenter::defaultCenter().post(kSoundPlayOver); }

void QAVSoundPlayManager::ClickQAVSoundMessageBtn(const fnd::Notification& notification) {
    const std::string url = stringValueForKey(notification.userInfo, "soundUrl");
    const bool isLocal = intValueForKey(notification.userInfo, "isLocal") != 0;
    if (isPlaying_) {
        fileIsPlaying_ = false;
        setIsPlaying(false);
        const bool same = (path_ && *path_ == url) || (path_ && path_ == SoundCacheWithPath(url));
        if (same || url == kStop) {
            active_NO();
            postPlayOver();
            return;
        }
        start(url, isLocal);
        return;
    }
    if (url == kStop) {
        active_NO();
        return;
    }
    start(url, isLocal);
}

void QAVSoundPlayManager::start(const std::string& url, bool isLocal) {
    audioSessionActive_ = true;
    earpiece_ = false;
    if (isLocal) {
        path_ = url;
        playFile(url);
        return;
    }
    path_ = SoundCacheWithPath(url);
    if (!path_) {
        started_.push_back("stream:" + url);
        setIsPlaying(true);
        return;
    }
    playFile(*path_);
}

void QAVSoundPlayManager::playFile(const std::string& file) {
    const auto bytes = fnd::Files::readFile(file);
    if (!bytes || bytes->empty()) {
        active_NO();
        fnd::Log::warn("播放失败");
        postPlayOver();
        return;
    }
    started_.push_back("file:" + file);
    fileIsPlaying_ = true;
    setIsPlaying(true);
}

void QAVSoundPlayManager::audioPlayerDidFinishPlaying(bool) {
    fileIsPlaying_ = false;
    setIsPlaying(false);
    active_NO();
    postPlayOver();
}

void QAVSoundPlayManager::LY_MPMoviePlayerPlaybackDidFinishNotification(const fnd::Notification& notification) {
    fnd::Log::info("MPMoviePlayerPlaybackDidFinishNotification : " + notification.userInfo.toJSON());
    setIsPlaying(false);
    postPlayOver();
    fnd::afterMain(std::chrono::milliseconds(500), fnd::bindWeak(this, &QAVSoundPlayManager::active_NO));
}

void QAVSoundPlayManager::sensorStateChange(const fnd::Notification& notification) {
    fnd::Log::debug("----------------------------------------->");
    if (!proximityMonitoring_) return;
    const bool near = notification.object.boolValue();
    fnd::Log::debug(near ? "Device is close to user" : "Device is not close to user");
    earpiece_ = near;
}

}  // namespace zarv
