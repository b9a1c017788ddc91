#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "foundation/TimerHandle.h"
#include "media/AVPlayerItem.h"
#include "media/CMTime.h"
#include "media/PlayerSound.h"
#include "ui/Image.h"

namespace media {

// Plays one AVPlayerItem on the main run loop's clock. While the rate is 1 the time advances with
// the clock, up to what the item has loaded, and its sound plays through the AudioOutput, from the
// bytes as they arrive (silent while the buffer is empty); at the end the player stops and posts kDidPlayToEndTimeNotification
// (object: the item). Seeks complete on the next turn.
// Frames are decoded ahead on the item's worker; the one of the time is shown when asked
// (PlayerLayer asks when it draws), the newest that has arrived until it is there. Main thread only.
class AVPlayer : public std::enable_shared_from_this<AVPlayer> {
public:
    static constexpr const char* kDidPlayToEndTimeNotification = "AVPlayerItemDidPlayToEndTimeNotification";
    enum Status : int { StatusUnknown = 0, StatusReadyToPlay = 1, StatusFailed = 2 };
    // How often the time moves while playing.
    static constexpr double kTickSeconds = 1.0 / 30;

    static std::shared_ptr<AVPlayer> playerWithPlayerItem(const std::shared_ptr<AVPlayerItem>& item);

    const std::shared_ptr<AVPlayerItem>& currentItem() const { return item_; }
    // The item's status.
    Status status() const;
    void play() { setRate(1); }
    void pause() { setRate(0); }
    double rate() const { return rate_; }
    void setRate(double rate);
    CMTime currentTime() const;
    // The time now: between the player's steps it follows the clock.
    double currentSeconds() const;
    void seekToTime(double seconds, std::function<void(bool finished)> completion = {});

    // The frame shown at the current time (nullptr before the first has been decoded), upright.
    ui::ImagePtr copyCurrentFrame();
    // The stream's time of the frame copyCurrentFrame last answered; -1 before one.
    double frameTime() const { return frameTime_; }

    // The application's audio session category, as the last player view set it.
    static const std::string& audioCategory();
    static void setAudioCategory(const std::string& category);

private:
    AVPlayer() = default;
    void tick();
    void updateTimer();
    void reachedEnd();
    // Starts the sound where the time is, or stops it, as the rate and the item allow.
    void updateSound();
    double playableLimit() const;

    std::shared_ptr<AVPlayerItem> item_;
    double rate_ = 0;
    double time_ = 0;
    fnd::TimePoint lastTick_{};
    fnd::TimerHandle timer_;
    uint64_t seekGeneration_ = 0;
    // The picture of the frame shown, refilled in place while nobody else holds it.
    ui::ImagePtr shownImage_;
    uint64_t shownNumber_ = 0;
    double frameTime_ = -1;
    std::unique_ptr<PlayerSound> sound_;
    bool soundStarted_ = false;
};

}  // namespace media
