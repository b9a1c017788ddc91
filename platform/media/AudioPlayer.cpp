/*
 * Plays a file as a position on the main run loop's clock: play starts the clock, a timer set for
 * the remaining time ends it, and sound_ is started and stopped alongside. offset_ holds the
 * position at the last start, seek or pause.
 */
#include "media/AudioPlayer.h"

#include <algorithm>
#include <chrono>

#include "foundation/BindWeak.h"
#include "foundation/RunLoop.h"
#include "media/AudioFile.h"

namespace media {

AudioPlayer::AudioPlayer(std::filesystem::path file) : file_(std::move(file)) {}

AudioPlayer::~AudioPlayer() = default;

bool AudioPlayer::prepareToPlay() {
    if (prepared_) return true;
    auto info = AudioFile::read(file_, &error_);
    if (!info) return false;
    error_.clear();
    duration_ = info->duration;
    prepared_ = true;
    return true;
}

double AudioPlayer::currentTime() const {
    if (!playing_) return offset_;
    // With offset_ at 10 and 3 s since startedAt_, the position is 13, capped at the duration.
    double elapsed = std::chrono::duration<double>(fnd::RunLoop::main().now() - startedAt_).count();
    return std::min(offset_ + elapsed, duration_);
}

void AudioPlayer::setCurrentTime(double seconds) {
    offset_ = std::clamp(seconds, 0.0, duration_);
    if (playing_) {
        // The clock restarts with the new offset, or time already played would be added to it.
        startedAt_ = fnd::RunLoop::main().now();
        scheduleEnd();
    }
}

bool AudioPlayer::play() {
    if (playing_) return true;
    if (!prepareToPlay()) return false;
    if (offset_ >= duration_) offset_ = 0;
    playing_ = true;
    ++starts_;
    startedAt_ = fnd::RunLoop::main().now();
    scheduleEnd();
    return true;
}

void AudioPlayer::pause() {
    if (!playing_) return;
    // Read before playing_ is cleared, since currentTime would then return the old offset_.
    offset_ = currentTime();
    playing_ = false;
    endTimer_.stop();
    sound_.stop();
}

void AudioPlayer::stop() { pause(); }

void AudioPlayer::scheduleEnd() {
    auto remaining = std::chrono::duration<double>(std::max(0.0, duration_ - offset_));
    endTimer_ = fnd::afterMain(std::chrono::duration_cast<fnd::Duration>(remaining),
                               fnd::bindWeak(this, &AudioPlayer::reachEnd));
    sound_.play(offset_);
}

void AudioPlayer::reachEnd() {
    playing_ = false;
    offset_ = 0;
    // The state is reset first, so the handler can call play() and start from 0; calling a copy
    // lets it replace finish_.
    if (auto handler = finish_) handler(*this, true);
}

}  // namespace media
