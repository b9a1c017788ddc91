#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Notification.h"
#include "foundation/ObserverToken.h"

namespace zarv {

// The one player of voice notes. Voice buttons post "ClickSoundMessageButton" (user info
// `soundUrl`: a remote address, a local file path or "stop"; `isLocal`: not 0 for a local file);
// the player answers "SoundPlayOver" when a note ends or is stopped. The audio output itself is a
// stand-in: the player keeps what it plays (a file or a stream) and a test ends a note with
// audioPlayerDidFinishPlaying or the movie player's finish notification.
class QAVSoundPlayManager : public std::enable_shared_from_this<QAVSoundPlayManager> {
public:
    static constexpr const char* kClickSoundMessageButton = "ClickSoundMessageButton";
    static constexpr const char* kSoundPlayOver = "SoundPlayOver";
    static constexpr const char* kMoviePlayerPlaybackDidFinish = "MPMoviePlayerPlaybackDidFinishNotification";
    // Object: the device's proximity state (true when something is near the sensor).
    static constexpr const char* kProximityStateDidChange = "UIDeviceProximityStateDidChangeNotification";
    static constexpr const char* kStop = "stop";

    // Made on first use (its observers are installed then); dropped with the process state.
    static std::shared_ptr<QAVSoundPlayManager> sharedInstance();
    QAVSoundPlayManager();

    // The cached copy of a remote note (Library/Caches/SoundCache/<last path component>) when it
    // is there; nothing otherwise; "" for an empty address.
    static std::optional<std::string> SoundCacheWithPath(const std::string& url);

    bool isPlaying() const { return isPlaying_; }
    // Also switches the proximity sensor on or off.
    void setIsPlaying(bool playing);
    bool proximityMonitoringEnabled() const { return proximityMonitoring_; }
    // The note playing or last played: a file path, or nothing for a streamed note.
    const std::optional<std::string>& path() const { return path_; }
    // True while the sound goes to the earpiece (the phone is at the ear during playback).
    bool earpiece() const { return earpiece_; }
    bool audioSessionActive() const { return audioSessionActive_; }
    // Every start, in order: "file:<path>" or "stream:<address>".
    const std::vector<std::string>& started() const { return started_; }

    void ClickQAVSoundMessageBtn(const fnd::Notification& notification);
    // The file player's end (either outcome).
    void audioPlayerDidFinishPlaying(bool successfully);
    void LY_MPMoviePlayerPlaybackDidFinishNotification(const fnd::Notification& notification);
    void sensorStateChange(const fnd::Notification& notification);
    void active_NO();

private:
    void start(const std::string& url, bool isLocal);
    void playFile(const std::string& file);
    void postPlayOver();

    bool isPlaying_ = false;
    bool proximityMonitoring_ = false;
    bool earpiece_ = false;
    bool audioSessionActive_ = false;
    bool fileIsPlaying_ = false;
    std::optional<std::string> path_ = std::string();
    std::vector<std::string> started_;
    std::vector<fnd::ObserverToken> observers_;
};

}  // namespace zarv
