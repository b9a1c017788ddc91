#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Core/AppEnvironment.h"
#include "foundation/Notification.h"
#include "foundation/ObserverToken.h"

namespace media {
class AudioDataPlayer;
class AudioStreamPlayer;
}  // namespace media
namespace net {
class HttpClient;
}

namespace zarv {

// The one player of voice notes. Voice buttons post "ClickSoundMessageButton" (user info
// `soundUrl`: a remote address, a local file path or "stop"; `isLocal`: not 0 for a local file);
// the player answers "SoundPlayOver" when a note ends, is stopped by a second tap, or cannot
// start. A tap on another note while one plays switches to it without that answer.
//
// A local note and a cached remote note play from their bytes; a remote note that is not cached
// streams while a copy is downloaded into Library/Caches/SoundCache for the next time (http and
// https only; one download per address at a time; 10 MiB at most; the file is named by the
// SHA-1 of the whole address, plus the address's extension when it is 1 to 5 letters or digits).
// The end of any movie playback in the app ends the note too. While a note plays the proximity
// sensor is on, and holding the phone to the ear moves the sound to the earpiece.
class QAVSoundPlayManager : public Environmental, public std::enable_shared_from_this<QAVSoundPlayManager> {
public:
    static constexpr const char* kClickSoundMessageButton = "ClickSoundMessageButton";
    static constexpr const char* kSoundPlayOver = "SoundPlayOver";
    static constexpr const char* kMoviePlayerPlaybackDidFinish = "MPMoviePlayerPlaybackDidFinishNotification";
    // Object: the device's proximity state (true when something is near the sensor).
    static constexpr const char* kProximityStateDidChange = "UIDeviceProximityStateDidChangeNotification";
    static constexpr const char* kStop = "stop";
    static constexpr uint64_t kMaxCachedBytes = uint64_t{10} << 20;

    // The environment's (AppEnvironment::voicePlayer()), made on first use: it observes its
    // environment's notification centre from then on.
    explicit QAVSoundPlayManager(std::weak_ptr<AppEnvironment> owner);
    ~QAVSoundPlayManager();

    // The cache file of a remote address when it is there; nothing otherwise (a download is
    // started unless one is under way or the address is not http or https); "" for "".
    std::optional<std::string> SoundCacheWithPath(const std::string& url);
    // Where the cached copy of an address is kept (whether or not it is there yet).
    static std::string cacheFileForURL(const std::string& url);

    bool isPlaying() const { return isPlaying_; }
    // Also switches the proximity sensor on or off.
    void setIsPlaying(bool playing);
    // The note playing or last played: a file path, or nothing for a streamed note.
    const std::optional<std::string>& path() const { return path_; }
    // True while the sound goes to the earpiece.
    bool earpiece() const;
    // Every start, in order: "file:<path>" or "stream:<address>".
    const std::vector<std::string>& started() const { return started_; }
    const std::shared_ptr<media::AudioStreamPlayer>& player_Network() const { return player_Network_; }
    // Addresses being downloaded into the cache.
    const std::set<std::string>& downloading() const { return downloading_; }

    void ClickQAVSoundMessageBtn(const fnd::Notification& notification);
    // The file player's end (either outcome).
    void audioPlayerDidFinishPlaying(bool successfully);
    void LY_MPMoviePlayerPlaybackDidFinishNotification(const fnd::Notification& notification);
    void sensorStateChange(const fnd::Notification& notification);
    void active_NO();

private:
    void start(const std::string& url, bool isLocal);
    void playFile(const std::string& file);
    void startFailed();
    void postPlayOver();
    void download(const std::string& url, const std::string& file);

    bool isPlaying_ = false;
    std::optional<std::string> path_ = std::string();
    std::vector<std::string> started_;
    std::shared_ptr<media::AudioDataPlayer> player_Local_;
    std::shared_ptr<media::AudioStreamPlayer> player_Network_;
    std::shared_ptr<net::HttpClient> downloader_;
    std::set<std::string> downloading_;
    std::vector<fnd::ObserverToken> observers_;
};

}  // namespace zarv
