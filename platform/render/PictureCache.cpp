#include "render/PictureCache.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

#include "foundation/ProcessState.h"
#include "foundation/RunLoop.h"
#include "ui/Image.h"

namespace render {

namespace {

// Every cache, told of the pixels that go.
std::mutex& cachesMutex() {
    static auto* m = new std::mutex;
    return *m;
}
std::vector<PictureCache*>& caches() {
    static auto* all = new std::vector<PictureCache*>;
    return *all;
}

}  // namespace

PictureCache& PictureCache::shared() {
    // Never destroyed: pictures dropped while the process exits still tell it.
    static PictureCache* cache = [] {
        auto* made = new PictureCache(kDefaultPreparedBytes, kDefaultScaledBytes);
        fnd::ProcessState::addResetHook([made] {
            made->clear();
            made->setLimits(kDefaultPreparedBytes, kDefaultScaledBytes);
        });
        return made;
    }();
    return *cache;
}

PictureCache::PictureCache(size_t preparedBytes, size_t scaledBytes) : prepared_(preparedBytes), scaled_(scaledBytes) {
    std::lock_guard lock(cachesMutex());
    caches().push_back(this);
    ui::PixelBuffer::setGoneObserver(&tellCaches);
}

PictureCache::~PictureCache() {
    {
        std::lock_guard lock(cachesMutex());
        std::erase(caches(), this);
    }
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    jobsChanged_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void PictureCache::tellCaches(uint64_t goneContent) {
    std::lock_guard lock(cachesMutex());
    for (PictureCache* cache : caches()) {
        std::lock_guard gone(cache->goneMutex_);
        cache->gone_.push_back(goneContent);
    }
}

void PictureCache::dropGone() {
    std::vector<uint64_t> gone;
    {
        std::lock_guard lock(goneMutex_);
        gone.swap(gone_);
    }
    for (uint64_t content : gone) {
        prepared_.drop(content, released_);
        scaled_.drop(content, released_);
    }
    if (released_.empty()) return;
    startWorker();
    jobsChanged_.notify_all();
}

void PictureCache::startWorker() {
    if (!worker_.joinable()) worker_ = std::thread([this] { work(); });
}

void PictureCache::setLimits(size_t preparedBytes, size_t scaledBytes) {
    std::lock_guard lock(mutex_);
    prepared_.setLimit(preparedBytes);
    scaled_.setLimit(scaledBytes);
}

PictureHeld PictureCache::held(const CopyKey& copy, const CopyKey& prepared) const {
    return {scaled_.contains(copy), prepared_.contains(prepared), jobOf_.count(copy) > 0, jobOf_.count(prepared) > 0,
            scaled_.limit(), prepared_.limit()};
}

PictureCache::Drawing PictureCache::draw(const ui::Image& image, const PictureDraw& draw) {
    const ui::PixelBuffer& pixels = image.pixels();
    const CopyKey preparedKey{pixels.id()};
    CopyPlace copy;
    if (draw.placement) copy = copyPlace(pixels.width(), pixels.height(), *draw.placement);
    copy.key.content = preparedKey.content;

    Drawing out;
    Surface source;  // a copy's, made within the frame: the prepared pixels when kept
    {
        std::lock_guard lock(mutex_);
        dropGone();
        out.plan = planPicture(draw, held(copy.key, preparedKey));
        const CopyKey& key = out.plan.copy ? copy.key : preparedKey;
        switch (out.plan.made) {
        case PicturePlan::Made::Kept: out.surface = (out.plan.copy ? scaled_ : prepared_).find(key); break;
        case PicturePlan::Made::JobUnderWay: out.job = jobOf_.at(key); return out;
        case PicturePlan::Made::JobStarted: out.job = start(pixels, key); return out;
        case PicturePlan::Made::WithinTheFrame: source = out.plan.copy ? prepared_.peek(preparedKey) : Surface{}; break;
        }
    }
    if (out.plan.made == PicturePlan::Made::WithinTheFrame) {
        Surface made = makeCopy(pixels, out.plan.copy ? copy.key : preparedKey, source);
        std::lock_guard lock(mutex_);
        out.surface = out.plan.copy ? scaled_.keep(copy.key, std::move(made)) : prepared_.keep(preparedKey, std::move(made));
    }
    if (out.plan.copy) out.x = copy.x, out.y = copy.y;
    return out;
}

uint64_t PictureCache::start(const ui::PixelBuffer& pixels, const CopyKey& key) {
    const uint64_t id = ++nextJob_;
    jobs_.emplace(id, Job{key, pixels, fnd::RunLoop::mainPtr()});
    jobOf_.emplace(key, id);
    startWorker();
    jobsChanged_.notify_all();
    return id;
}

void PictureCache::work() {
    // Behind the drawing thread: a picture made ahead gives way to the frames.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
    std::unique_lock lock(mutex_);
    while (true) {
        jobsChanged_.wait(lock, [this] { return stopping_ || !jobs_.empty() || !released_.empty(); });
        if (stopping_) return;
        if (!released_.empty()) {
            std::vector<Surface> released = std::move(released_);
            released_.clear();
            lock.unlock();
            released.clear();
            lock.lock();
        }
        if (!jobs_.empty()) runFirst(lock);
        jobsChanged_.notify_all();
    }
}

// Makes the first job, the lock released meanwhile, and keeps what it made unless the job was
// dropped meanwhile (everything was) or nobody else holds its pixels any longer; a job whose
// pixels nobody else holds when its turn comes is dropped unmade.
void PictureCache::runFirst(std::unique_lock<std::mutex>& lock) {
    const uint64_t id = jobs_.begin()->first;
    Job job = std::move(jobs_.begin()->second);
    if (!job.pixels.sole()) {
        running_ = id;
        lock.unlock();
        const auto start = std::chrono::steady_clock::now();
        Surface made = makeCopy(job.pixels, job.key);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        lock.lock();
        running_ = 0;
        workerMs_ += ms;
        if (jobs_.count(id) && made && !job.pixels.sole()) (job.key.prepared() ? prepared_ : scaled_).keep(job.key, std::move(made));
    }
    if (jobs_.erase(id)) jobOf_.erase(job.key);
    // Let go of before the job is seen done: pixels that go with it are told at once.
    job.pixels = {};
    lock.unlock();
    // The window draws the picture's place again.
    if (auto loop = job.loop.lock()) loop->post([] {});
    lock.lock();
}

bool PictureCache::preparing(uint64_t job) const {
    std::lock_guard lock(mutex_);
    return jobs_.count(job) > 0;
}

bool PictureCache::waitUntilIdle(std::chrono::steady_clock::time_point deadline) const {
    std::unique_lock lock(mutex_);
    return jobsChanged_.wait_until(lock, deadline, [this] { return jobs_.empty(); });
}

double PictureCache::workerMs() const {
    std::lock_guard lock(mutex_);
    return workerMs_;
}

PictureCache::Usage PictureCache::usage() {
    std::lock_guard lock(mutex_);
    dropGone();
    return {prepared_.bytes(), scaled_.bytes(), prepared_.size(), scaled_.size(), jobs_.size(), running_ != 0};
}

void PictureCache::clear() {
    std::lock_guard lock(mutex_);
    jobs_.clear();
    jobOf_.clear();
    prepared_.clear();
    scaled_.clear();
    jobsChanged_.notify_all();
}

}  // namespace render
