#include "media/PlayerSound.h"

#include <algorithm>
#include <cmath>

#include "media/AudioOutput.h"

namespace media {

PlayerSound::PlayerSound(std::filesystem::path file) : file_(std::move(file)) {}

PlayerSound::PlayerSound(DecodedAudio audio) : decoded_(true), audio_(std::move(audio)) {}

PlayerSound::~PlayerSound() { stop(); }

const DecodedAudio* PlayerSound::audio() {
    if (!decoded_) {
        decoded_ = true;
        audio_ = AudioDecoder::decodeFile(file_);
    }
    return audio_ && audio_->frames() > 0 ? &*audio_ : nullptr;
}

void PlayerSound::play(double fromSeconds) {
    stop();
    if (!AudioOutput::shared().isEnabled()) return;
    const DecodedAudio* sound = audio();
    if (!sound) return;
    const size_t from = static_cast<size_t>(std::max(0.0, std::floor(fromSeconds * sound->sampleRate)));
    if (from >= sound->frames()) return;
    stream_ = AudioOutput::shared().openStream(sound->sampleRate, sound->channels);
    if (!stream_) return;
    stream_->write(sound->samples.data() + from * static_cast<size_t>(sound->channels), sound->frames() - from);
    stream_->finish();
}

void PlayerSound::stop() {
    if (stream_) stream_->stop();
    stream_.reset();
}

bool PlayerSound::isPlaying() const { return stream_ && !stream_->isDone(); }

}  // namespace media
