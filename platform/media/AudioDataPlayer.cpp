/*
 * Decodes a voice note held in memory and plays it from the start. Progress and the end are
 * reckoned from the main run loop's clock and a timer, not reported by the sound.
 */
#include "media/AudioDataPlayer.h"

#include <chrono>

#include "foundation/BindWeak.h"
#include "foundation/RunLoop.h"
#include "foundation/Timer.h"
#include "media/VoiceNoteCodec.h"

namespace media {

namespace {

double clockSeconds() {
    return std::chrono::duration<double>(fnd::RunLoop::main().now().time_since_epoch()).count();
}

}  // namespace

AudioDataPlayer::AudioDataPlayer(std::string bytes) : bytes_(std::move(bytes)) {}

AudioDataPlayer::~AudioDataPlayer() = default;

bool AudioDataPlayer::prepareToPlay() {
    // Only a success is remembered, so after a failed decode the next call tries again.
    if (prepared_) return true;
    auto decoded = VoiceNoteCodec::decode(bytes_, &error_);
    if (!decoded) return false;
    duration_ = decoded->duration();
    DecodedAudio audio{decoded->sampleRate, 1, {}};
    audio.samples.reserve(decoded->samples.size());
    // Scales 16-bit samples to floats from -1 to just under 1: -32768 gives -1.0, 16384 gives 0.5.
    for (int16_t v : decoded->samples) audio.samples.push_back(static_cast<float>(v) / 32768.0f);
    sound_ = std::make_unique<PlayerSound>(std::move(audio));
    prepared_ = true;
    error_.clear();
    return true;
}

// The cap holds the time at the duration if the end timer fires late.
double AudioDataPlayer::currentTime() const { return playing_ ? std::min(clockSeconds() - startedAt_, duration_) : 0; }

bool AudioDataPlayer::play() {
    if (playing_) return true;
    if (!prepareToPlay()) return false;
    playing_ = true;
    startedAt_ = clockSeconds();
    endTimer_ = fnd::afterMain(std::chrono::duration_cast<fnd::Duration>(std::chrono::duration<double>(duration_)),
                               fnd::bindWeak(this, &AudioDataPlayer::reachEnd));
    sound_->play(0);
    return true;
}

void AudioDataPlayer::stop() {
    playing_ = false;
    endTimer_.stop();
    if (sound_) sound_->stop();
}

void AudioDataPlayer::reachEnd() {
    playing_ = false;
    // The handler is called through a copy, so it may replace finish_ while it runs.
    if (auto handler = finish_) handler(*this, true);
}

}  // namespace media
