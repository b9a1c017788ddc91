#include "media/AudioStreamPlayer.h"

#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Value.h"
#include "media/AudioDataPlayer.h"
#include "media/MoviePlayer.h"
#include "net/HttpClient.h"
#include "net/HttpTask.h"

namespace media {

AudioStreamPlayer::AudioStreamPlayer() = default;

AudioStreamPlayer::~AudioStreamPlayer() {
    if (download_) download_->cancel();
}

void AudioStreamPlayer::setContentURL(const std::string& url) {
    stop();
    contentURL_ = url;
}

bool AudioStreamPlayer::isPlaying() const { return wantsPlay_; }

void AudioStreamPlayer::prepareToPlay() {
    if (download_ || player_ || contentURL_.empty()) return;
    if (!client_) {
        client_ = std::make_shared<net::HttpClient>("");
        client_->setMaxDownloadBytes(kMaxBytes);
    }
    ++fetches_;
    const uint64_t generation = ++generation_;
    std::weak_ptr<AudioStreamPlayer> weak = weak_from_this();
    download_ = client_->get(contentURL_, fnd::Value(), 0, [weak, generation](const net::HttpResult& result) {
        auto self = weak.lock();
        if (!self || generation != self->generation_) return;
        self->download_.reset();
        self->fetched(result.response.body, result.ok());
    });
}

void AudioStreamPlayer::play() {
    wantsPlay_ = true;
    if (player_) {
        if (!player_->play()) finish(MoviePlayer::kFinishReasonPlaybackError);
        return;
    }
    prepareToPlay();
}

void AudioStreamPlayer::fetched(const std::string& bytes, bool ok) {
    if (!ok) {
        fnd::Log::warn("voice stream could not be fetched: " + contentURL_);
        if (wantsPlay_) finish(MoviePlayer::kFinishReasonPlaybackError);
        return;
    }
    player_ = std::make_shared<AudioDataPlayer>(bytes);
    std::weak_ptr<AudioStreamPlayer> weak = weak_from_this();
    player_->setFinishHandler([weak](AudioDataPlayer&, bool) {
        if (auto self = weak.lock()) self->finish(MoviePlayer::kFinishReasonPlaybackEnded);
    });
    if (!player_->prepareToPlay()) {
        player_.reset();
        if (wantsPlay_) finish(MoviePlayer::kFinishReasonPlaybackError);
        return;
    }
    if (wantsPlay_) player_->play();
}

void AudioStreamPlayer::stop() {
    wantsPlay_ = false;
    ++generation_;
    if (download_) download_->cancel();
    download_.reset();
    if (player_) player_->stop();
    player_.reset();
}

void AudioStreamPlayer::finish(int32_t reason) {
    wantsPlay_ = false;
    player_.reset();
    fnd::NotificationCenter::defaultCenter().post(
        MoviePlayer::kPlaybackDidFinishNotification, {},
        fnd::Value::dict({{MoviePlayer::kFinishReasonKey, reason}}), shared_from_this());
}

}  // namespace media
