#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "media/FrameHandOver.h"
#include "media/VideoDecoder.h"

namespace fnd {
class RunLoop;
}

namespace media {

class GrowingBuffer;

// Decodes one video on a worker thread, a few frames ahead of its player, and hands the finished
// pictures (turned upright) to the main run loop, a few at a time (FrameHandOver). The player asks
// for the frame of its time; the frames that arrived for earlier times are let go, and the worker
// makes no pictures of frames whose time has already passed, so a player that falls behind goes
// on from where it is. The file may be bytes still arriving: the worker then starts with the first
// of them and waits for the rest. Made, used and answered on the main thread.
class FramePump : public std::enable_shared_from_this<FramePump> {
public:
    struct Info {
        double duration = 0;   // seconds; 0 when the file does not say
        double frameRate = 0;  // frames a second; 0 when the file does not say
        int width = 0;         // as shown
        int height = 0;
        int rotation = 0;      // the clockwise turn the pictures were given
    };
    // Once, when the file is open: its description, or nothing and why not.
    using OpenedHandler = std::function<void(const Info* info, const std::string& error)>;
    // Frames decoded ahead of the one shown.
    static constexpr size_t kFramesAhead = FrameHandOver::kFramesAhead;

    static std::shared_ptr<FramePump> open(const std::filesystem::path& file, OpenedHandler opened);
    static std::shared_ptr<FramePump> open(const std::shared_ptr<GrowingBuffer>& bytes, OpenedHandler opened);
    // Stops the worker (a wait for bytes included).
    ~FramePump();
    FramePump(const FramePump&) = delete;
    FramePump& operator=(const FramePump&) = delete;

    // Told on the main loop whenever a frame has arrived.
    void setArrivalHandler(std::function<void()> handler) { arrived_ = std::move(handler); }

    // Decodes again from the key frame at or before the time; what came for before is dropped.
    // The frame shown stays until a new one arrives.
    void seek(double seconds);
    // The frame to show at the time: the latest arrived at or before it (the first to arrive when
    // none is that early), or the one shown before when nothing newer has arrived; nullptr before
    // the first. The caller may take its pixels (swapping in a buffer of the same size); the
    // pointer holds until the next call.
    VideoDecoder::Frame* frameAt(double seconds);
    // Counts the frames handed out by frameAt: it changes whenever another frame is shown.
    uint64_t shownNumber() const { return shownNumber_; }
    // The last frame of the stream has arrived and was handed out.
    bool reachedEnd() const { return ended_ && waiting_.empty(); }
    // Frames arrived (and not dropped by a seek) since the pump was made.
    int64_t arrivedCount() const { return arrivedCount_; }

private:
    struct Shared;
    class Worker;
    // What a task of the worker brings the main loop, in this order.
    struct Delivery {
        std::optional<std::string> failed;  // the file did not open: why
        std::optional<Info> opened;         // the file is open
        bool takeFrames = false;            // frames made are waiting
        std::optional<uint64_t> endOf;      // the run of that generation found the end
    };
    FramePump();
    void start(std::filesystem::path file, std::shared_ptr<GrowingBuffer> bytes, OpenedHandler opened);
    void deliver(Delivery delivery);
    void arrive();
    void goOnAfterFirstFrame();
    void end(uint64_t generation);
    // Gives a frame's place back to the worker (and its pixels, when given, for the next picture).
    void letGo(VideoDecoder::Frame* frame);

    std::shared_ptr<Shared> shared_;
    std::shared_ptr<GrowingBuffer> bytes_;
    std::function<void()> arrived_;
    std::deque<VideoDecoder::Frame> waiting_;
    VideoDecoder::Frame shown_;
    bool hasShown_ = false;
    bool ended_ = false;
    bool anyArrived_ = false;
    uint64_t shownNumber_ = 0;
    int64_t arrivedCount_ = 0;
};

}  // namespace media
