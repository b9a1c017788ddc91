#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "foundation/TimerHandle.h"
#include "media/FramePump.h"
#include "media/MoviePlayerView.h"
#include "media/PlayerSound.h"
#include "ui/ImageView.h"
#include "ui/View.h"

namespace net {
class HttpClient;
class HttpTask;
struct HttpResult;
}

namespace media {

class GrowingBuffer;

// The embedded movie player: plays a video file in its view (the current frame aspect-fit on
// black, upright) on the main run loop's clock, its frames decoded on a worker (FramePump). An
// http(s) address is downloaded into Library/Caches/Video (one file per address,
// named by the SHA-1 of the address, used again by later players, kept only once whole) and plays
// from the bytes as they arrive: it starts once kKeepUpSeconds ahead have arrived (or all of a
// shorter rest), and waits again when the time reaches what has arrived, showing its spinner while
// it waits. Its sound plays through the AudioOutput with the picture, from the bytes as they arrive. A file:// address or
// a path is read in place.
//
// At the end of a playback, when the file cannot be fetched or read, when the download stops
// before its end, and when the person presses "完成", it posts kPlaybackDidFinishNotification
// (sender: the player; user info {kFinishReasonKey: reason}) on the default centre. stop() ends a
// playback without that notification. Main thread only.
class MoviePlayer : public std::enable_shared_from_this<MoviePlayer> {
public:
    static constexpr const char* kPlaybackDidFinishNotification = "MPMoviePlayerPlaybackDidFinishNotification";
    static constexpr const char* kFinishReasonKey = "MPMoviePlayerPlaybackDidFinishReasonUserInfoKey";
    enum FinishReason : int32_t { kFinishReasonPlaybackEnded = 0, kFinishReasonPlaybackError = 1, kFinishReasonUserExited = 2 };
    enum class PlaybackState { Stopped, Playing, Paused };
    using ControlStyle = MovieControlStyle;
    // The most one downloaded video may hold.
    static constexpr uint64_t kMaxDownloadBytes = uint64_t{128} << 20;
    // Seconds that must have arrived ahead of the time before playing starts or goes on.
    static constexpr double kKeepUpSeconds = 2.0;
    // How often the time moves while playing.
    static constexpr double kTickSeconds = 1.0 / 30;
    // The controls hide this long after playing starts or the picture is tapped.
    static constexpr double kControlsSeconds = 5.0;

    // A player without content, its view of zero size.
    static std::shared_ptr<MoviePlayer> create();
    MoviePlayer();
    ~MoviePlayer();

    std::shared_ptr<ui::View> view() const { return view_; }
    const std::shared_ptr<MoviePlayerView>& playerView() const { return view_; }
    const std::shared_ptr<ui::ImageView>& frameView() const { return view_->frameView(); }

    const std::string& contentURL() const { return contentURL_; }
    // Stops any playback and takes the new address (nothing is fetched until prepared or played).
    void setContentURL(const std::string& url);
    ControlStyle controlStyle() const { return view_->controlStyle(); }
    void setControlStyle(ControlStyle style) { view_->setControlStyle(style); }
    ui::ContentMode scalingMode() const { return frameView()->contentMode(); }
    void setScalingMode(ui::ContentMode mode) { frameView()->setContentMode(mode); }

    // Starts fetching and opening the address without playing.
    void prepareToPlay();
    // Starts (or resumes) the playback; it waits while too little has arrived.
    void play();
    void pause();
    // Ends the playback and goes back to the start; the view goes black.
    void stop();
    PlaybackState playbackState() const { return state_; }
    // Playing, and waiting for the file to open or for bytes.
    bool isLoading() const { return state_ == PlaybackState::Playing && waiting_; }
    double currentPlaybackTime() const { return time_; }
    // The file's duration once it has been opened, else 0.
    double duration() const { return info_ ? info_->duration : 0; }
    // Seconds from the start that have arrived.
    double playableDuration() const;
    // Every byte is here.
    bool isComplete() const;
    // The frame shown, or nullptr; and its time in the stream (-1 before one).
    ui::ImagePtr currentFrame() const { return frameView()->image(); }
    double currentFrameTime() const { return frameTime_; }

    static std::filesystem::path cacheFolder();
    // One HTTP client for every video download (the movie player's and the player items'), kept
    // for the process.
    static std::shared_ptr<net::HttpClient> videoDownloader();
    // The first part of a video that a download asks for on its own: its index and first frame,
    // as a clip of the feed is stored (the rest of the first part would take the processor from
    // the decoding of that frame).
    static constexpr uint64_t kFirstPartBytes = 64 * 1024;
    // Downloads an http(s) address into `path` with videoDownloader(), its bytes going into `bytes`
    // as they arrive (off the main thread), in two parts where the server answers ranges (see
    // HttpClient::downloadWithData): the first kFirstPartBytes, then the rest, so that the
    // connection of a video left after its first frame serves the next one. What comes after the
    // first bytes (after the first part) waits until the buffer's reader lets it come
    // (GrowingBuffer::setWriterHold): a decoder of the first frame does not share the processor
    // with the rest of the download.
    static std::shared_ptr<net::HttpTask> downloadInto(const std::string& url, const std::filesystem::path& path,
                                                       const std::shared_ptr<GrowingBuffer>& bytes,
                                                       std::function<void(const net::HttpResult&)> completion);
    // Where an http(s) address is kept once downloaded; a local address gives its own path.
    static std::filesystem::path pathForURL(const std::string& url);

private:
    void load();
    void opened(const FramePump::Info* info, const std::string& error);
    void downloadEnded(const net::HttpResult& result);
    void tick();
    void schedule();
    void showFrame();
    // Starts the sound where the picture is, or stops it, as the state and the bytes allow.
    void updateSound();
    void refreshControls();
    void seekTo(double fraction);
    void keepControlsFor(double seconds);
    bool enoughArrived() const;
    void resumeIfReady();
    void finish(FinishReason reason);

    std::shared_ptr<MoviePlayerView> view_;
    std::string contentURL_;
    PlaybackState state_ = PlaybackState::Stopped;
    bool waiting_ = false;
    double time_ = 0;
    fnd::TimePoint lastTick_{};
    double frameTime_ = -1;
    uint64_t shownNumber_ = 0;
    std::optional<FramePump::Info> info_;
    std::shared_ptr<FramePump> pump_;
    std::shared_ptr<GrowingBuffer> bytes_;  // of a download
    uint64_t fileLength_ = 0;               // of a file read in place
    bool openFailed_ = false;
    fnd::TimerHandle timer_;
    fnd::TimerHandle controlsTimer_;
    // The download's client lives while the player does (its requests end with it).
    std::shared_ptr<net::HttpClient> client_;
    std::shared_ptr<net::HttpTask> download_;
    uint64_t generation_ = 0;
    std::unique_ptr<PlayerSound> sound_;
    bool soundStarted_ = false;
};

}  // namespace media
