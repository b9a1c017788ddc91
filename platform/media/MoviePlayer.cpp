/*
 * Plays one movie at a time from a file on disk, or from a web address while its bytes still
 * download. load() starts the transfer and a FramePump over the same GrowingBuffer, or a pump on
 * the file alone; news comes back through opened(), downloadEnded() and the arrival handlers. A
 * repeating timer runs tick(), which moves time_ on by the clock, shows the frame for it, starts
 * or silences the sound and notices the end. state_ tells what was asked for, waiting_ that time
 * stands still for lack of bytes. A movie that ends, fails or is left goes through finish(), which
 * resets everything and then notifies.
 */
#include "media/MoviePlayer.h"

#include <algorithm>
#include <chrono>

#include "foundation/BindWeak.h"
#include "foundation/Digest.h"
#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/PercentEncoding.h"
#include "foundation/ProcessSingleton.h"
#include "foundation/RunLoop.h"
#include "foundation/Sandbox.h"
#include "media/GrowingBuffer.h"
#include "net/HttpClient.h"

namespace media {

namespace {

bool moviePlayerIsWeb(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

// The path of a local address: "file:///a/b.mp4", "file:/a/b.mp4" or "/a/b.mp4".
std::optional<std::filesystem::path> localPath(const std::string& url) {
    std::string rest;
    if (url.rfind("file://", 0) == 0) rest = url.substr(7);
    else if (url.rfind("file:", 0) == 0) rest = url.substr(5);
    else if (!url.empty() && url[0] == '/') rest = url;
    else return std::nullopt;
    if (rest.rfind("localhost/", 0) == 0) rest = rest.substr(9);
    // System calls end a path at its first NUL, so one inside would name another file.
    if (rest.empty() || rest[0] != '/' || rest.find('\0') != std::string::npos) return std::nullopt;
    return std::filesystem::path(rest);
}

fnd::Duration seconds(double s) { return std::chrono::duration_cast<fnd::Duration>(std::chrono::duration<double>(s)); }

}  // namespace

namespace {

// The client of the video downloads: one for the process, so that its transfer thread (and the
// memory it was given) is there when the next video is asked for.
struct VideoDownloadClient : net::HttpClient {
    VideoDownloadClient() : net::HttpClient("") { setMaxDownloadBytes(MoviePlayer::kMaxDownloadBytes); }
};

}  // namespace

std::shared_ptr<net::HttpClient> MoviePlayer::videoDownloader() { return fnd::ProcessSingleton<VideoDownloadClient>::get(); }

std::shared_ptr<net::HttpTask> MoviePlayer::downloadInto(const std::string& url, const std::filesystem::path& path,
                                                         const std::shared_ptr<GrowingBuffer>& bytes,
                                                         std::function<void(const net::HttpResult&)> completion) {
    auto gate = std::make_shared<net::DataGate>();
    bytes->setWriterHold([gate](bool hold) {
        if (hold) gate->close();
        else gate->open();
    });
    return videoDownloader()->downloadWithData(
        url, path,
        [bytes](std::string_view piece, std::optional<uint64_t> expected) {
            // The length is set before the piece goes in, so whoever looks at the buffer after the
            // append already finds the total that playableDuration() divides by.
            bytes->setExpectedLength(expected);
            bytes->append(piece);
        },
        std::move(completion), 0, net::HttpClient::DataThread::Transfer, std::move(gate), kFirstPartBytes);
}

std::shared_ptr<MoviePlayer> MoviePlayer::create() {
    auto player = std::make_shared<MoviePlayer>();
    auto& view = *player->view_;
    // The handlers are bound here and not in the constructor: a weak reference to the player
    // exists only once a shared_ptr owns it. A strong one would keep the player alive through the
    // view it owns.
    view.setPlayPauseHandler(fnd::bindWeak(player.get(), [](MoviePlayer& self) {
        if (self.state_ == PlaybackState::Playing) self.pause();
        else self.play();
    }));
    view.setSeekHandler(fnd::bindWeak(player.get(), &MoviePlayer::seekTo));
    view.setDoneHandler(fnd::bindWeak(player.get(), [](MoviePlayer& self) { self.finish(kFinishReasonUserExited); }));
    view.setControlsToggledHandler(fnd::bindWeak(player.get(), [](MoviePlayer& self, bool shown) {
        if (shown) self.keepControlsFor(kControlsSeconds);
    }));
    return player;
}

MoviePlayer::MoviePlayer() : view_(MoviePlayerView::create()) { view_->setControlStyle(ControlStyle::Embedded); }

MoviePlayer::~MoviePlayer() {
    // The client is shared by the process and outlives the player, so the transfer has to be ended
    // here.
    if (download_) download_->cancel();
}

std::filesystem::path MoviePlayer::cacheFolder() { return fnd::Sandbox::caches() / "Video"; }

// One address gives one file name, so a later player finds what an earlier one downloaded; the
// digest also makes a valid name of an address with slashes or of great length.
std::filesystem::path MoviePlayer::pathForURL(const std::string& url) {
    if (auto local = localPath(url)) return *local;
    return cacheFolder() / fnd::Digest::sha1Hex(url);
}

void MoviePlayer::setContentURL(const std::string& url) {
    stop();
    contentURL_ = url;
}

void MoviePlayer::prepareToPlay() {
    if (!contentURL_.empty()) load();
}

void MoviePlayer::load() {
    // The pump is also the mark of a loaded movie: play() after prepareToPlay() keeps what is
    // under way, and nothing loads again until stop() drops it.
    if (pump_) return;
    // The weak binding covers a player that is gone; this number covers one that lives on with
    // another movie. stop() raises it, so callbacks of an earlier load do nothing.
    const uint64_t generation = generation_;
    auto opened = fnd::bindWeak(this, [generation](MoviePlayer& self, const FramePump::Info* info, const std::string& error) {
        if (generation == self.generation_) self.opened(info, error);
    });
    const auto path = pathForURL(contentURL_);
    std::error_code ec;
    // A web movie whose file is already in the cache takes the other branch and plays like a local
    // one.
    if (moviePlayerIsWeb(contentURL_) && !std::filesystem::is_regular_file(path, ec)) {
        fnd::Files::ensureDirectory(cacheFolder());
        if (!client_) client_ = videoDownloader();
        bytes_ = std::make_shared<GrowingBuffer>(kMaxDownloadBytes);
        bytes_->setArrivalHandler(fnd::bindWeak(this, [generation](MoviePlayer& self) {
            if (generation != self.generation_) return;
            self.resumeIfReady();
            self.refreshControls();
        }));
        // The request goes out first (see AVPlayerItem); the bytes go straight to the buffer the
        // worker reads, off the main thread, and the first of them start it.
        download_ = downloadInto(contentURL_, path, bytes_, fnd::bindWeak(this, [generation](MoviePlayer& self, const net::HttpResult& result) {
                                     if (generation == self.generation_) self.downloadEnded(result);
                                 }));
        pump_ = FramePump::open(bytes_, std::move(opened));
    } else {
        fileLength_ = std::filesystem::file_size(path, ec);
        // On an error file_size returns the largest value of its type, which must not pass for a
        // length.
        if (ec) fileLength_ = 0;
        pump_ = FramePump::open(path, std::move(opened));
    }
    // Frames are also shown as they arrive, so a movie that is prepared but not playing gets its
    // first picture without a tick.
    pump_->setArrivalHandler(fnd::bindWeak(this, &MoviePlayer::showFrame));
}

void MoviePlayer::opened(const FramePump::Info* info, const std::string& error) {
    if (!info) {
        fnd::Log::warn("movie cannot be played: " + error);
        // A player that is only prepared keeps the failure for the next play(), which then reports
        // it at once; one that is playing reports it below.
        openFailed_ = true;
        if (download_) download_->cancel();
        if (state_ == PlaybackState::Playing) finish(kFinishReasonPlaybackError);
        return;
    }
    info_ = *info;
    resumeIfReady();
    refreshControls();
}

void MoviePlayer::resumeIfReady() {
    // The time starts from now, not from the tick that notices.
    if (state_ != PlaybackState::Playing || !waiting_ || !enoughArrived()) return;
    waiting_ = false;
    lastTick_ = fnd::RunLoop::main().now();
    keepControlsFor(kControlsSeconds);
}

void MoviePlayer::downloadEnded(const net::HttpResult& result) {
    // Dropped first, so that the stop() inside finish() does not cancel a transfer that has
    // already ended.
    download_.reset();
    if (!result.ok()) {
        // What arrived is not played as if it were the whole movie.
        fnd::Log::warn("movie download failed: " + (result.error ? result.error->description : std::string()));
        bytes_->fail();
        openFailed_ = true;
        if (state_ == PlaybackState::Playing) finish(kFinishReasonPlaybackError);
        return;
    }
    // This comes before resumeIfReady(): a complete buffer counts as enough even when the server
    // never told its length.
    bytes_->finish();
    resumeIfReady();
    if (openFailed_) {
        // Bytes that hold no movie are not kept for the next player.
        std::error_code ec;
        std::filesystem::remove(pathForURL(contentURL_), ec);
    }
    refreshControls();
}

// Without a buffer the movie is a file, all of it there as soon as a pump reads it.
bool MoviePlayer::isComplete() const { return bytes_ ? bytes_->isComplete() : pump_ != nullptr; }

double MoviePlayer::playableDuration() const {
    if (!info_) return 0;
    if (isComplete()) return info_->duration;
    const uint64_t length = bytes_ ? bytes_->expectedLength().value_or(0) : fileLength_;
    if (length == 0) return 0;
    const uint64_t here = std::min(length, bytes_ ? bytes_->size() : fileLength_);
    // An estimate that takes the bytes as spread evenly over the time: 3 MB of 12 MB of a 60 s
    // movie count as 15 s. An unknown length counts as nothing playable.
    return info_->duration * double(here) / double(length);
}

bool MoviePlayer::enoughArrived() const {
    if (!info_) return false;
    if (isComplete()) return true;
    const double rest = info_->duration > 0 ? info_->duration - time_ : kKeepUpSeconds;
    // Near the end less than kKeepUpSeconds may remain, and no download could get that far ahead.
    // At 58 s of 60 s the rest is 2 s, so at most those 2 s are asked for.
    return playableDuration() - time_ >= std::min(kKeepUpSeconds, rest);
}

void MoviePlayer::play() {
    if (state_ == PlaybackState::Playing) return;
    // Set before load(), because opened() and downloadEnded() end the movie with an error only
    // while the state is Playing.
    state_ = PlaybackState::Playing;
    if (contentURL_.empty() || openFailed_) {
        finish(kFinishReasonPlaybackError);
        return;
    }
    load();
    // Before opened() has run there is no info_, so a first play() starts out waiting and
    // resumeIfReady() sets the time going.
    waiting_ = !enoughArrived();
    lastTick_ = fnd::RunLoop::main().now();
    schedule();
    keepControlsFor(kControlsSeconds);
    refreshControls();
}

void MoviePlayer::schedule() {
    timer_ = fnd::RunLoop::main().scheduleTimer(seconds(kTickSeconds), true, fnd::bindWeak(this, [](MoviePlayer& self, fnd::Timer&) {
                                                    self.tick();
                                                }));
}

void MoviePlayer::updateSound() {
    // The sound plays from where the picture is, from the bytes as they arrive while they do;
    // waiting, a pause or a stop silences it.
    if (state_ != PlaybackState::Playing || waiting_ || !info_) {
        if (sound_) sound_->stop();
        soundStarted_ = false;
        return;
    }
    // Every tick comes through here, but the sound is started once and then runs by itself.
    // seekTo() clears the flag to start it again from the new time.
    if (soundStarted_) return;
    if (!sound_) sound_ = bytes_ ? std::make_unique<PlayerSound>(bytes_) : std::make_unique<PlayerSound>(pathForURL(contentURL_));
    sound_->play(time_);
    soundStarted_ = true;
}

void MoviePlayer::tick() {
    const auto now = fnd::RunLoop::main().now();
    const double elapsed = std::chrono::duration<double>(now - lastTick_).count();
    // Moved on even while waiting, so that the time spent waiting is never added to time_ later.
    lastTick_ = now;
    if (state_ != PlaybackState::Playing) return;
    if (waiting_) {
        resumeIfReady();
    } else {
        time_ += elapsed;
        // With 15 s of a 60 s movie playable, a tick that reaches 15.02 s goes back to 15 s and
        // waits. Playing resumes only once enoughArrived() finds a lead again, not at the next few
        // bytes, which would make it stutter.
        if (!isComplete() && time_ >= playableDuration()) {
            // The time waits at the end of what has arrived.
            time_ = std::max(0.0, playableDuration());
            waiting_ = true;
        }
    }
    showFrame();
    updateSound();
    // A movie still downloading cannot end, however far time_ is. Where the container names no
    // duration, the pump having run out of frames decides.
    const bool atEnd = info_ && isComplete() &&
                       (info_->duration > 0 ? time_ >= info_->duration : pump_ && pump_->reachedEnd());
    if (atEnd) {
        finish(kFinishReasonPlaybackEnded);
        return;
    }
    refreshControls();
}

void MoviePlayer::showFrame() {
    if (!pump_) return;
    VideoDecoder::Frame* frame = pump_->frameAt(time_);
    // Several ticks can fall on one frame; its number tells that it is already on the screen.
    if (!frame || pump_->shownNumber() == shownNumber_) return;
    shownNumber_ = pump_->shownNumber();
    frameTime_ = frame->time;
    // The pixels are moved out of the pump's frame, not copied, so the frame is empty afterwards.
    // Without the number check above, the next tick would show that empty picture.
    frameView()->setImage(ui::Image::fromRGBA(frame->bitmap.width, frame->bitmap.height, std::move(frame->bitmap.rgba)));
}

void MoviePlayer::refreshControls() {
    view_->show(time_, duration(), playableDuration(), state_ == PlaybackState::Playing, isLoading());
}

void MoviePlayer::keepControlsFor(double s) {
    view_->setControlsShown(true);
    controlsTimer_ = fnd::RunLoop::main().after(seconds(s), fnd::bindWeak(this, [](MoviePlayer& self) {
        // Shown while nothing moves; out of the way while the movie plays.
        if (self.state_ == PlaybackState::Playing && !self.waiting_) self.view_->setControlsShown(false);
    }));
}

void MoviePlayer::seekTo(double fraction) {
    if (!info_ || !pump_) return;
    time_ = std::clamp(fraction, 0.0, 1.0) * info_->duration;
    // Otherwise the next tick would add the time since the last one to the new position.
    lastTick_ = fnd::RunLoop::main().now();
    pump_->seek(time_);
    // The new place may lie beyond what has arrived, or a wait may no longer be needed. A paused
    // player leaves this to play().
    if (state_ == PlaybackState::Playing) waiting_ = !enoughArrived();
    soundStarted_ = false;
    updateSound();
    keepControlsFor(kControlsSeconds);
    refreshControls();
}

void MoviePlayer::pause() {
    if (state_ != PlaybackState::Playing) return;
    // Counts the time since the last tick, so the movie pauses where it is now and not up to one
    // tick earlier.
    tick();
    if (state_ != PlaybackState::Playing) return;  // it ended meanwhile
    state_ = PlaybackState::Paused;
    timer_.stop();
    // Has to follow the change of state_, which is what makes it silence the sound.
    updateSound();
    controlsTimer_.stop();
    view_->setControlsShown(true);
    refreshControls();
}

// Forgets the movie but keeps contentURL_, so a later play() loads it again and starts from the
// beginning.
void MoviePlayer::stop() {
    // Raised before the cancel, so that a completion the cancel brings about is already out of
    // date.
    ++generation_;
    if (download_) download_->cancel();
    download_.reset();
    pump_.reset();
    bytes_.reset();
    info_.reset();
    openFailed_ = false;
    fileLength_ = 0;
    timer_.stop();
    controlsTimer_.stop();
    state_ = PlaybackState::Stopped;
    waiting_ = false;
    time_ = 0;
    soundStarted_ = false;
    sound_.reset();
    frameTime_ = -1;
    shownNumber_ = 0;
    frameView()->setImage(nullptr);
    view_->setControlsShown(true);
    refreshControls();
}

void MoviePlayer::finish(FinishReason reason) {
    // Stopped before the post, so an observer may call play() or set another address at once
    // without having it undone here. Callers return right after finish(), since the pump, buffer
    // and times they worked with are gone.
    stop();
    // Observers may stop or release this player: it stays alive until the post is done.
    auto self = shared_from_this();
    fnd::NotificationCenter::defaultCenter().post(kPlaybackDidFinishNotification, {},
                                                   fnd::Value::dict({{kFinishReasonKey, static_cast<int64_t>(reason)}}),
                                                   self);
}

}  // namespace media
