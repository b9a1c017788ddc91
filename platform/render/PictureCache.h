#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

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
// Entries are keyed by the id of the picture's pixels (ui::PixelBuffer), which a picture that
// changes does not keep, so nothing is drawn from an entry of old pixels; when pixels go, their
// ids are told to the cache, which drops their entries at its next draw: whoever drops a picture
// never waits for the cache, and the memory goes on the cache's worker, outside the frames.
//
// How each draw goes is planPicture()'s. What a plan leaves to the worker is made on the cache's
// worker thread, which holds the pixels it reads: a picture may change or go meanwhile. A job
// whose pixels nobody else holds any longer when its turn comes is dropped unmade.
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

    // The painters' cache (lives for the whole process; cleared when the process state resets).
    static PictureCache& shared();

    PictureCache(size_t preparedBytes, size_t scaledBytes);
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // Both bounds; entries over them go at once.
    void setLimits(size_t preparedBytes, size_t scaledBytes);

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
    Drawing draw(const ui::Image& image, const PictureDraw& draw);
    // Whether that job still waits or runs (false once its picture is kept, or was dropped).
    bool preparing(uint64_t job) const;
    // Waits until no job waits or runs, or the deadline passes: true when none does.
    bool waitUntilIdle(std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max()) const;
    // The worker's time spent making pictures, in all (ms).
    double workerMs() const;

    struct Usage {
        size_t preparedBytes = 0, scaledBytes = 0;
        size_t preparedEntries = 0, scaledEntries = 0;
        size_t jobs = 0;       // waiting or running
        bool working = false;  // the worker is making one
    };
    // After dropping what was kept for pixels that went.
    Usage usage();
    // Drops every entry and every job (one running ends unkept).
    void clear();

private:
    // What the worker makes: the pixels it reads, held, and the loop to wake when it is done.
    struct Job {
        CopyKey key;
        ui::PixelBuffer pixels;
        std::weak_ptr<fnd::RunLoop> loop;
    };

    static void tellCaches(uint64_t goneContent);
    void dropGone();
    void startWorker();
    PictureHeld held(const CopyKey& copy, const CopyKey& prepared) const;
    uint64_t start(const ui::PixelBuffer& pixels, const CopyKey& key);
    void work();
    void runFirst(std::unique_lock<std::mutex>& lock);

    // Ids of pixels that went, told from any thread; dropped under mutex_ at the next draw.
    std::mutex goneMutex_;
    std::vector<uint64_t> gone_;

    mutable std::mutex mutex_;
    mutable std::condition_variable jobsChanged_;
    std::map<uint64_t, Job> jobs_;  // waiting and running, in the order asked
    std::map<CopyKey, uint64_t> jobOf_;
    uint64_t nextJob_ = 0;
    uint64_t running_ = 0;
    std::vector<Surface> released_;  // dropped entries' surfaces, for the worker to let go of
    double workerMs_ = 0;
    bool stopping_ = false;
    std::thread worker_;
    SurfaceLru prepared_, scaled_;
};

}  // namespace render
