#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/Mutex.h"

namespace ui {

// The ids of pixel buffers that went, queued for one holder of what was made of them (a
// renderer's picture cache), which drains them on its own thread at its next use. Posting takes
// the inbox's own short lock only: whoever lets pixels go never waits for the holder.
class PixelsGoneInbox {
public:
    void post(uint64_t id) EXCLUDES(mutex_);
    // The ids posted since the last take, in the order they came.
    std::vector<uint64_t> take() EXCLUDES(mutex_);

private:
    fnd::Mutex mutex_;
    std::vector<uint64_t> ids_ GUARDED_BY(mutex_);
};

// A picture's pixels: straight RGBA, 8 bits a channel, rows top to bottom without padding. A
// PixelBuffer is a handle: copies share one buffer, which goes with the last of them, on whichever
// thread lets it go. Whoever reads the pixels off the picture's thread (a renderer's worker making
// a copy of them) holds a handle for as long as it reads, so the picture may change or go
// meanwhile without waiting for it.
//
// Shared pixels never change. A holder may write only into a buffer that is its alone and whose
// id() nobody has asked for (a picture being made); any other change is a new buffer (ui::Image
// makes it), so that an id names one content for as long as it is known.
class PixelBuffer {
public:
    // No pixels (a 0 × 0 picture).
    PixelBuffer() = default;
    // Those pixels: rgba holds width × height × 4 bytes (a side of 0 takes none).
    PixelBuffer(int width, int height, std::vector<uint8_t> rgba);
    PixelBuffer(const PixelBuffer& other);
    PixelBuffer(PixelBuffer&& other) noexcept;
    PixelBuffer& operator=(PixelBuffer other) noexcept;
    ~PixelBuffer();

    int width() const;
    int height() const;
    const std::vector<uint8_t>& rgba() const;
    const uint8_t* data() const { return rgba().data(); }

    // A number for these pixels, taken when first asked (0 for no pixels): no other buffer has or
    // had it. Whoever keeps what it made from the pixels (a renderer's cache) keys it so.
    uint64_t id() const;
    // Whether this handle is the buffer's only one, every other holder's reads of it finished.
    bool sole() const;

    // The bytes, to change: moved out when this handle was the buffer's only one, else copied.
    // Leaves the handle without pixels.
    std::vector<uint8_t> release() &&;
    // The bytes to write into, for the sole holder of pixels whose id was never asked for; nullptr
    // otherwise (then the change takes a new buffer).
    uint8_t* writableData();

    // When the buffer goes, its id() is posted to the inbox (once, however often asked; not once
    // the inbox has gone), on the thread that lets go of its last handle: what was kept for these
    // pixels can go. Asked by whoever keeps something made of them, while it holds a handle.
    void tellWhenGone(const std::shared_ptr<PixelsGoneInbox>& inbox) const;

private:
    struct Shared;
    void drop() noexcept;
    Shared* shared_ = nullptr;
};

}  // namespace ui
