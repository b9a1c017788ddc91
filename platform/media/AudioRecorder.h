#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "foundation/Timer.h"
#include "foundation/Value.h"

namespace media {

// Records from the microphone into a file. The microphone is the synthetic one (Microphone): the
// recorder takes its samples as the run loop's clock moves (the virtual clock in tests) and
// writes them through the voice-note codec when it stops. currentTime is the run loop time since
// recording began; metering is the average power of the last 0.1 s, in decibels below full
// scale. Main thread only.
class AudioRecorder {
public:
    // Keys of the settings dictionary, as the platform names them.
    static constexpr const char* kFormatIDKey = "AVFormatIDKey";
    static constexpr const char* kSampleRateKey = "AVSampleRateKey";
    static constexpr const char* kNumberOfChannelsKey = "AVNumberOfChannelsKey";
    static constexpr const char* kLinearPCMBitDepthKey = "AVLinearPCMBitDepthKey";
    static constexpr const char* kEncoderAudioQualityKey = "AVEncoderAudioQualityKey";
    static constexpr int64_t kFormatMPEG4AAC = 0x61616320;  // 'aac '
    static constexpr int64_t kQualityHigh = 96;
    // The power of silence.
    static constexpr float kSilence = -160;

    // Only AAC, mono, 44.1 kHz is written; other settings make prepare and record fail.
    AudioRecorder(std::filesystem::path url, fnd::Value settings);
    ~AudioRecorder();
    AudioRecorder(const AudioRecorder&) = delete;
    AudioRecorder& operator=(const AudioRecorder&) = delete;

    const std::filesystem::path& url() const { return url_; }
    // Creates (empties) the file; false when its folder is missing or the settings are not ones
    // the recorder writes.
    bool prepareToRecord();
    // Starts (preparing first); false when it cannot prepare or the microphone is unavailable.
    bool record();
    // Ends the recording and writes the file.
    void stop();
    bool isRecording() const { return recording_; }
    // Seconds since record(); 0 once stopped.
    double currentTime() const;

    bool isMeteringEnabled() const { return metering_; }
    void setMeteringEnabled(bool enabled) { metering_ = enabled; }
    void updateMeters();
    // The power at the last updateMeters (kSilence when metering is off or nothing was heard).
    float averagePowerForChannel(int channel) const;

private:
    void catchUp();
    bool settingsSupported() const;

    std::filesystem::path url_;
    fnd::Value settings_;
    bool prepared_ = false;
    bool recording_ = false;
    bool metering_ = false;
    fnd::TimePoint startedAt_{};
    // The samples as an AAC voice note at the recorder's address.
    bool writeNote() const;

    std::vector<float> samples_;
    float power_ = kSilence;
};

}  // namespace media
