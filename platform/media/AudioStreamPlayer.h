#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/TimerHandle.h"

namespace net {
class HttpClient;
class HttpTask;
}

namespace media {

class AudioDataPlayer;

// The streaming player of remote voice notes: play() fetches the address over HTTP (at most
// kMaxBytes) and plays the note as it arrives, on the main run loop's clock. When the note ends,
// and when it cannot be fetched or decoded, the process-wide movie-finish notification
// (MoviePlayer::kPlaybackDidFinishNotification, sender: this player, user info {reason}) is
// posted, as the phone's movie player does for every playback. stop() ends it without. Main
// thread only; made with std::make_shared.
class AudioStreamPlayer : public std::enable_shared_from_this<AudioStreamPlayer> {
public:
    static constexpr uint64_t kMaxBytes = uint64_t{10} << 20;

    AudioStreamPlayer();
    ~AudioStreamPlayer();

    const std::string& contentURL() const { return contentURL_; }
    // Stops any playback and takes the address.
    void setContentURL(const std::string& url);
    bool shouldAutoplay() const { return shouldAutoplay_; }
    void setShouldAutoplay(bool on) { shouldAutoplay_ = on; }
    bool embeddedControls() const { return embeddedControls_; }
    void setEmbeddedControls(bool on) { embeddedControls_ = on; }

    void prepareToPlay();
    void play();
    void stop();
    bool isPlaying() const;
    bool isLoading() const { return download_ != nullptr; }
    // How many fetches were started.
    int64_t fetchCount() const { return fetches_; }

private:
    void fetched(const std::string& bytes, bool ok);
    void finish(int32_t reason);

    std::string contentURL_;
    bool shouldAutoplay_ = false;
    bool embeddedControls_ = false;
    bool wantsPlay_ = false;
    uint64_t generation_ = 0;
    int64_t fetches_ = 0;
    std::shared_ptr<net::HttpClient> client_;
    std::shared_ptr<net::HttpTask> download_;
    std::shared_ptr<AudioDataPlayer> player_;
};

}  // namespace media
