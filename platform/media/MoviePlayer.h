#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "foundation/TimerHandle.h"
#include "media/PlayerSound.h"
#include "media/VideoDecoder.h"
#include "ui/ImageView.h"
#include "ui/View.h"

namespace net {
class HttpClient;
class HttpTask;
}

namespace media {

// The embedded movie player: plays a video file in its view (the current frame aspect-fit on
// black) on the main run loop's clock, its sound through the AudioOutput. An http(s) address is downloaded first into
// Library/Caches/Video (one file per address, named by the SHA-1 of the address, used again by
// later players); a file:// address or a path is read in place.
//
// At the end of a playback, and when the file cannot be fetched or read, it posts
// kPlaybackDidFinishNotification (sender: the player; user info {kFinishReasonKey: reason}) on the
// default centre. stop() ends a playback without that notification. Main thread only.
class MoviePlayer : public std::enable_shared_from_this<MoviePlayer> {
public:
    static constexpr const char* kPlaybackDidFinishNotification = "MPMoviePlayerPlaybackDidFinishNotification";
    static constexpr const char* kFinishReasonKey = "MPMoviePlayerPlaybackDidFinishReasonUserInfoKey";
    enum FinishReason : int32_t { kFinishReasonPlaybackEnded = 0, kFinishReasonPlaybackError = 1 };
    enum class PlaybackState { Stopped, Playing, Paused };
    enum class ControlStyle { None, Embedded, Fullscreen };
    // The most one downloaded video may hold.
    static constexpr uint64_t kMaxDownloadBytes = uint64_t{128} << 20;

    // A player without content, its view of zero size.
    static std::shared_ptr<MoviePlayer> create();
    MoviePlayer();
    ~MoviePlayer();

    const std::shared_ptr<ui::View>& view() const { return view_; }
    const std::shared_ptr<ui::ImageView>& frameView() const { return frameView_; }

    const std::string& contentURL() const { return contentURL_; }
    // Stops any playback and takes the new address (nothing is fetched until play()).
    void setContentURL(const std::string& url);
    ControlStyle controlStyle() const { return controlStyle_; }
    void setControlStyle(ControlStyle style) { controlStyle_ = style; }
    ui::ContentMode scalingMode() const { return frameView_->contentMode(); }
    void setScalingMode(ui::ContentMode mode) { frameView_->setContentMode(mode); }

    // Starts (or resumes) the playback; an address still downloading plays once it is here.
    void play();
    void pause();
    // Ends the playback and goes back to the start; the view goes black.
    void stop();
    PlaybackState playbackState() const { return state_; }
    // Playing and still waiting for the download.
    bool isLoading() const { return loading_; }
    double currentPlaybackTime() const { return currentTime_; }
    // The file's duration once it has been opened, else 0.
    double duration() const { return decoder_.isOpen() ? decoder_.duration() : 0; }
    // The frame shown, or nullptr.
    ui::ImagePtr currentFrame() const { return frameView_->image(); }

    static std::filesystem::path cacheFolder();
    // One HTTP client for every video download (the movie player's and the player items').
    static std::shared_ptr<net::HttpClient> videoDownloader();
    // Where an http(s) address is kept once downloaded; a local address gives its own path.
    static std::filesystem::path pathForURL(const std::string& url);

private:
    void startPlaying();
    void tick();
    void fail();
    void finish(FinishReason reason);
    void fetch();

    std::shared_ptr<ui::View> view_;
    std::shared_ptr<ui::ImageView> frameView_;
    std::string contentURL_;
    ControlStyle controlStyle_ = ControlStyle::Embedded;
    PlaybackState state_ = PlaybackState::Stopped;
    bool loading_ = false;
    double currentTime_ = 0;
    VideoDecoder decoder_;
    std::filesystem::path openedPath_;
    fnd::TimerHandle timer_;
    // The download's client lives while the player does (its requests end with it).
    std::shared_ptr<net::HttpClient> client_;
    std::shared_ptr<net::HttpTask> download_;
    uint64_t generation_ = 0;
    std::unique_ptr<PlayerSound> sound_;
};

}  // namespace media
