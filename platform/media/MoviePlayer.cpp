#include "media/MoviePlayer.h"

#include <chrono>

#include "foundation/Digest.h"
#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/PercentEncoding.h"
#include "foundation/RunLoop.h"
#include "foundation/Sandbox.h"
#include "net/HttpClient.h"

namespace media {

namespace {

bool isWeb(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

// The path of a local address: "file:///a/b.mp4", "file:/a/b.mp4" or "/a/b.mp4".
std::optional<std::filesystem::path> localPath(const std::string& url) {
    std::string rest;
    if (url.rfind("file://", 0) == 0) rest = url.substr(7);
    else if (url.rfind("file:", 0) == 0) rest = url.substr(5);
    else if (!url.empty() && url[0] == '/') rest = url;
    else return std::nullopt;
    if (rest.rfind("localhost/", 0) == 0) rest = rest.substr(9);
    if (rest.empty() || rest[0] != '/' || rest.find('\0') != std::string::npos) return std::nullopt;
    return std::filesystem::path(rest);
}

}  // namespace

std::shared_ptr<net::HttpClient> MoviePlayer::videoDownloader() {
    static std::weak_ptr<net::HttpClient> shared;
    auto client = shared.lock();
    if (!client) {
        client = std::make_shared<net::HttpClient>("");
        client->setMaxDownloadBytes(MoviePlayer::kMaxDownloadBytes);
        shared = client;
    }
    return client;
}

std::shared_ptr<MoviePlayer> MoviePlayer::create() { return std::make_shared<MoviePlayer>(); }

MoviePlayer::MoviePlayer()
    : view_(std::make_shared<ui::View>()), frameView_(std::make_shared<ui::ImageView>()) {
    view_->setBackgroundColor(ui::Color::black());
    view_->setClipsToBounds(true);
    frameView_->setContentMode(ui::ContentMode::ScaleAspectFit);
    view_->addSubview(frameView_);
}

MoviePlayer::~MoviePlayer() {
    if (download_) download_->cancel();
}

std::filesystem::path MoviePlayer::cacheFolder() { return fnd::Sandbox::caches() / "Video"; }

std::filesystem::path MoviePlayer::pathForURL(const std::string& url) {
    if (auto local = localPath(url)) return *local;
    return cacheFolder() / fnd::Digest::sha1Hex(url);
}

void MoviePlayer::setContentURL(const std::string& url) {
    stop();
    contentURL_ = url;
    openedPath_.clear();
    decoder_.close();
}

void MoviePlayer::play() {
    if (state_ == PlaybackState::Playing) return;
    state_ = PlaybackState::Playing;
    if (contentURL_.empty()) {
        fail();
        return;
    }
    const auto path = pathForURL(contentURL_);
    std::error_code ec;
    if (isWeb(contentURL_) && !std::filesystem::is_regular_file(path, ec)) {
        fetch();
        return;
    }
    startPlaying();
}

void MoviePlayer::fetch() {
    if (loading_) return;
    loading_ = true;
    fnd::Files::ensureDirectory(cacheFolder());
    const uint64_t generation = ++generation_;
    std::weak_ptr<MoviePlayer> weak = weak_from_this();
    if (!client_) client_ = videoDownloader();
    download_ = client_->download(contentURL_, pathForURL(contentURL_), [weak, generation](const net::HttpResult& result) {
        auto self = weak.lock();
        if (!self || generation != self->generation_) return;
        self->loading_ = false;
        self->download_.reset();
        if (!result.ok()) {
            fnd::Log::warn("movie download failed: " + (result.error ? result.error->description : std::string()));
            if (self->state_ == PlaybackState::Playing) self->fail();
            return;
        }
        if (self->state_ == PlaybackState::Playing) self->startPlaying();
    });
}

void MoviePlayer::startPlaying() {
    const auto path = pathForURL(contentURL_);
    if (!decoder_.isOpen() || openedPath_ != path) {
        std::string error;
        if (!decoder_.open(path, &error)) {
            fnd::Log::warn("movie cannot be played: " + error);
            fail();
            return;
        }
        openedPath_ = path;
        currentTime_ = 0;
        sound_ = std::make_unique<PlayerSound>(path);
    }
    if (sound_) sound_->play(currentTime_);
    const double rate = decoder_.frameRate() > 0 ? decoder_.frameRate() : 25;
    const auto interval = std::chrono::duration_cast<fnd::Duration>(std::chrono::duration<double>(1.0 / rate));
    std::weak_ptr<MoviePlayer> weak = weak_from_this();
    timer_ = fnd::RunLoop::main().scheduleTimer(interval, true, [weak](fnd::Timer&) {
        if (auto self = weak.lock()) self->tick();
    });
    tick();  // the first frame at once
}

void MoviePlayer::tick() {
    if (state_ != PlaybackState::Playing) return;
    auto frame = decoder_.nextFrame();
    if (!frame) {
        finish(kFinishReasonPlaybackEnded);
        return;
    }
    currentTime_ = frame->time;
    frameView_->setFrame(view_->bounds());
    frameView_->setImage(ui::Image::fromRGBA(frame->bitmap.width, frame->bitmap.height, std::move(frame->bitmap.rgba)));
}

void MoviePlayer::pause() {
    if (state_ != PlaybackState::Playing) return;
    state_ = PlaybackState::Paused;
    timer_.stop();
    if (sound_) sound_->stop();
}

void MoviePlayer::stop() {
    ++generation_;
    if (download_) download_->cancel();
    download_.reset();
    loading_ = false;
    timer_.stop();
    state_ = PlaybackState::Stopped;
    currentTime_ = 0;
    if (sound_) sound_->stop();
    frameView_->setImage(nullptr);
    if (decoder_.isOpen()) decoder_.seek(0);
}

void MoviePlayer::fail() { finish(kFinishReasonPlaybackError); }

void MoviePlayer::finish(FinishReason reason) {
    stop();
    // Observers may stop or release this player: it stays alive until the post is done.
    auto self = shared_from_this();
    fnd::NotificationCenter::defaultCenter().post(kPlaybackDidFinishNotification, {},
                                                   fnd::Value::dict({{kFinishReasonKey, static_cast<int64_t>(reason)}}),
                                                   self);
}

}  // namespace media
