#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "foundation/Timer.h"
#include "foundation/TimerHandle.h"
#include "media/PlayerSound.h"

namespace media {

// Plays one audio file. Preparing reads the file's description with libavformat (a missing or
// unreadable file fails), and playback is a position that moves on the main run loop's clock (the virtual clock in tests) until it reaches the duration, where the
// player stops, goes back to the start and calls its finish handler. Main thread only; made with
// std::make_shared.
class AudioPlayer : public std::enable_shared_from_this<AudioPlayer> {
public:
    // Told when playback reaches the end (true) — not when it is stopped or paused.
    using FinishHandler = std::function<void(AudioPlayer&, bool successfully)>;

    explicit AudioPlayer(std::filesystem::path file);
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    const std::filesystem::path& url() const { return file_; }
    // Reads the file once; false (and error() says why) when it cannot be played.
    bool prepareToPlay();
    bool isPrepared() const { return prepared_; }
    const std::string& error() const { return error_; }

    // Starts or resumes from the current position (preparing first); false when the file cannot
    // be played. Playing while playing changes nothing.
    bool play();
    // Holds the position.
    void pause();
    // Ends playback; the position stays where it was (as on the phone), so play() resumes there
    // unless currentTime is set.
    void stop();
    bool isPlaying() const { return playing_; }

    // Seconds; the duration is known once prepared.
    double duration() const { return duration_; }
    double currentTime() const;
    void setCurrentTime(double seconds);
    // How many times playback started (play() while stopped or paused).
    int64_t startCount() const { return starts_; }

    void setFinishHandler(FinishHandler handler) { finish_ = std::move(handler); }

private:
    void scheduleEnd();
    void reachEnd();

    std::filesystem::path file_;
    bool prepared_ = false;
    std::string error_;
    double duration_ = 0;
    bool playing_ = false;
    double offset_ = 0;          // position when playback (re)started or paused
    fnd::TimePoint startedAt_{};  // run loop time of that (re)start
    int64_t starts_ = 0;
    fnd::TimerHandle endTimer_;
    FinishHandler finish_;
    // What is heard (through the AudioOutput, when sound is on).
    PlayerSound sound_{file_};
};

}  // namespace media
