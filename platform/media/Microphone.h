#pragma once

#include <cstdint>
#include <vector>

namespace media {

// The phone's microphone. There is none here: a synthetic one that hears, from the moment a test
// or the simulator chooses, silence, a square tone of a chosen average power, or PCM it is given
// (played in a loop). Mono at 44.1 kHz, samples in [-1, 1]. A new process state starts silent
// and working. Main thread only.
class Microphone {
public:
    static constexpr int kSampleRate = 44100;

    static Microphone& shared();

    void setSilence();
    // A square tone whose average power is that many decibels below full scale (0: full scale).
    void setLevel(double decibels);
    // These samples, looped (empty: silence).
    void setPCM(std::vector<float> samples);
    // A microphone that cannot be opened: recorders do not start.
    bool isAvailable() const { return available_; }
    void setAvailable(bool available) { available_ = available; }

    // The sample heard at that index of a recording's stream.
    float sample(int64_t index) const;

    void reset();

private:
    std::vector<float> pcm_;
    double amplitude_ = 0;  // square tone when pcm_ is empty
    bool available_ = true;
};

}  // namespace media
