#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "media/CMTime.h"
#include "media/FramePump.h"
#include "media/PlayerSound.h"

namespace net {
class HttpClient;
class HttpTask;
struct HttpResult;
}

namespace media {

class GrowingBuffer;

// One video for an AVPlayer, its frames decoded on a worker thread (FramePump). A file address (or
// a path) is read in place; an http(s) address is fetched through the HTTP client into
// Library/Caches/Video under the name the movie player uses, so both players share the cache, and
// is played from the bytes as they arrive. The status becomes ready (1) once the file's header and
// duration can be read, failed (2) on an HTTP error, bytes that hold no video, or a download that
// stops before its end (the file is then not kept). The values the player view observes (status,
// loaded ranges, buffer empty, likely to keep up) are reported to observers on the main queue.
// Main thread only.
class AVPlayerItem : public std::enable_shared_from_this<AVPlayerItem> {
public:
    enum Status : int { StatusUnknown = 0, StatusReadyToPlay = 1, StatusFailed = 2 };
    enum class Key { Status, LoadedTimeRanges, PlaybackBufferEmpty, PlaybackLikelyToKeepUp };
    using Observer = std::function<void(Key)>;
    struct TimeRange {
        CMTime start;
        CMTime duration;
    };
    // The play head must be this far ahead of the loaded end again before playback keeps up.
    static constexpr double kKeepUpSeconds = 2.0;

    static std::shared_ptr<AVPlayerItem> playerItemWithURL(const std::string& url);
    ~AVPlayerItem();

    const std::string& url() const { return url_; }
    Status status() const { return status_; }
    // The stream's duration once ready; timescale 0 before.
    CMTime duration() const { return duration_; }
    // The pictures' size as shown (their turn applied), in pixels; 0 x 0 before the item is ready.
    int presentationWidth() const { return presentationWidth_; }
    int presentationHeight() const { return presentationHeight_; }
    // One range from 0 to duration × bytes here ÷ length (nothing while the length is not known);
    // empty before the item is ready.
    std::vector<TimeRange> loadedTimeRanges() const;
    bool isPlaybackBufferEmpty() const { return bufferEmpty_; }
    bool isPlaybackLikelyToKeepUp() const { return likelyToKeepUp_; }
    // Whether every byte is here.
    bool isComplete() const;
    const std::filesystem::path& filePath() const { return path_; }
    // The item's sound: from the bytes as they arrive while it is downloaded, else from its file.
    std::unique_ptr<PlayerSound> makeSound() const;

    // Observers of the four values, called on the main queue after a change; the id removes one.
    int addObserver(Observer observer);
    void removeObserver(int id);

    // Test seam over the bytes read: holds the bytes at `bytes` (nothing more arrives), or
    // releases them (nullopt) so the rest arrives at once.
    void holdBytesForTesting(std::optional<uint64_t> bytes);

    // Called by the player as its play head moves: the buffer runs empty at the loaded end and
    // keeps up again once enough is loaded.
    void playHeadMoved(double seconds);
    double loadedSeconds() const;
    // The item's frames (from the start; before the item is ready they wait for the file).
    FramePump* pump() { return pump_.get(); }

private:
    explicit AVPlayerItem(std::string url);
    void start();
    void fetch();
    void opened(const FramePump::Info* info, const std::string& error);
    void bytesArrived();
    void downloadEnded(const net::HttpResult& result);
    void fail();
    void notify(Key key);
    void setBufferEmpty(bool v);
    void setLikelyToKeepUp(bool v);

    std::string url_;
    std::filesystem::path path_;
    Status status_ = StatusUnknown;
    CMTime duration_;
    int presentationWidth_ = 0, presentationHeight_ = 0;
    uint64_t length_ = 0;  // of a file read in place
    std::optional<uint64_t> heldBytes_;
    bool bufferEmpty_ = false;
    bool likelyToKeepUp_ = false;
    double playHead_ = 0;
    std::vector<std::pair<int, Observer>> observers_;
    int nextObserver_ = 1;
    std::shared_ptr<net::HttpClient> client_;
    std::shared_ptr<net::HttpTask> download_;
    std::shared_ptr<GrowingBuffer> bytes_;  // of a download
    std::shared_ptr<FramePump> pump_;
};

}  // namespace media
