#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace fnd {
class RunLoop;
}

namespace media {

// The bytes of a file that is still arriving (a download under way), read by decoders on other
// threads while the rest comes. The writer appends in order and finally says how it ended: whole,
// or failed (nothing more will come). Readers read at any offset and wait where they run ahead of
// what has arrived. Thread-safe.
class GrowingBuffer : public std::enable_shared_from_this<GrowingBuffer> {
public:
    explicit GrowingBuffer(uint64_t maxBytes = UINT64_MAX) : maxBytes_(maxBytes) {}

    // Told on the main run loop after bytes were appended (once for a burst of them) and after
    // the end, for what shows how much has arrived. Set on the main thread, before bytes come or
    // while they come (then for what arrives after).
    // The buffer does not keep that loop alive: the download's handlers that hold the buffer may
    // sit in a task posted to it, and once the loop is gone nobody is told.
    void setArrivalHandler(std::function<void()> handler);

    // False (and the buffer failed) when the bytes would pass the bound.
    bool append(std::string_view bytes);
    // The whole length, when the sender announced it.
    void setExpectedLength(std::optional<uint64_t> length);

    // A reader's start ahead of the rest of the bytes: once the first bytes are here, the writer is
    // asked to hold what follows back (hold(true), on the writer's thread), and to go on
    // (hold(false)) once the reader lets it (letWriterGo()), waits for bytes that have not come,
    // or the buffer ends. A decoder's first frame then does not share the processor with the rest
    // of a download that comes faster than it is read. Set before bytes come; called under the
    // buffer's lock, so it must not call the buffer.
    void setWriterHold(std::function<void(bool hold)> hold);
    void letWriterGo();
    // Told once when the first bytes have come, or the buffer has ended without any: on the
    // writer's thread (once the bytes are in, before waiting readers are woken), or at once on the
    // calling thread when that has already happened. A reader with nothing to do before the first
    // bytes starts on them, rather than waiting to be woken by them. Called outside the buffer's
    // lock; an empty handler drops the one set.
    void setFirstBytesHandler(std::function<void()> handler);
    // Every byte is here.
    void finish();
    // No more bytes will come: reads beyond what is here fail.
    void fail();

    uint64_t size() const;
    // The whole length: the size once finished, else the announced one, if any.
    std::optional<uint64_t> expectedLength() const;
    bool isComplete() const;
    bool hasFailed() const;
    // Whether a read at offset would wait now: none of its bytes is here and more may come.
    bool readWouldWait(uint64_t offset) const;

    // Copies up to n bytes from offset into out and answers how many, waiting while none of them
    // has arrived: 0 at the end of a whole buffer, -1 when they will never come (failed), or when
    // `cancelled` is set (interrupt() wakes the waiting readers to look at it).
    int64_t read(uint64_t offset, void* out, size_t n, const std::atomic<bool>* cancelled = nullptr) const;
    void interrupt();

private:
    void tellArrival();
    // Under the lock: the first-bytes handler, taken once it is due.
    std::function<void()> takeFirstBytesHandler();
    // Under the lock.
    void letWriterGoLocked() const;

    const uint64_t maxBytes_;
    std::function<void()> arrival_;
    std::weak_ptr<fnd::RunLoop> loop_;
    bool arrivalPosted_ = false;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::string bytes_;
    std::optional<uint64_t> expected_;
    bool complete_ = false;
    bool failed_ = false;
    enum class WriterHold { None, Armed, Holding, Over };
    mutable WriterHold writerHold_ = WriterHold::None;
    std::function<void(bool)> hold_;
    std::function<void()> firstBytes_;
};

}  // namespace media
