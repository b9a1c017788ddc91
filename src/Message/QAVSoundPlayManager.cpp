/*
 * Plays one voice note at a time, driven by notifications. A click stops whatever plays, then
 * either ends there or goes to start, which picks the source: a local file, a cached copy, or a
 * stream while SoundCacheWithPath has a copy fetched. The file player reports its end through a
 * handler, the stream through the movie notification. isPlaying_ and path_ are the state that the
 * next click is judged by, so they must be kept right on each way in and out.
 */
#include "Message/QAVSoundPlayManager.h"

#include <chrono>
#include <filesystem>
#include <regex>

#include "Category/SafeAccess.h"
#include "Core/AppEnvironment.h"
#include "foundation/BindWeak.h"
#include "foundation/Device.h"
#include "foundation/Digest.h"
#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"
#include "foundation/Sandbox.h"
#include "foundation/Timer.h"
#include "media/AudioDataPlayer.h"
#include "media/AudioSession.h"
#include "media/AudioStreamPlayer.h"
#include "net/HttpClient.h"

namespace zarv {

namespace {

using Category = media::AudioSession::Category;

std::filesystem::path cacheFolder() { return fnd::Sandbox::caches() / "SoundCache"; }

// The scheme is compared without regard to case, and something must follow it: a bare scheme is
// refused by the size check.
bool qavSoundPlayManagerIsWebAddress(const std::string& url) {
    auto starts = [&](const char* scheme) {
        const std::string s(scheme);
        if (url.size() <= s.size()) return false;
        for (size_t i = 0; i < s.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != s[i]) return false;
        return true;
    };
    return starts("http://") || starts("https://");
}

// The extension of the address's last path component, when it is 1 to 5 letters or digits.
std::string extensionOf(const std::string& url) {
    // The query and fragment go first, so that a dot or slash inside them is not taken for part of
    // the name: "notes/b.amr?t=1.5" gives "amr". The result ends up in a file name, hence the
    // narrow pattern; "b." gives nothing.
    std::string path = url;
    if (auto cut = path.find_first_of("?#"); cut != std::string::npos) path.resize(cut);
    const auto slash = path.rfind('/');
    const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto dot = last.rfind('.');
    if (dot == std::string::npos) return {};
    const std::string ext = last.substr(dot + 1);
    static const std::regex kPlain("[A-Za-z0-9]{1,5}");
    return std::regex_match(ext, kPlain) ? ext : std::string();
}

std::shared_ptr<media::AudioSession> session() { return media::AudioSession::sharedInstance(); }

}  // namespace

std::shared_ptr<QAVSoundPlayManager> AppEnvironment::voicePlayer() { return storeMember<QAVSoundPlayManager>(); }

QAVSoundPlayManager::QAVSoundPlayManager(std::weak_ptr<AppEnvironment> owner) : Environmental(std::move(owner)) {
    // The observers' tokens are the manager's own, so they may reach it by pointer.
    auto& center = env().notifications();
    observers_.push_back(center.addObserver(
        kClickSoundMessageButton, [this](const fnd::Notification& n) { ClickQAVSoundMessageBtn(n); }));
    observers_.push_back(center.addObserver(
        kMoviePlayerPlaybackDidFinish, [this](const fnd::Notification& n) { LY_MPMoviePlayerPlaybackDidFinishNotification(n); }));
    observers_.push_back(
        center.addObserver(kProximityStateDidChange, [this](const fnd::Notification& n) { sensorStateChange(n); }));
}

QAVSoundPlayManager::~QAVSoundPlayManager() = default;

std::string QAVSoundPlayManager::cacheFileForURL(const std::string& url) {
    // The hash covers the query too, so addresses that differ only there get separate files, and
    // it holds no character that could act as a path separator.
    std::string name = fnd::Digest::sha1Hex(url);
    if (const std::string ext = extensionOf(url); !ext.empty()) name += "." + ext;
    return (cacheFolder() / name).string();
}

std::optional<std::string> QAVSoundPlayManager::SoundCacheWithPath(const std::string& url) {
    if (url.empty()) return std::string();
    if (!qavSoundPlayManagerIsWebAddress(url)) return std::nullopt;
    fnd::Files::ensureDirectory(cacheFolder());
    const std::string file = cacheFileForURL(url);
    std::error_code ec;
    // Presence alone counts as a hit, which holds because a download never leaves a partial file.
    // With the error code an unreadable path reads as absent instead of throwing.
    if (std::filesystem::is_regular_file(file, ec)) return file;
    download(url, file);
    return std::nullopt;
}

void QAVSoundPlayManager::download(const std::string& url, const std::string& file) {
    // A click can ask for the same address twice, once to compare and once in start; the set lets
    // only the first request through. The address leaves the set on success and on failure, so a
    // failed one can be tried again later.
    if (!downloading_.insert(url).second) return;
    if (!downloader_) {
        downloader_ = std::make_shared<net::HttpClient>("");
        downloader_->setMaxDownloadBytes(kMaxCachedBytes);
    }
    // Off the main thread; the file appears whole or not at all.
    downloader_->download(url, file, fnd::bindWeak(this, [url](QAVSoundPlayManager& self, const net::HttpResult& result) {
                              self.downloading_.erase(url);
                              if (!result.ok()) fnd::Log::warn("voice note download failed: " + url);
                          }));
}

bool QAVSoundPlayManager::earpiece() const { return session()->outputIsEarpiece(); }

void QAVSoundPlayManager::setIsPlaying(bool playing) {
    isPlaying_ = playing;
    fnd::Device::setProximityMonitoringEnabled(playing);
}

void QAVSoundPlayManager::active_NO() { session()->setActive(false, true); }

void QAVSoundPlayManager::postPlayOver() { env().notifications().post(kSoundPlayOver); }

void QAVSoundPlayManager::ClickQAVSoundMessageBtn(const fnd::Notification& notification) {
    const std::string url = stringValueForKey(notification.userInfo, "soundUrl");
    const bool isLocal = intValueForKey(notification.userInfo, "isLocal") != 0;
    if (isPlaying_) {
        if (player_Local_ && player_Local_->isPlaying()) player_Local_->stop();
        else if (player_Network_) player_Network_->stop();
        setIsPlaying(false);
        // path_ is the address itself for a local note and the cache file for a cached one, hence
        // two comparisons. The check of path_ matters in the second: two empty optionals compare
        // equal, so without it a click on another uncached note during a stream would count as the
        // same note.
        const bool same = (path_ && *path_ == url) || (path_ && path_ == SoundCacheWithPath(url));
        if (same || url == kStop) {
            active_NO();
            postPlayOver();
            return;
        }
        start(url, isLocal);
        return;
    }
    // With nothing playing there is no note to end, so the session is released without posting
    // "SoundPlayOver".
    if (url == kStop) {
        active_NO();
        return;
    }
    start(url, isLocal);
}

void QAVSoundPlayManager::start(const std::string& url, bool isLocal) {
    std::string error;
    if (!session()->setActive(true, false, &error)) fnd::Log::warn("audio session: " + error);
    // Set again on each start, because sensorStateChange may have left the category at
    // PlayAndRecord during the note before. A failed activation is only logged and the start goes
    // on.
    session()->setCategory(Category::Playback);
    if (isLocal) {
        path_ = url;
        playFile(url);
        return;
    }
    path_ = SoundCacheWithPath(url);
    // Three results are possible: a file is played; "" (from an empty address) falls through and
    // fails the web address check below; nothing means streaming for a web address and failure for
    // any other.
    if (path_ && !path_->empty()) {
        playFile(*path_);
        return;
    }
    if (!qavSoundPlayManagerIsWebAddress(url)) {
        // Nothing can be fetched from such an address.
        startFailed();
        return;
    }
    if (!player_Network_) player_Network_ = std::make_shared<media::AudioStreamPlayer>();
    player_Network_->setContentURL(url);
    player_Network_->setEmbeddedControls(true);
    player_Network_->setShouldAutoplay(true);
    player_Network_->prepareToPlay();
    player_Network_->play();
    started_.push_back("stream:" + url);
    setIsPlaying(true);
}

void QAVSoundPlayManager::playFile(const std::string& file) {
    auto bytes = fnd::Files::readFile(file);
    // An unreadable file becomes empty bytes, and play() below decides whether the note starts.
    // The finish handler holds the manager weakly, since the manager owns the player and a strong
    // reference would form a cycle.
    player_Local_ = std::make_shared<media::AudioDataPlayer>(bytes ? std::move(*bytes) : std::string());
    player_Local_->setFinishHandler(fnd::bindWeak(
        this, [](QAVSoundPlayManager& self, media::AudioDataPlayer&, bool ok) { self.audioPlayerDidFinishPlaying(ok); }));
    player_Local_->setEnableRate(true);
    player_Local_->prepareToPlay();
    if (!player_Local_->play()) {
        startFailed();
        return;
    }
    started_.push_back("file:" + file);
    setIsPlaying(true);
}

// isPlaying_ needs no reset here: ClickQAVSoundMessageBtn has cleared it before calling start, and
// it is set only after a player has been started.
void QAVSoundPlayManager::startFailed() {
    session()->setActive(false, true);
    fnd::Log::warn("播放失败");
    postPlayOver();
}

void QAVSoundPlayManager::audioPlayerDidFinishPlaying(bool) {
    // The flag and the session are settled before the post, so an observer that starts the next
    // note from "SoundPlayOver" finds the player idle and does not have its new session switched
    // off afterwards.
    setIsPlaying(false);
    active_NO();
    postPlayOver();
}

void QAVSoundPlayManager::LY_MPMoviePlayerPlaybackDidFinishNotification(const fnd::Notification& notification) {
    fnd::Log::info("MPMoviePlayerPlaybackDidFinishNotification : " + notification.userInfo.toJSON());
    setIsPlaying(false);
    postPlayOver();
    // The session is released half a second after the post, and the weak binding keeps the pending
    // call from holding the manager alive.
    fnd::afterMain(std::chrono::milliseconds(500), fnd::bindWeak(this, &QAVSoundPlayManager::active_NO));
}

void QAVSoundPlayManager::sensorStateChange(const fnd::Notification& notification) {
    fnd::Log::debug("----------------------------------------->");
    // While idle the category is left alone. During a note, PlayAndRecord sends the sound to the
    // earpiece by default and Playback sends it back to the speaker.
    if (!isPlaying_) return;
    if (notification.object.boolValue()) {
        fnd::Log::debug("Device is close to user");
        session()->setCategory(Category::PlayAndRecord);
    } else {
        fnd::Log::debug("Device is not close to user");
        session()->setCategory(Category::Playback);
    }
}

}  // namespace zarv
