#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace fnd {
class RunLoop;
}  // namespace fnd

namespace ui {
class Image;
}  // namespace ui

namespace render {

// Pictures made ready for cairo, so that a picture drawn on frame after frame is converted and
// scaled once:
// - prepared: the picture's straight RGBA as cairo's premultiplied ARGB (an opaque picture's as
//   RGB, which cairo copies where it would blend), at its own size, kept for pictures drawn at
//   their own size or larger;
// - scaled: the picture at a size (and sub-pixel place) it is drawn at on the device where cairo
//   would filter it (shrunk, enlarged, or a fraction of a pixel off), with the filter the painter
//   draws pictures with (RGB too for an opaque picture: its edges extend).
//   Its prepared pixels are made for it and not kept (unless kept already): a frame that draws
//   the picture so draws the copy.
// Each kind is kept under its own bound of bytes, the least recently drawn going first; a
// picture larger than its bound is made for the draw and not kept. Entries are keyed by the
// picture's contentId(), so a picture whose pixels changed is never drawn from an entry of its
// old pixels, and they go as soon as the picture changes or goes (ui::Image tells the cache).
//
// Pictures made ahead: a draw that can go without a picture this once (the window's renderer,
// which draws its place again when it is ready) passes a Later. When nothing is kept for the
// picture, the cache's worker thread makes it and the draw is answered nullptr with the job to
// wait for, instead of making it within the frame. Only pictures worth it are made so: one of at
// least kLaterPixels (a photo, a banner or background of the bundle; not an icon) whose result
// will be kept. The worker reads the picture's pixels while the picture lives unchanged: a picture that
// changes or goes first waits for the worker to finish reading it (ui::Image tells the cache
// before).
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

    // Where a picture's pixels land on the device: pixel (x, y) of the picture lands at
    // (originX + x · scaleX, originY + y · scaleY).
    struct Placement {
        double originX = 0, originY = 0, scaleX = 1, scaleY = 1;
    };
    // Whether cairo draws a picture so placed pixel for pixel (nearest, unfiltered): its area
    // within 1/256 of its own, its origin on whole pixels.
    static bool drawnPixelForPixel(const Placement& placement);
    // Whether drawing with this placement takes a scaled copy: cairo would filter it (the picture
    // shrunk, enlarged, or at its own size a fraction of a pixel off), to at least a pixel each
    // way; a copy larger than the picture only when it takes at most half the bound of copies.
    bool takesScaledCopy(const ui::Image& image, const Placement& placement) const;

    // A draw that may go without the picture: mayStart lets it start the work (else it waits only
    // for work under way: a place that showed a picture on the last frame, a video's next frame,
    // is drawn at once); job is set when the answer is nullptr because the picture is being made.
    // A copy that cairo would make by blending between the nearest pixels (near its own size or
    // larger) costs what drawing the picture directly does: when it may not start, no such copy is
    // made within the frame, and direct is set instead (the draw takes the prepared pixels).
    struct Later {
        bool mayStart = false;
        uint64_t job = 0;
        bool direct = false;
    };
    static constexpr int64_t kLaterPixels = 256 * 256;
    // Whether a draw may go without this picture while the worker makes it (its size alone).
    static bool mayBeMadeAhead(const ui::Image& image);

    // The picture's premultiplied pixels (a cairo image surface of its pixel size); nullptr for
    // an empty picture or when cairo cannot make the surface.
    void* prepared(const ui::Image& image, Later* later = nullptr);
    // The picture scaled as the placement places it (takesScaledCopy() must hold): a surface to
    // paint at whole device pixels (copyX, copyY), without scaling.
    void* scaled(const ui::Image& image, const Placement& placement, int* copyX, int* copyY, Later* later = nullptr);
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
    Usage usage() const;
    // Drops every entry made from that content (waiting for the worker to stop reading it).
    void forget(uint64_t contentId);
    // Drops every entry and every job not yet started.
    void clear();

private:
    // A scaled copy: the picture's content, its size on the device and the fraction of a pixel
    // its origin sits at, in 1/64 pixels (one filter: cairo's GOOD). A job's key with width -1
    // stands for the prepared pixels.
    struct ScaledKey {
        uint64_t content = 0;
        int64_t width = 0, height = 0;
        int phaseX = 0, phaseY = 0;
        auto operator<=>(const ScaledKey&) const = default;
    };
    struct Entry {
        void* surface = nullptr;  // cairo_surface_t*
        size_t bytes = 0;
        std::list<uint64_t>::iterator preparedUse;
        std::list<ScaledKey>::iterator scaledUse;
    };

    // What the worker makes: the picture's pixels (alive and unchanged while the job is known,
    // see forget()), and the loop to wake when it is done.
    struct Job {
        ScaledKey key;
        const uint8_t* rgba = nullptr;
        int width = 0, height = 0;
        std::weak_ptr<fnd::RunLoop> loop;
    };

    void* keepPrepared(uint64_t content, void* surface, size_t bytes);
    void* keepScaled(const ScaledKey& key, void* surface, size_t bytes);
    void trimPrepared();
    void trimScaled();
    static void release(Entry& entry);
    // Whether a draw of this picture may wait for a job, and the job it waits for (started when
    // it may start one); 0 when the draw makes the picture itself. Under the lock.
    uint64_t jobFor(const ui::Image& image, const ScaledKey& key, size_t bytes, size_t limit, const Later& later);
    void work();

    mutable std::mutex mutex_;
    mutable std::condition_variable jobsChanged_;
    std::map<uint64_t, Job> jobs_;  // waiting and running, in the order asked
    std::map<ScaledKey, uint64_t> jobOf_;
    uint64_t nextJob_ = 0;
    uint64_t readingContent_ = 0;  // the picture the running job reads
    double workerMs_ = 0;
    bool stopping_ = false;
    std::thread worker_;
    size_t preparedLimit_, scaledLimit_;
    size_t preparedBytes_ = 0, scaledBytes_ = 0;
    std::unordered_map<uint64_t, Entry> prepared_;
    std::list<uint64_t> preparedUse_;  // most recently drawn first
    std::map<ScaledKey, Entry> scaled_;
    std::list<ScaledKey> scaledUse_;
};

}  // namespace render
