/*
 * Takes samples by count rather than by callback: catchUp works out from the run loop's clock how
 * many samples should have been heard since record() and pulls the difference from the microphone.
 * Both updateMeters and stop go through it, so samples_ grows only when one of them is called. The
 * file is created empty while preparing and gets its contents in stop, which encodes everything
 * held in memory at once.
 */
#include "media/AudioRecorder.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/RunLoop.h"
#include "media/Microphone.h"
#include "media/VoiceNoteCodec.h"

namespace media {

AudioRecorder::AudioRecorder(std::filesystem::path url, fnd::Value settings)
    : url_(std::move(url)), settings_(std::move(settings)) {}

AudioRecorder::~AudioRecorder() = default;

bool AudioRecorder::settingsSupported() const {
    const fnd::Value format = settings_.get(kFormatIDKey);
    const fnd::Value rate = settings_.get(kSampleRateKey);
    const fnd::Value channels = settings_.get(kNumberOfChannelsKey);
    // A rate within half a hertz passes, so 44100.4 is accepted and 44101 is not; a missing or
    // non-numeric setting fails.
    return format.isNumber() && format.intValue() == kFormatMPEG4AAC && rate.isNumber() &&
           std::abs(rate.doubleValue() - Microphone::kSampleRate) < 0.5 && channels.isNumber() &&
           channels.intValue() == 1;
}

bool AudioRecorder::prepareToRecord() {
    if (recording_) return true;
    if (!settingsSupported()) return false;
    std::error_code ec;
    if (!std::filesystem::is_directory(url_.parent_path(), ec)) return false;
    // Opening with trunc empties an existing recording at this address, and shows early whether
    // the file can be written.
    std::ofstream file(url_, std::ios::binary | std::ios::trunc);
    prepared_ = static_cast<bool>(file);
    return prepared_;
}

bool AudioRecorder::record() {
    if (recording_) return true;
    if (!prepared_ && !prepareToRecord()) return false;
    if (!Microphone::shared().isAvailable()) return false;
    samples_.clear();
    power_ = kSilence;
    startedAt_ = fnd::RunLoop::main().now();
    recording_ = true;
    return true;
}

double AudioRecorder::currentTime() const {
    if (!recording_) return 0;
    return std::chrono::duration<double>(fnd::RunLoop::main().now() - startedAt_).count();
}

void AudioRecorder::catchUp() {
    // The small addition keeps rounding in the product from losing a sample: 4409.9999999 counts
    // as 4410.
    const auto heard = static_cast<size_t>(std::floor(currentTime() * Microphone::kSampleRate + 1e-6));
    const auto& microphone = Microphone::shared();
    for (size_t i = samples_.size(); i < heard; ++i) samples_.push_back(microphone.sample(static_cast<int64_t>(i)));
}

bool AudioRecorder::writeNote() const {
    std::vector<int16_t> pcm;
    pcm.reserve(samples_.size());
    // Clamping comes first because a sample of 1.2 would scale to 39320, past the int16_t range.
    for (float v : samples_) pcm.push_back(static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767)));
    auto bytes = VoiceNoteCodec::encodeAAC(pcm, Microphone::kSampleRate);
    return bytes && fnd::Files::writeFileAtomically(url_, *bytes);
}

void AudioRecorder::stop() {
    if (!recording_) return;
    // Must run while recording_ is still true: afterwards currentTime is 0 and the samples since
    // the last catch-up would be lost.
    catchUp();
    recording_ = false;
    prepared_ = false;
    if (!writeNote()) fnd::Log::warn("recorder: cannot write " + url_.string());
}

void AudioRecorder::updateMeters() {
    if (!recording_ || !metering_) return;
    catchUp();
    const size_t window = Microphone::kSampleRate / 10;
    const size_t from = samples_.size() > window ? samples_.size() - window : 0;
    double sum = 0;
    for (size_t i = from; i < samples_.size(); ++i) sum += static_cast<double>(samples_[i]) * samples_[i];
    const size_t n = samples_.size() - from;
    if (n == 0 || sum <= 0) {
        power_ = kSilence;
        return;
    }
    // Ten times the log of the mean square: a steady 0.1 has a mean square of 0.01, which gives
    // -20 dB.
    power_ = static_cast<float>(std::max<double>(kSilence, 10 * std::log10(sum / static_cast<double>(n))));
}

float AudioRecorder::averagePowerForChannel(int channel) const { return channel == 0 && metering_ ? power_ : kSilence; }

}  // namespace media
