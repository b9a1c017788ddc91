#include "media/AVPlayer.h"

#include <algorithm>
#include <chrono>

#include "foundation/BindWeak.h"
#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"

namespace media {

namespace {
std::string& category() {
    static std::string c;
    return c;
}
}  // namespace

const std::string& AVPlayer::audioCategory() { return category(); }
void AVPlayer::setAudioCategory(const std::string& c) { category() = c; }

std::shared_ptr<AVPlayer> AVPlayer::playerWithPlayerItem(const std::shared_ptr<AVPlayerItem>& item) {
    std::shared_ptr<AVPlayer> player(new AVPlayer());
    player->item_ = item;
    return player;
}

AVPlayer::Status AVPlayer::status() const {
    if (!item_) return StatusUnknown;
    return static_cast<Status>(item_->status());
}

double AVPlayer::currentSeconds() const {
    if (rate_ == 0 || !timer_.isRunning() || !item_ || item_->status() != AVPlayerItem::StatusReadyToPlay) return time_;
    const double elapsed = std::chrono::duration<double>(fnd::RunLoop::main().now() - lastTick_).count();
    return std::min(time_ + elapsed * rate_, playableLimit());
}

double AVPlayer::playableLimit() const {
    const double duration = item_->duration().seconds();
    // Without every byte the time stops where the loaded part ends.
    return item_->isComplete() ? duration : std::min(duration, item_->loadedSeconds());
}

CMTime AVPlayer::currentTime() const {
    const int32_t scale = item_ && item_->duration().timescale ? item_->duration().timescale : 600;
    return CMTime::make(currentSeconds(), scale);
}

void AVPlayer::setRate(double rate) {
    // The time played so far is kept before the rate changes.
    time_ = currentSeconds();
    lastTick_ = fnd::RunLoop::main().now();
    rate_ = rate;
    updateTimer();
    updateSound();
}

void AVPlayer::updateSound() {
    // The sound goes with the picture from the first bytes of a download on. Where the time waits
    // at the end of what has arrived the sound stops, and it starts again from the time once the
    // item keeps up again.
    if (rate_ != 1 || !item_ || item_->status() != AVPlayerItem::StatusReadyToPlay || item_->isPlaybackBufferEmpty()) {
        if (sound_) sound_->stop();
        soundStarted_ = false;
        return;
    }
    if (soundStarted_) return;
    if (!sound_) sound_ = item_->makeSound();
    sound_->play(time_);
    soundStarted_ = true;
}

void AVPlayer::updateTimer() {
    if (rate_ == 0) {
        timer_.stop();
        return;
    }
    if (timer_.isRunning()) return;
    lastTick_ = fnd::RunLoop::main().now();
    const auto interval = std::chrono::duration_cast<fnd::Duration>(std::chrono::duration<double>(kTickSeconds));
    timer_ = fnd::RunLoop::main().scheduleTimer(interval, true, fnd::bindWeak(this, [](AVPlayer& self, fnd::Timer&) { self.tick(); }));
}

void AVPlayer::tick() {
    const auto now = fnd::RunLoop::main().now();
    const double elapsed = std::chrono::duration<double>(now - lastTick_).count();
    lastTick_ = now;
    if (!item_ || item_->status() != AVPlayerItem::StatusReadyToPlay || rate_ == 0) return;
    const double duration = item_->duration().seconds();
    time_ = std::min(time_ + elapsed * rate_, playableLimit());
    item_->playHeadMoved(time_);
    // The frames keep flowing with the time, drawn or not: the worker never falls behind a
    // player whose layer is not painted for a while.
    if (auto* pump = item_->pump()) pump->frameAt(time_);
    if (time_ >= duration) reachedEnd();
    else updateSound();
}

void AVPlayer::reachedEnd() {
    rate_ = 0;
    timer_.stop();
    updateSound();
    auto self = shared_from_this();
    fnd::NotificationCenter::defaultCenter().post(kDidPlayToEndTimeNotification, {}, {}, item_);
}

void AVPlayer::seekToTime(double seconds, std::function<void(bool)> completion) {
    const double duration = item_ ? item_->duration().seconds() : 0;
    time_ = std::clamp(seconds, 0.0, std::max(duration, 0.0));
    lastTick_ = fnd::RunLoop::main().now();
    if (item_) item_->playHeadMoved(time_);
    if (auto* pump = item_ ? item_->pump() : nullptr) pump->seek(time_);
    soundStarted_ = false;
    updateSound();
    const uint64_t generation = ++seekGeneration_;
    std::weak_ptr<AVPlayer> weak = weak_from_this();
    fnd::RunLoop::main().post([weak, generation, completion = std::move(completion)] {
        auto self = weak.lock();
        if (!completion) return;
        // A later seek finishes this one early.
        completion(self && self->seekGeneration_ == generation);
    });
}

ui::ImagePtr AVPlayer::copyCurrentFrame() {
    // What arrived stays on show after a failure, as the last picture of a stalled stream does.
    FramePump* pump = item_ ? item_->pump() : nullptr;
    if (!pump) return nullptr;
    VideoDecoder::Frame* frame = pump->frameAt(currentSeconds());
    if (!frame) return nullptr;
    if (pump->shownNumber() != shownNumber_ || !shownImage_) {
        // A picture that only this player holds, pixels and all, takes the new pixels in place (its
        // old ones go back to the worker with the frame). One that was handed out keeps its
        // pixels, as do pixels someone else still reads (a renderer making a copy of them), which
        // the exchange would copy: a new picture takes the frame's.
        auto& px = frame->bitmap;
        const bool sameSize = shownImage_ && shownImage_->pixelWidth() == px.width && shownImage_->pixelHeight() == px.height;
        if (!(sameSize && shownImage_.use_count() == 1 && shownImage_->pixels().sole() && shownImage_->swapRGBA(px.rgba)))
            shownImage_ = ui::Image::fromRGBA(px.width, px.height, std::move(px.rgba));
        shownNumber_ = pump->shownNumber();
        frameTime_ = frame->time;
    }
    return shownImage_;
}

}  // namespace media
