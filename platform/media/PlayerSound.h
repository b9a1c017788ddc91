#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "media/AudioDecoder.h"

namespace media {

class AudioStream;
class GrowingBuffer;

// What a player lets the loudspeaker hear: a file's sound (decoded when first played), samples it
// was given, or the sound of bytes still arriving (a video being downloaded), sent to the
// AudioOutput from a position. Arriving bytes are decoded on a thread of the sound's own as they
// come, a few seconds ahead of what the loudspeaker has played; their sound starts with the first
// of them and waits for more where it runs ahead of them. While sound is off nothing is decoded and
// nothing plays; the players keep their own time either way. Main thread only.
class PlayerSound {
public:
    explicit PlayerSound(std::filesystem::path file);
    explicit PlayerSound(DecodedAudio audio);
    explicit PlayerSound(std::shared_ptr<GrowingBuffer> bytes);
    ~PlayerSound();
    PlayerSound(const PlayerSound&) = delete;
    PlayerSound& operator=(const PlayerSound&) = delete;

    // Seconds of arriving sound decoded ahead of what has played, at most.
    static constexpr double kAheadSeconds = 4.0;

    // Plays from that many seconds in (what played before stops).
    void play(double fromSeconds);
    void stop();
    // Whether a stream still plays the sound.
    bool isPlaying() const;

private:
    struct Feeder;
    const DecodedAudio* audio();

    std::filesystem::path file_;
    bool decoded_ = false;
    std::optional<DecodedAudio> audio_;
    std::shared_ptr<GrowingBuffer> bytes_;
    std::shared_ptr<AudioStream> stream_;
    std::unique_ptr<Feeder> feeder_;
};

}  // namespace media
