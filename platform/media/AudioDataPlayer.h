#pragma once

#include <functional>
#include <memory>
#include <string>

#include "foundation/TimerHandle.h"
#include "media/PlayerSound.h"

namespace media {

// Plays a voice note held in memory: preparing decodes the bytes (VoiceNoteCodec); playback is a
// position that moves on the main run loop's clock until the note's end, where the finish handler
// is told; the note is heard through the AudioOutput when sound is on. Bytes that do not decode
// never start. Main thread only; made with std::make_shared.
class AudioDataPlayer : public std::enable_shared_from_this<AudioDataPlayer> {
public:
    using FinishHandler = std::function<void(AudioDataPlayer&, bool successfully)>;

    explicit AudioDataPlayer(std::string bytes);
    ~AudioDataPlayer();
    AudioDataPlayer(const AudioDataPlayer&) = delete;
    AudioDataPlayer& operator=(const AudioDataPlayer&) = delete;

    // Decodes once; false (error() says why) for bytes that are no audio.
    bool prepareToPlay();
    const std::string& error() const { return error_; }
    bool play();
    // Ends playback without the finish handler.
    void stop();
    bool isPlaying() const { return playing_; }
    double duration() const { return duration_; }
    double currentTime() const;
    bool enableRate() const { return enableRate_; }
    void setEnableRate(bool on) { enableRate_ = on; }
    void setFinishHandler(FinishHandler handler) { finish_ = std::move(handler); }

private:
    void reachEnd();

    std::string bytes_;
    bool prepared_ = false;
    std::string error_;
    double duration_ = 0;
    bool playing_ = false;
    bool enableRate_ = false;
    double startedAt_ = 0;
    fnd::TimerHandle endTimer_;
    FinishHandler finish_;
    std::unique_ptr<PlayerSound> sound_;
};

}  // namespace media
