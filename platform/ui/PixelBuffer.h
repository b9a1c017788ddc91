#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ui {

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

    // Told, on the thread that lets go of the last handle, the id of each buffer that goes after
    // its id was asked for: what was kept for those pixels can go. Whoever is told must not wait
    // for anything (it may be told under a renderer's lock, by a worker). One for the process;
    // nullptr for none.
    using GoneObserver = void (*)(uint64_t id);
    static void setGoneObserver(GoneObserver observer);

private:
    struct Shared;
    void drop() noexcept;
    Shared* shared_ = nullptr;
};

}  // namespace ui
