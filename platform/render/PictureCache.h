#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "foundation/Mutex.h"
#include "render/PictureCopies.h"
#include "render/PicturePlan.h"
#include "render/Surface.h"
#include "render/SurfaceLru.h"
#include "ui/PixelBuffer.h"

namespace fnd {
class RunLoop;
}  // namespace fnd

namespace ui {
class Image;
}  // namespace ui

namespace render {

// Pictures made ready for cairo (PictureCopies.h), so that a picture drawn on frame after frame is
// converted and scaled once: its prepared pixels, and scaled copies at the sizes and places it is
// drawn at. Each kind is kept under its own bound of bytes, the least recently drawn going first.
// A renderer owns its cache (or is given one) and hands it to its painters.
//
// Entries are keyed by the id of the picture's pixels (ui::PixelBuffer), which a picture that
// changes does not keep, so nothing is drawn from an entry of old pixels. The pixels of each entry
// are asked to post their id to the cache's inbox when they go; the cache drains it at its next
// use, on its own thread: whoever drops a picture never waits for the cache. What the cache lets
// go of (entries of pixels that went, and entries evicted by a draw) is released after the frame
// (endFrame()), outside the lock: on the cache's worker when it has one.
//
// How each draw goes is planPicture()'s. What a plan leaves to the worker is made on the cache's
// worker thread, which holds the pixels it reads: a picture may change or go meanwhile. A job
// whose pixels nobody else holds any longer when its turn comes is dropped unmade, and one whose
// pixels nobody else holds once it is made is not kept. Each job's end (its picture kept, or not)
// is told once, with its id, on the run loop that asked for it (setJobEnded).
class PictureCache {
public:
    // The bounds weigh the time a frame saves against the app's memory, which holds the decoded
    // pictures already: together 16 MiB, and the tour's peak stays under 300 MB.
    // Prepared pixels: 4 MiB, the pictures a screen draws pixel for pixel at their own size (two
    // 750 × 640 photos of the mall's and the post page's carousels, avatars and icons).
    static constexpr size_t kDefaultPreparedBytes = size_t{4} << 20;
    // Scaled copies: 12 MiB, what the four tabs' screens draw filtered at scale 2 (the home feed's
    // 750 × 640 pictures shown 750 × 639.84, its banner enlarged to 750 × 691, 600 × 600 pictures
    // filling their cells, the smaller pictures of the lists), so that switching tabs or scrolling
    // a list back and forth draws from copies.
    static constexpr size_t kDefaultScaledBytes = size_t{12} << 20;

    explicit PictureCache(size_t preparedBytes = kDefaultPreparedBytes, size_t scaledBytes = kDefaultScaledBytes);
    // Waits for a job under way to finish; the jobs waiting end untold.
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // Both bounds; entries over them go at once.
    void setLimits(size_t preparedBytes, size_t scaledBytes) EXCLUDES(mutex_);

    // A draw of a picture (not empty) as its plan has it: the surface to paint (a copy at whole
    // device pixels x, y without scaling; the prepared pixels through the draw's own transform or
    // moved to the plan's pixel), or, left out, the job that makes what it lacks. No surface when
    // cairo could not make one.
    struct Drawing {
        PicturePlan plan;
        Surface surface;
        int x = 0, y = 0;
        uint64_t job = 0;
    };
    Drawing draw(const ui::Image& image, const PictureDraw& draw) EXCLUDES(mutex_);
    // After a frame: lets go of what its draws evicted and of what was kept for pixels that went.
    void endFrame() EXCLUDES(mutex_);

    // Told on the run loop that started a job, once it has ended (its picture kept, or dropped
    // unmade, or not kept), with the job's id. A job that clear() drops is told too.
    using JobEnded = std::function<void(uint64_t job)>;
    void setJobEnded(JobEnded ended) EXCLUDES(mutex_);
    // Waits until no job waits or runs, or the deadline passes: true when none does (the ends of
    // all are then posted).
    bool waitUntilIdle(std::chrono::steady_clock::time_point deadline) const EXCLUDES(mutex_);
    // The worker's time spent making pictures, in all (ms).
    double workerMs() const EXCLUDES(mutex_);

    struct Usage {
        size_t preparedBytes = 0, scaledBytes = 0;
        size_t preparedEntries = 0, scaledEntries = 0;
        size_t jobs = 0;       // waiting or running
        bool working = false;  // the worker is making one
    };
    // After dropping what was kept for pixels that went.
    Usage usage() EXCLUDES(mutex_);
    // Drops every entry and every job (one running ends unkept).
    void clear() EXCLUDES(mutex_);

    // Moments of a job on the worker, for tests that put a change of its picture into each: the
    // copy is being made (the lock let go, its pixels held), it is made and not yet kept, it is
    // kept (or not) and the job's pixels let go. The seam is called on the worker, which waits
    // for it to return.
    enum class JobMoment { Making, Made, Kept };
    using JobSeam = std::function<void(JobMoment moment, uint64_t job)>;
    void setJobSeamForTesting(JobSeam seam) EXCLUDES(mutex_);

private:
    // What the worker makes: the pixels it reads, held, and the loop that asked for it.
    struct Job {
        CopyKey key;
        ui::PixelBuffer pixels;
        std::weak_ptr<fnd::RunLoop> loop;
    };

    void dropGone() REQUIRES(mutex_);
    void startWorker() REQUIRES(mutex_);
    PictureHeld held(const CopyKey& copy, const CopyKey& prepared) const REQUIRES(mutex_);
    Surface keep(const ui::PixelBuffer& pixels, const CopyKey& key, Surface made) REQUIRES(mutex_);
    uint64_t start(const ui::PixelBuffer& pixels, const CopyKey& key) REQUIRES(mutex_);
    void work() EXCLUDES(mutex_);
    void runFirst() REQUIRES(mutex_);
    void tellEnded(const Job& job, uint64_t id, const JobEnded& ended) const;

    // Where the pixels of the entries post their ids when they go.
    const std::shared_ptr<ui::PixelsGoneInbox> gone_ = std::make_shared<ui::PixelsGoneInbox>();

    mutable fnd::Mutex mutex_;
    mutable fnd::CondVar jobsChanged_;
    std::map<uint64_t, Job> jobs_ GUARDED_BY(mutex_);  // waiting and running, in the order asked
    std::map<CopyKey, uint64_t> jobOf_ GUARDED_BY(mutex_);
    uint64_t nextJob_ GUARDED_BY(mutex_) = 0;
    uint64_t running_ GUARDED_BY(mutex_) = 0;
    JobEnded jobEnded_ GUARDED_BY(mutex_);
    JobSeam seam_ GUARDED_BY(mutex_);
    // Surfaces dropped or evicted, to be let go of after the frame; those handed to the worker.
    std::vector<Surface> released_ GUARDED_BY(mutex_);
    std::vector<Surface> workerReleases_ GUARDED_BY(mutex_);
    double workerMs_ GUARDED_BY(mutex_) = 0;
    bool stopping_ GUARDED_BY(mutex_) = false;
    std::thread worker_ GUARDED_BY(mutex_);
    SurfaceLru prepared_ GUARDED_BY(mutex_), scaled_ GUARDED_BY(mutex_);
};

}  // namespace render
