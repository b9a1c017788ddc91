#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "media/Bitmap.h"

namespace media {

class GrowingBuffer;

// Decodes the first video stream of a file frame by frame into RGBA pictures with libavcodec and
// libswscale: open, seek, then next frames in order. The file may be bytes still arriving (a read
// that runs ahead of them waits). The pictures are the stored size unless the decoder is told to
// turn them upright. One decoder reads one file; it may be used from one thread at a time.
class VideoDecoder {
public:
    struct Frame {
        double time = 0;  // seconds from the start of the stream
        Bitmap bitmap;
    };


    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // False (and why, when asked) for a missing, empty, oversized or unreadable file, or one
    // without a video stream the libraries can decode.
    bool open(const std::filesystem::path& path, std::string* error = nullptr);
    // The same over bytes that arrive (see MediaInput::open).
    bool open(const std::shared_ptr<GrowingBuffer>& bytes, std::string* error = nullptr,
              const std::atomic<bool>* cancelled = nullptr);
    bool isOpen() const;
    void close();

    int width() const;
    int height() const;
    double duration() const;     // seconds; 0 when the file does not say
    double frameRate() const;    // frames a second; 0 when the file does not say
    // The clockwise turn the stream is shown with (0, 90, 180, 270).
    int rotation() const;
    // Frames from now on come turned by the rotation, as they are shown.
    void setUpright(bool upright);
    // Over bytes still arriving: runs once, on the decoding thread, when a read is about to wait
    // for bytes that have not come (a file's reads never wait). Set once open.
    void setBeforeWaiting(std::function<void()> beforeWaiting);

    // Moves to the last key frame at or before the time; the next frames are then decoded from
    // there (frames before `seconds` included). False when the file cannot seek.
    bool seek(double seconds);
    // The next frame in decoding order, or nothing at the end (or on a damaged stream).
    std::optional<Frame> nextFrame();
    // The same into `frame`, whose pixel buffer is used again when it already has the size.
    // Frames whose successor is due at or before skipUntil (seconds) are decoded but not made
    // into pictures, and not answered: a player that is late goes on with the frame it needs.
    bool nextFrame(Frame& frame, double skipUntil = -1);
    // The frame shown at that time: the last frame whose time is at or before it (the first
    // frame for earlier times, the last one for later times).
    std::optional<Frame> frameAt(double seconds);

    // A picture turned clockwise by a multiple of 90 degrees (a stored frame shown upright).
    static Bitmap rotated(const Bitmap& picture, int clockwise);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace media
