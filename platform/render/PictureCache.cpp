#include "render/PictureCache.h"

#include <sys/resource.h>
#include <unistd.h>

#include <iterator>
#include <utility>

#include "foundation/RunLoop.h"
#include "ui/Image.h"

namespace render {

PictureCache::PictureCache(size_t preparedBytes, size_t scaledBytes) : prepared_(preparedBytes), scaled_(scaledBytes) {}

PictureCache::~PictureCache() {
    std::thread worker;
    {
        fnd::MutexLock lock(mutex_);
        stopping_ = true;
        worker = std::move(worker_);
    }
    jobsChanged_.notifyAll();
    if (worker.joinable()) worker.join();
}

void PictureCache::dropGone() {
    for (uint64_t content : gone_->take()) {
        prepared_.drop(content, released_);
        scaled_.drop(content, released_);
    }
}

void PictureCache::startWorker() {
    if (!worker_.joinable()) worker_ = std::thread([this] { work(); });
}

void PictureCache::setLimits(size_t preparedBytes, size_t scaledBytes) {
    fnd::MutexLock lock(mutex_);
    prepared_.setLimit(preparedBytes, released_);
    scaled_.setLimit(scaledBytes, released_);
}

void PictureCache::setJobEnded(JobEnded ended) {
    fnd::MutexLock lock(mutex_);
    jobEnded_ = std::move(ended);
}

void PictureCache::setJobSeamForTesting(JobSeam seam) {
    fnd::MutexLock lock(mutex_);
    seam_ = std::move(seam);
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
        fnd::MutexLock lock(mutex_);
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
        fnd::MutexLock lock(mutex_);
        out.surface = keep(pixels, out.plan.copy ? copy.key : preparedKey, std::move(made));
    }
    if (out.plan.copy) out.x = copy.x, out.y = copy.y;
    return out;
}

// Keeps what was made of the pixels, which are then to tell the cache when they go.
Surface PictureCache::keep(const ui::PixelBuffer& pixels, const CopyKey& key, Surface made) {
    Surface kept = (key.prepared() ? prepared_ : scaled_).keep(key, std::move(made), released_);
    pixels.tellWhenGone(gone_);
    return kept;
}

void PictureCache::endFrame() {
    std::vector<Surface> released;
    bool toWorker = false;
    {
        fnd::MutexLock lock(mutex_);
        dropGone();
        if (released_.empty()) return;
        toWorker = worker_.joinable();
        if (toWorker) {
            workerReleases_.insert(workerReleases_.end(), std::make_move_iterator(released_.begin()),
                                   std::make_move_iterator(released_.end()));
            released_.clear();
        } else {
            released.swap(released_);
        }
    }
    if (toWorker) jobsChanged_.notifyAll();
    // Else let go of here, outside the lock.
}

uint64_t PictureCache::start(const ui::PixelBuffer& pixels, const CopyKey& key) {
    const uint64_t id = ++nextJob_;
    jobs_.emplace(id, Job{key, pixels, fnd::RunLoop::mainPtr()});
    jobOf_.emplace(key, id);
    startWorker();
    jobsChanged_.notifyAll();
    return id;
}

void PictureCache::work() {
    // Behind the drawing thread: a picture made ahead gives way to the frames.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
    fnd::MutexLock lock(mutex_);
    while (true) {
        while (!stopping_ && jobs_.empty() && workerReleases_.empty()) jobsChanged_.wait(mutex_);
        if (stopping_) return;
        if (!workerReleases_.empty()) {
            std::vector<Surface> released = std::move(workerReleases_);
            workerReleases_.clear();
            lock.unlock();
            released.clear();
            lock.lock();
        }
        if (!jobs_.empty()) runFirst();
        jobsChanged_.notifyAll();
    }
}

// Makes the first job, the lock (held by the caller) let go meanwhile, and keeps what it made
// unless the job was dropped meanwhile (everything was) or nobody else holds its pixels any
// longer; a job whose pixels nobody else holds when its turn comes is dropped unmade. Either way
// its end is posted as it is taken off the jobs, so that whoever sees it gone finds its end on its
// way; the worker is idle once it has let go of the job's pixels (which, going, post their id).
void PictureCache::runFirst() {
    const uint64_t id = jobs_.begin()->first;
    Job job = std::move(jobs_.begin()->second);
    const JobSeam seam = seam_;
    running_ = id;
    if (!job.pixels.sole()) {
        mutex_.unlock();
        if (seam) seam(JobMoment::Making, id);
        const auto start = std::chrono::steady_clock::now();
        Surface made = makeCopy(job.pixels, job.key);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (seam) seam(JobMoment::Made, id);
        mutex_.lock();
        workerMs_ += ms;
        if (jobs_.count(id) && made && !job.pixels.sole()) keep(job.pixels, job.key, std::move(made));
    }
    if (jobs_.erase(id)) jobOf_.erase(job.key);
    tellEnded(job, id, jobEnded_);
    mutex_.unlock();
    job.pixels = {};
    if (seam) seam(JobMoment::Kept, id);
    mutex_.lock();
    running_ = 0;
}

void PictureCache::tellEnded(const Job& job, uint64_t id, const JobEnded& ended) const {
    if (!ended) return;
    if (auto loop = job.loop.lock()) loop->post([ended, id] { ended(id); });
}

bool PictureCache::waitUntilIdle(std::chrono::steady_clock::time_point deadline) const {
    fnd::MutexLock lock(mutex_);
    while (!jobs_.empty() || running_ != 0)
        if (!jobsChanged_.waitUntil(mutex_, deadline)) return jobs_.empty() && running_ == 0;
    return true;
}

double PictureCache::workerMs() const {
    fnd::MutexLock lock(mutex_);
    return workerMs_;
}

PictureCache::Usage PictureCache::usage() {
    fnd::MutexLock lock(mutex_);
    dropGone();
    return {prepared_.bytes(), scaled_.bytes(), prepared_.size(), scaled_.size(), jobs_.size(), running_ != 0};
}

void PictureCache::clear() {
    std::map<uint64_t, Job> dropped;
    std::vector<Surface> released;
    JobEnded ended;
    {
        fnd::MutexLock lock(mutex_);
        dropped.swap(jobs_);
        // The job under way is told by the worker, once it has run.
        dropped.erase(running_);
        jobOf_.clear();
        prepared_.clear(released_);
        scaled_.clear(released_);
        released.swap(released_);
        ended = jobEnded_;
        jobsChanged_.notifyAll();
    }
    for (const auto& [id, job] : dropped) tellEnded(job, id, ended);
}

}  // namespace render
