/*
 * Keeps the bytes of a growing file behind one mutex, with a condition variable for readers that
 * run ahead. append, finish and fail change the state under the lock, then, with it released, run
 * the first-bytes handler, wake the readers and post the arrival notice, in that order. complete_
 * and failed_ exclude each other, and whichever is set first stays. The writer hold moves from
 * Armed to Holding to Over under the same lock.
 */
#include "media/GrowingBuffer.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "foundation/BindWeak.h"
#include "foundation/RunLoop.h"

namespace media {

void GrowingBuffer::setArrivalHandler(std::function<void()> handler) {
    std::lock_guard lock(mutex_);
    arrival_ = std::move(handler);
    loop_ = fnd::RunLoop::mainPtr();
}

void GrowingBuffer::tellArrival() {
    std::shared_ptr<fnd::RunLoop> loop;
    {
        std::lock_guard lock(mutex_);
        // While a notice is posted and has not run, further arrivals add none: that makes one call
        // for a burst.
        if (!arrival_ || arrivalPosted_) return;
        loop = loop_.lock();
        if (!loop) return;
        arrivalPosted_ = true;
    }
    loop->post(fnd::bindWeak(this, [](GrowingBuffer& self) {
        std::function<void()> handler;
        {
            std::lock_guard lock(self.mutex_);
            // Cleared before the handler runs, so bytes that come during the call post a new
            // notice.
            self.arrivalPosted_ = false;
            handler = self.arrival_;
        }
        // Called on a copy and without the lock, so the handler may read the buffer or replace
        // itself.
        if (handler) handler();
    }));
}

void GrowingBuffer::setWriterHold(std::function<void(bool)> hold) {
    std::lock_guard lock(mutex_);
    hold_ = std::move(hold);
    // Arms just when no bytes are here and the end has not come; otherwise there is no start left
    // to hold for.
    writerHold_ = hold_ && bytes_.empty() && !complete_ && !failed_ ? WriterHold::Armed : WriterHold::None;
}

void GrowingBuffer::setFirstBytesHandler(std::function<void()> handler) {
    std::function<void()> due;
    {
        std::lock_guard lock(mutex_);
        firstBytes_ = std::move(handler);
        due = takeFirstBytesHandler();
    }
    if (due) due();
}

std::function<void()> GrowingBuffer::takeFirstBytesHandler() {
    if (!firstBytes_ || (bytes_.empty() && !complete_ && !failed_)) return {};
    // The exchange empties the member, so a later append or end finds nothing to call again.
    return std::exchange(firstBytes_, nullptr);
}

void GrowingBuffer::letWriterGo() {
    std::lock_guard lock(mutex_);
    letWriterGoLocked();
}

void GrowingBuffer::letWriterGoLocked() const {
    // hold_(false) is called just to answer an earlier hold_(true); a hold still Armed goes to
    // Over silently, and append then no longer starts it.
    if (writerHold_ == WriterHold::Holding) hold_(false);
    if (writerHold_ != WriterHold::None) writerHold_ = WriterHold::Over;
}

bool GrowingBuffer::append(std::string_view bytes) {
    std::function<void()> firstBytes;
    {
        std::lock_guard lock(mutex_);
        if (complete_ || failed_) return false;
        // Compared by subtraction so that the sum cannot overflow. With a bound of 10 and 8 held,
        // 2 more bytes fit and 3 fail the buffer, none of them kept.
        if (bytes.size() > maxBytes_ - bytes_.size()) {
            failed_ = true;
        } else {
            // Reserving the announced length once saves regrowing and copying; a length above the
            // bound is not reserved.
            if (expected_ && *expected_ <= maxBytes_ && bytes_.capacity() < *expected_) bytes_.reserve(*expected_);
            bytes_.append(bytes);
            if (writerHold_ == WriterHold::Armed && !bytes_.empty()) {
                writerHold_ = WriterHold::Holding;
                hold_(true);
            }
        }
        if (failed_) letWriterGoLocked();
        firstBytes = takeFirstBytesHandler();
    }
    if (firstBytes) firstBytes();
    changed_.notify_all();
    tellArrival();
    // hasFailed takes the mutex itself, so it must come after the locked block.
    return !hasFailed();
}

void GrowingBuffer::setExpectedLength(std::optional<uint64_t> length) {
    std::lock_guard lock(mutex_);
    if (!complete_) expected_ = length;
}

void GrowingBuffer::finish() {
    std::function<void()> firstBytes;
    {
        std::lock_guard lock(mutex_);
        if (failed_) return;
        complete_ = true;
        // The real size replaces the announced length, which may have been wrong or absent.
        expected_ = bytes_.size();
        letWriterGoLocked();
        firstBytes = takeFirstBytesHandler();
    }
    if (firstBytes) firstBytes();
    changed_.notify_all();
    tellArrival();
}

void GrowingBuffer::fail() {
    std::function<void()> firstBytes;
    {
        std::lock_guard lock(mutex_);
        if (complete_) return;
        failed_ = true;
        letWriterGoLocked();
        firstBytes = takeFirstBytesHandler();
    }
    if (firstBytes) firstBytes();
    changed_.notify_all();
    tellArrival();
}

uint64_t GrowingBuffer::size() const {
    std::lock_guard lock(mutex_);
    return bytes_.size();
}

std::optional<uint64_t> GrowingBuffer::expectedLength() const {
    std::lock_guard lock(mutex_);
    return expected_;
}

bool GrowingBuffer::isComplete() const {
    std::lock_guard lock(mutex_);
    return complete_;
}

bool GrowingBuffer::hasFailed() const {
    std::lock_guard lock(mutex_);
    return failed_;
}

bool GrowingBuffer::readWouldWait(uint64_t offset) const {
    std::lock_guard lock(mutex_);
    return offset >= bytes_.size() && !complete_ && !failed_;
}

int64_t GrowingBuffer::read(uint64_t offset, void* out, size_t n, const std::atomic<bool>* cancelled) const {
    std::unique_lock lock(mutex_);
    // A reader that needs more than the bytes held to lets the writer go on.
    if (offset >= bytes_.size() && writerHold_ == WriterHold::Holding) letWriterGoLocked();
    // The predicate is checked under the lock before sleeping and after each wake-up, so an
    // arrival just before the wait is not missed.
    changed_.wait(lock, [&] {
        return offset < bytes_.size() || complete_ || failed_ || (cancelled && cancelled->load());
    });
    // Cancelling wins even when bytes are here.
    if (cancelled && cancelled->load()) return -1;
    if (offset >= bytes_.size()) return complete_ ? 0 : -1;
    // A read may be short: with 10 bytes held, offset 8 and n 4 give 2, without waiting for the
    // rest.
    const size_t count = static_cast<size_t>(std::min<uint64_t>(n, bytes_.size() - offset));
    std::memcpy(out, bytes_.data() + offset, count);
    return static_cast<int64_t>(count);
}

void GrowingBuffer::interrupt() {
    // Taking the lock orders the reader's look at its flag with this wake-up. The reader is going:
    // the writer goes on.
    {
        std::lock_guard lock(mutex_);
        letWriterGoLocked();
    }
    changed_.notify_all();
}

}  // namespace media
