#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

struct AVFormatContext;
struct AVStream;

namespace media {

class GrowingBuffer;

// An audio or video file opened for reading its container with the FFmpeg libraries: the file
// checked for its size first, its streams' information read. The file may also be bytes still
// arriving: reads then wait for them.
class MediaInput {
public:
    struct Closer {
        void operator()(AVFormatContext* context) const;
    };
    using Context = std::unique_ptr<AVFormatContext, Closer>;

    // What is known of the streams once a file is open. Probed: whatever the container's header
    // leaves out is found by reading and decoding the first packets (the libraries' stream
    // information). VideoHeader, for a reader of the video stream alone that opens a decoder of its
    // own: the header is taken as it is where it describes that stream (codec, time base, duration,
    // frame rate, and for H.264 how deeply its frames are reordered, which the QuickTime family's
    // header tells), so that the first frame is not decoded twice; the probe runs where it does not.
    // The size may then be unknown (0) until the reader's decoder has read the first frame.
    enum class StreamInfo { Probed, VideoHeader };

    // Null with a reason in error (naming the file and, for a file FFmpeg cannot read, `kind`:
    // "audio", "video") for a missing, empty or oversized file, or one without stream information.
    static Context open(const std::filesystem::path& path, uintmax_t maxBytes, const std::string& kind,
                        std::string* error, StreamInfo info = StreamInfo::Probed);
    // The same over bytes that arrive: it waits for the header's bytes, and refuses bytes that
    // fail to arrive. Setting `cancelled` (then GrowingBuffer::interrupt()) ends a wait with a
    // failure; the flag must outlive the context. Read in order only (not seekable), a container
    // does not look for tags at its end (raw audio would wait for all of it).
    static Context open(const std::shared_ptr<GrowingBuffer>& bytes, const std::string& kind, std::string* error,
                        const std::atomic<bool>* cancelled = nullptr, bool seekable = true,
                        StreamInfo info = StreamInfo::Probed);
    // For a context over arriving bytes: `beforeWaiting` runs once, on the reading thread, when a
    // read is about to wait for bytes that have not come. A file's context never waits: nothing
    // is kept.
    static void setBeforeWaiting(AVFormatContext* context, std::function<void()> beforeWaiting);

    // The clockwise turn a video stream is shown with (0, 90, 180 or 270): from its display
    // matrix, else from the "rotate" tag older files carry.
    static int rotation(const AVStream* stream);
};

}  // namespace media
