#include "ui/PixelBuffer.h"

#include <atomic>
#include <utility>

namespace ui {

namespace {

const std::vector<uint8_t>& noBytes() {
    static const std::vector<uint8_t> none;
    return none;
}

}  // namespace

// The buffer and its count of handles. The count is ours rather than std::shared_ptr's: sole()
// must also tell that the other holders' reads are over (an acquiring read of the count), which a
// shared_ptr's use_count() does not.
struct PixelBuffer::Shared {
    Shared(int w, int h, std::vector<uint8_t> bytes) : width(w), height(h), rgba(std::move(bytes)) {}
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    std::atomic<int> holders{1};
    std::atomic<uint64_t> id{0};
    // The inboxes to tell when the buffer goes.
    fnd::Mutex tellMutex;
    std::vector<std::weak_ptr<PixelsGoneInbox>> tell GUARDED_BY(tellMutex);
};

void PixelsGoneInbox::post(uint64_t id) {
    fnd::MutexLock lock(mutex_);
    ids_.push_back(id);
}

std::vector<uint64_t> PixelsGoneInbox::take() {
    std::vector<uint64_t> ids;
    fnd::MutexLock lock(mutex_);
    ids.swap(ids_);
    return ids;
}

PixelBuffer::PixelBuffer(int width, int height, std::vector<uint8_t> rgba)
    : shared_(new Shared(width, height, std::move(rgba))) {}

PixelBuffer::PixelBuffer(const PixelBuffer& other) : shared_(other.shared_) {
    if (shared_) shared_->holders.fetch_add(1, std::memory_order_relaxed);
}

PixelBuffer::PixelBuffer(PixelBuffer&& other) noexcept : shared_(std::exchange(other.shared_, nullptr)) {}

PixelBuffer& PixelBuffer::operator=(PixelBuffer other) noexcept {
    std::swap(shared_, other.shared_);
    return *this;
}

PixelBuffer::~PixelBuffer() { drop(); }

void PixelBuffer::drop() noexcept {
    Shared* shared = std::exchange(shared_, nullptr);
    if (!shared || shared->holders.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    std::vector<std::weak_ptr<PixelsGoneInbox>> tell;
    {
        fnd::MutexLock lock(shared->tellMutex);
        tell.swap(shared->tell);
    }
    const uint64_t id = shared->id.load(std::memory_order_relaxed);
    for (const auto& weak : tell)
        if (auto inbox = weak.lock()) inbox->post(id);
    delete shared;
}

int PixelBuffer::width() const { return shared_ ? shared_->width : 0; }
int PixelBuffer::height() const { return shared_ ? shared_->height : 0; }
const std::vector<uint8_t>& PixelBuffer::rgba() const { return shared_ ? shared_->rgba : noBytes(); }

uint64_t PixelBuffer::id() const {
    if (!shared_) return 0;
    uint64_t id = shared_->id.load(std::memory_order_relaxed);
    if (id != 0) return id;
    static std::atomic<uint64_t> next{0};
    const uint64_t mine = next.fetch_add(1, std::memory_order_relaxed) + 1;
    // Another holder may have asked at the same time: the first answer stays.
    return shared_->id.compare_exchange_strong(id, mine, std::memory_order_relaxed) ? mine : id;
}

bool PixelBuffer::sole() const { return shared_ && shared_->holders.load(std::memory_order_acquire) == 1; }

std::vector<uint8_t> PixelBuffer::release() && {
    if (!shared_) return {};
    std::vector<uint8_t> bytes = sole() ? std::move(shared_->rgba) : shared_->rgba;
    drop();
    return bytes;
}

uint8_t* PixelBuffer::writableData() {
    if (!sole() || shared_->id.load(std::memory_order_relaxed) != 0) return nullptr;
    return shared_->rgba.data();
}

void PixelBuffer::tellWhenGone(const std::shared_ptr<PixelsGoneInbox>& inbox) const {
    if (!shared_ || !inbox) return;
    // The id the inbox will be told, taken now if nobody asked yet.
    id();
    fnd::MutexLock lock(shared_->tellMutex);
    std::erase_if(shared_->tell, [](const std::weak_ptr<PixelsGoneInbox>& weak) { return weak.expired(); });
    for (const auto& weak : shared_->tell)
        if (weak.lock() == inbox) return;
    shared_->tell.push_back(inbox);
}

}  // namespace ui
