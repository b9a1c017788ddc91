#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "media/AudioDecoder.h"

namespace media {

class AudioStream;

// What a player lets the loudspeaker hear: a file's sound (decoded when first played) or samples
// it was given, sent to the AudioOutput from a position. While sound is off nothing is decoded
// and nothing plays; the players keep their own time either way. Main thread only.
class PlayerSound {
public:
    explicit PlayerSound(std::filesystem::path file);
    explicit PlayerSound(DecodedAudio audio);
    ~PlayerSound();
    PlayerSound(const PlayerSound&) = delete;
    PlayerSound& operator=(const PlayerSound&) = delete;

    // Plays from that many seconds in (what played before stops).
    void play(double fromSeconds);
    void stop();
    // Whether a stream still plays the sound.
    bool isPlaying() const;

private:
    const DecodedAudio* audio();

    std::filesystem::path file_;
    bool decoded_ = false;
    std::optional<DecodedAudio> audio_;
    std::shared_ptr<AudioStream> stream_;
};

}  // namespace media
