#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/TimerHandle.h"

namespace net {
class HttpClient;
class HttpTask;
struct HttpResult;
}

namespace media {

class GrowingBuffer;

// The streaming player of remote voice notes: play() fetches the address over HTTP (at most
// kMaxBytes) and decodes the note on a worker as its bytes arrive. It starts once kStartSeconds
// are decoded (or the whole of a shorter note), and its position moves on the main run loop's
// clock up to what is decoded, waiting there for more. When the note ends, and when it cannot be
// fetched or decoded or its bytes stop arriving, the process-wide movie-finish notification
// (MoviePlayer::kPlaybackDidFinishNotification, sender: this player, user info {reason}) is
// posted, as the phone's movie player does for every playback. stop() ends it without. Main
// thread only; made with std::make_shared.
class AudioStreamPlayer : public std::enable_shared_from_this<AudioStreamPlayer> {
public:
    static constexpr uint64_t kMaxBytes = uint64_t{10} << 20;
    static constexpr double kStartSeconds = 0.5;
    static constexpr double kTickSeconds = 0.05;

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
    bool isPlaying() const { return wantsPlay_; }
    // The note's bytes are still arriving.
    bool isLoading() const { return download_ != nullptr; }
    // The position moves (false before the start and while it waits for more of the note).
    bool isAdvancing() const { return wantsPlay_ && started_ && !waiting_; }
    // The whole note is decoded.
    bool isDecoded() const { return decodingDone_; }
    // Seconds played, and decoded so far.
    double currentTime() const { return position_; }
    double decodedSeconds() const;
    // The note's samples decoded so far: mono, 16-bit, at sampleRate().
    const std::vector<int16_t>& samples() const { return samples_; }
    int sampleRate() const { return sampleRate_; }
    // How many fetches were started.
    int64_t fetchCount() const { return fetches_; }

private:
    struct Worker;
    void bytesArrived(std::string_view bytes, std::optional<uint64_t> expected);
    void fetched(const net::HttpResult& result);
    void startDecoding();
    void decoded(std::vector<int16_t> more, int sampleRate);
    void decodingEnded(bool ok, const std::string& error);
    void tick();
    void finish(int32_t reason);
    void endWorker();

    std::string contentURL_;
    bool shouldAutoplay_ = false;
    bool embeddedControls_ = false;
    bool wantsPlay_ = false;
    bool started_ = false;
    bool waiting_ = false;
    bool decodingDone_ = false;
    bool failed_ = false;
    double position_ = 0;
    fnd::TimePoint lastTick_{};
    std::vector<int16_t> samples_;
    int sampleRate_ = 0;
    uint64_t generation_ = 0;
    int64_t fetches_ = 0;
    fnd::TimerHandle timer_;
    std::shared_ptr<net::HttpClient> client_;
    std::shared_ptr<net::HttpTask> download_;
    std::shared_ptr<GrowingBuffer> bytes_;
    std::shared_ptr<Worker> worker_;
};

}  // namespace media
