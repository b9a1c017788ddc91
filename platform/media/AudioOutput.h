#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace media {

class AudioStream;

// The machine's loudspeaker, for the players' sound: streams of samples at their own rates and
// channel counts, converted to the device's format (libswresample), mixed and played through
// SDL's audio. Off until enabled (tests and the headless simulator stay silent; the simulator's
// window turns it on). Where no sound device opens, sound goes nowhere: streams take their
// samples and end as if played, and nothing fails. One per process; thread-safe.
class AudioOutput {
public:
    struct Options {
        // SDL's audio driver: empty for SDL's own choice ("pulseaudio", "alsa"...), "disk" to write
        // what would be heard to `file` (raw samples of the device's format) in real time.
        std::string driver;
        std::string file;
        int sampleRate = 48000;
        int channels = 2;
    };

    static AudioOutput& shared();
    ~AudioOutput();

    void enable(Options options);
    void enable() { enable(Options{}); }
    // Closes the device (a disk file is complete afterwards); streams end.
    void disable();
    bool isEnabled() const;

    // A stream for samples of that rate and channel count; nullptr while sound is off.
    std::shared_ptr<AudioStream> openStream(int sampleRate, int channels);
    // Opens the device now, on the calling thread, as the first stream would. A player that opens
    // its streams on a thread of its own calls it first: SDL then starts on the thread that also
    // ends it, and keeps no state of its own for the player's thread.
    void prepare();

    // What plays: the driver's name once a device is open, "none" when sound goes nowhere, empty
    // before the first stream.
    std::string device() const;
    // The device's format (0 before it opens, or when sound goes nowhere).
    int deviceRate() const;
    int deviceChannels() const;
    // Streams that still have samples to play.
    size_t playingStreams() const;

    struct Impl;

private:
    AudioOutput();
    std::shared_ptr<Impl> impl_;
};

// One source of sound: interleaved float samples in [-1, 1], written ahead of the device; it plays
// what it has as the device asks, and ends when finished and played out, or stopped.
// Thread-safe.
class AudioStream {
public:
    ~AudioStream();
    int sampleRate() const { return rate_; }
    int channels() const { return channels_; }

    void write(const float* samples, size_t frames);
    // No more samples come.
    void finish();
    void setPaused(bool paused);
    // Ends at once; what was written and not played is dropped.
    void stop();
    bool isDone() const;
    // Seconds of this stream's samples played so far.
    double playedSeconds() const;

private:
    friend class AudioOutput;
    friend struct AudioOutput::Impl;
    AudioStream(std::shared_ptr<AudioOutput::Impl> output, int rate, int channels);
    struct State;
    std::shared_ptr<AudioOutput::Impl> output_;
    std::shared_ptr<State> state_;
    int rate_, channels_;
};

}  // namespace media
