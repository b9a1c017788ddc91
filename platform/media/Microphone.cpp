/*
 * Makes up the sound of a recording: the setters choose given samples or a square wave, and
 * sample() works out either from the index alone.
 */
#include "media/Microphone.h"

#include <cmath>

#include "foundation/ProcessState.h"

namespace media {

Microphone& Microphone::shared() {
    static Microphone* microphone = [] {
        auto* created = new Microphone;
        // The microphone is never deleted, so the captured pointer stays valid.
        fnd::ProcessState::addResetHook([created] { created->reset(); });
        return created;
    }();
    return *microphone;
}

void Microphone::reset() {
    pcm_.clear();
    amplitude_ = 0;
    available_ = true;
}

void Microphone::setSilence() {
    pcm_.clear();
    amplitude_ = 0;
}

// -20 gives 10^-1 = 0.1; levels above 0 are held at 1.
void Microphone::setLevel(double decibels) {
    pcm_.clear();
    // A square wave's mean power is its amplitude squared.
    amplitude_ = std::min(1.0, std::pow(10.0, decibels / 20.0));
}

void Microphone::setPCM(std::vector<float> samples) {
    pcm_ = std::move(samples);
    amplitude_ = 0;
}

// Given samples win over the tone, so setLevel() has to clear them.
float Microphone::sample(int64_t index) const {
    if (!pcm_.empty()) return pcm_[static_cast<size_t>(index % static_cast<int64_t>(pcm_.size()))];
    // 441 Hz: 50 samples up, 50 down.
    const bool up = (index / 50) % 2 == 0;
    return static_cast<float>(up ? amplitude_ : -amplitude_);
}

}  // namespace media
