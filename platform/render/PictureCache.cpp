#include "render/PictureCache.h"

#include <cairo.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/ProcessState.h"
#include "foundation/RunLoop.h"
#include "render/PixelWords.h"
#include "render/ShrinkFilter.h"
#include "ui/Image.h"

namespace render {

namespace {

cairo_surface_t* surf(void* p) { return static_cast<cairo_surface_t*>(p); }

// Positions and sizes of scaled copies are kept to 1/64 of a device pixel.
constexpr double kSteps = 64;

size_t surfaceBytes(cairo_surface_t* s) {
    return static_cast<size_t>(cairo_image_surface_get_stride(s)) * static_cast<size_t>(cairo_image_surface_get_height(s));
}

// The picture's straight RGBA pixels as cairo's premultiplied native-endian ARGB; an opaque
// picture's as RGB (the same words), which cairo copies where it would blend.
cairo_surface_t* premultiplied(const uint8_t* rgba, int w, int h) {
    const bool opaque = allOpaque(rgba, static_cast<size_t>(w) * static_cast<size_t>(h));
    cairo_surface_t* surface = cairo_image_surface_create(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y) {
        const uint8_t* from = rgba + static_cast<size_t>(y) * w * 4;
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        if (opaque) opaqueRow(from, row, static_cast<size_t>(w));
        else premultiplyRow(from, row, static_cast<size_t>(w));
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

// Where a scaled copy's pixels come from and go: its size, the fraction of a pixel its origin
// sits at, and the scale, from its key (1/64 pixels).
struct CopyShape {
    double width, height, phaseX, phaseY, scaleX, scaleY;
    int w, h;
};

// The picture (straight RGBA, pictureW × pictureH) shrunk as the shape says: with the painter's
// filter, cairo's GOOD, where that filters (from the RGBA itself for an opaque picture), with
// cairo where it blends. source: the picture's premultiplied pixels when kept (nullptr: made
// here for the copy and not kept).
cairo_surface_t* shrunk(const uint8_t* rgba, int pictureW, int pictureH, const CopyShape& c, cairo_surface_t* source) {
    const int w = c.w, h = c.h;
    const bool filtered = ShrinkFilter::applies(c.scaleX, c.scaleY, c.phaseX, c.phaseY);
    if (!source && filtered && allOpaque(rgba, static_cast<size_t>(pictureW) * static_cast<size_t>(pictureH))) {
        cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
        if (cairo_surface_status(copy) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(copy);
            return nullptr;
        }
        cairo_surface_flush(copy);
        ShrinkFilter::runOpaqueRGBA(rgba, pictureW, pictureH, c.scaleX, c.scaleY, c.phaseX, c.phaseY,
                                    reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(copy)),
                                    static_cast<size_t>(cairo_image_surface_get_stride(copy)) / 4, w, h);
        cairo_surface_mark_dirty(copy);
        return copy;
    }
    if (source) cairo_surface_reference(source);
    else source = premultiplied(rgba, pictureW, pictureH);
    if (!source) return nullptr;
    // An opaque picture's copy is opaque everywhere (its edges extend): RGB too.
    cairo_surface_t* copy = cairo_image_surface_create(cairo_image_surface_get_format(source), w, h);
    if (cairo_surface_status(copy) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(copy);
        cairo_surface_destroy(source);
        return nullptr;
    }
    cairo_surface_flush(source);
    cairo_surface_flush(copy);
    if (filtered) {
        ShrinkFilter::run(reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(source)),
                          static_cast<size_t>(cairo_image_surface_get_stride(source)) / 4, pictureW, pictureH,
                          cairo_image_surface_get_format(source) == CAIRO_FORMAT_RGB24, c.scaleX, c.scaleY, c.phaseX, c.phaseY,
                          reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(copy)),
                          static_cast<size_t>(cairo_image_surface_get_stride(copy)) / 4, w, h);
    } else {
        cairo_t* cr = cairo_create(copy);
        // The draw this copy stands for is one cairo filters (it would not take a copy otherwise);
        // placed on the copy's own grid it may look to cairo as one it draws pixel for pixel, which
        // it would not filter: moved by 1/128 of a pixel, within what the copy's place is kept to,
        // it is filtered as the draw was.
        const double nudge = PictureCache::drawnPixelForPixel({c.phaseX, c.phaseY, c.scaleX, c.scaleY}) ? 1.0 / 128 : 0;
        cairo_translate(cr, c.phaseX + nudge, c.phaseY);
        cairo_scale(cr, c.scaleX, c.scaleY);
        cairo_set_source_surface(cr, source, 0, 0);
        cairo_pattern_t* pattern = cairo_get_source(cr);
        cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
        // As the painter draws: edge pixels extend, so that the edges do not fade into transparency.
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(copy);
    }
    cairo_surface_destroy(source);
    cairo_surface_mark_dirty(copy);
    return copy;
}

// Every cache, told of each picture that changes or goes.
std::mutex& cachesMutex() {
    static auto* m = new std::mutex;
    return *m;
}
std::vector<PictureCache*>& caches() {
    static auto* all = new std::vector<PictureCache*>;
    return *all;
}

void forgetRetired(uint64_t contentId) {
    std::lock_guard lock(cachesMutex());
    for (PictureCache* cache : caches()) cache->forget(contentId);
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

PictureCache::PictureCache(size_t preparedBytes, size_t scaledBytes) : preparedLimit_(preparedBytes), scaledLimit_(scaledBytes) {
    std::lock_guard lock(cachesMutex());
    caches().push_back(this);
    ui::Image::setRetiredContentObserver(&forgetRetired);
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
    clear();
}

void PictureCache::setLimits(size_t preparedBytes, size_t scaledBytes) {
    std::lock_guard lock(mutex_);
    preparedLimit_ = preparedBytes;
    scaledLimit_ = scaledBytes;
    trimPrepared();
    trimScaled();
}

bool PictureCache::drawnPixelForPixel(const Placement& p) {
    // cairo's test: the area within 1/256 of the picture's, and the origin on whole pixels (to
    // the 1/256 of a pixel it keeps positions in).
    const double det = 1 / (p.scaleX * p.scaleY);
    if (!(std::abs(det * det - 1) < 1.0 / 256)) return false;
    auto whole = [](double v) { return std::abs(v - std::round(v)) < 0.5 / 256; };
    return whole(p.originX / p.scaleX) && whole(p.originY / p.scaleY);
}

bool PictureCache::takesScaledCopy(const ui::Image& image, const Placement& p) const {
    // (A picture placed absurdly far off the device is drawn directly too.)
    if (image.empty() || !(std::abs(p.originX) < 1e7) || !(std::abs(p.originY) < 1e7)) return false;
    if (!(p.scaleX > 0 && p.scaleY > 0 && std::isfinite(p.scaleX) && std::isfinite(p.scaleY))) return false;
    if (drawnPixelForPixel(p)) return false;
    if (!(image.pixelWidth() * p.scaleX >= 1 && image.pixelHeight() * p.scaleY >= 1)) return false;
    if (p.scaleX <= 1 && p.scaleY <= 1) return true;
    // Larger than the picture one way: only a copy that can be kept (else the picture is drawn
    // directly, which costs no more than making the copy).
    const double bytes = (std::ceil(image.pixelWidth() * p.scaleX) + 1) * (std::ceil(image.pixelHeight() * p.scaleY) + 1) * 4;
    std::lock_guard lock(mutex_);
    return bytes <= static_cast<double>(scaledLimit_) / 2;
}

void* PictureCache::prepared(const ui::Image& image, Later* later) {
    if (image.empty()) return nullptr;
    const uint64_t content = image.contentId();
    {
        std::lock_guard lock(mutex_);
        if (auto it = prepared_.find(content); it != prepared_.end()) {
            preparedUse_.splice(preparedUse_.begin(), preparedUse_, it->second.preparedUse);
            return cairo_surface_reference(surf(it->second.surface));
        }
        if (later) {
            const size_t bytes = static_cast<size_t>(image.pixelWidth()) * static_cast<size_t>(image.pixelHeight()) * 4;
            later->job = jobFor(image, ScaledKey{content, -1, -1, 0, 0}, bytes, preparedLimit_, *later);
            if (later->job) return nullptr;
        }
    }
    cairo_surface_t* surface = premultiplied(image.rgba().data(), image.pixelWidth(), image.pixelHeight());
    if (!surface) return nullptr;
    std::lock_guard lock(mutex_);
    return keepPrepared(content, surface, surfaceBytes(surface));
}

namespace {

CopyShape shapeOf(int64_t keyWidth, int64_t keyHeight, int keyPhaseX, int keyPhaseY, int pictureW, int pictureH) {
    CopyShape c{};
    c.width = static_cast<double>(keyWidth) / kSteps, c.height = static_cast<double>(keyHeight) / kSteps;
    c.phaseX = keyPhaseX / kSteps, c.phaseY = keyPhaseY / kSteps;
    c.scaleX = c.width / pictureW, c.scaleY = c.height / pictureH;
    c.w = static_cast<int>(std::ceil(c.phaseX + c.width)), c.h = static_cast<int>(std::ceil(c.phaseY + c.height));
    return c;
}

}  // namespace

void* PictureCache::scaled(const ui::Image& image, const Placement& p, int* copyX, int* copyY, Later* later) {
    // The copy's pixel grid is the device's: its origin the whole pixel at or left of (above) the
    // picture's, the picture drawn into it from the fraction of a pixel past that.
    const double x = std::round(p.originX * kSteps) / kSteps, y = std::round(p.originY * kSteps) / kSteps;
    *copyX = static_cast<int>(std::floor(x));
    *copyY = static_cast<int>(std::floor(y));
    ScaledKey key;
    key.content = image.contentId();
    key.width = std::llround(image.pixelWidth() * p.scaleX * kSteps);
    key.height = std::llround(image.pixelHeight() * p.scaleY * kSteps);
    key.phaseX = static_cast<int>(std::lround((x - *copyX) * kSteps));
    key.phaseY = static_cast<int>(std::lround((y - *copyY) * kSteps));
    const CopyShape shape = shapeOf(key.width, key.height, key.phaseX, key.phaseY, image.pixelWidth(), image.pixelHeight());
    // The prepared pixels serve when kept (the picture is also drawn at its own size); otherwise
    // they are made for the copy and not kept: the copy is what the next frames draw.
    cairo_surface_t* source = nullptr;
    {
        std::lock_guard lock(mutex_);
        if (auto it = scaled_.find(key); it != scaled_.end()) {
            scaledUse_.splice(scaledUse_.begin(), scaledUse_, it->second.scaledUse);
            return cairo_surface_reference(surf(it->second.surface));
        }
        if (later) {
            later->job = jobFor(image, key, static_cast<size_t>(shape.w) * static_cast<size_t>(shape.h) * 4, scaledLimit_, *later);
            if (later->job) return nullptr;
            if (!later->mayStart && !ShrinkFilter::applies(shape.scaleX, shape.scaleY, shape.phaseX, shape.phaseY)) {
                later->direct = true;
                return nullptr;
            }
        }
        if (auto it = prepared_.find(key.content); it != prepared_.end()) source = surf(it->second.surface);
        if (source) cairo_surface_reference(source);
    }
    cairo_surface_t* copy = shrunk(image.rgba().data(), image.pixelWidth(), image.pixelHeight(), shape, source);
    if (source) cairo_surface_destroy(source);
    if (!copy) return nullptr;
    std::lock_guard lock(mutex_);
    return keepScaled(key, copy, surfaceBytes(copy));
}

bool PictureCache::mayBeMadeAhead(const ui::Image& image) {
    return static_cast<int64_t>(image.pixelWidth()) * image.pixelHeight() >= kLaterPixels;
}

uint64_t PictureCache::jobFor(const ui::Image& image, const ScaledKey& key, size_t bytes, size_t limit, const Later& later) {
    if (auto it = jobOf_.find(key); it != jobOf_.end()) return it->second;
    if (!later.mayStart || !mayBeMadeAhead(image) || bytes > limit) return 0;
    const uint64_t id = ++nextJob_;
    jobs_.emplace(id, Job{key, image.rgba().data(), image.pixelWidth(), image.pixelHeight(), fnd::RunLoop::mainPtr()});
    jobOf_.emplace(key, id);
    if (!worker_.joinable()) worker_ = std::thread([this] { work(); });
    jobsChanged_.notify_all();
    return id;
}

void PictureCache::work() {
    // Behind the drawing thread: a picture made ahead gives way to the frames.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
    std::unique_lock lock(mutex_);
    while (true) {
        jobsChanged_.wait(lock, [this] { return stopping_ || (!jobs_.empty() && readingContent_ == 0); });
        if (stopping_) return;
        const uint64_t id = jobs_.begin()->first;
        const Job job = jobs_.begin()->second;
        readingContent_ = job.key.content;
        lock.unlock();
        const auto start = std::chrono::steady_clock::now();
        cairo_surface_t* made = job.key.width < 0 ? premultiplied(job.rgba, job.width, job.height)
                                                  : shrunk(job.rgba, job.width, job.height,
                                                           shapeOf(job.key.width, job.key.height, job.key.phaseX, job.key.phaseY,
                                                                   job.width, job.height),
                                                           nullptr);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        lock.lock();
        readingContent_ = 0;
        workerMs_ += ms;
        // Gone meanwhile (the picture changed or went, or everything was dropped): not kept.
        if (auto it = jobs_.find(id); it != jobs_.end()) {
            jobs_.erase(it);
            jobOf_.erase(job.key);
            if (made) {
                void* kept = job.key.width < 0 ? keepPrepared(job.key.content, made, surfaceBytes(made))
                                               : keepScaled(job.key, made, surfaceBytes(made));
                made = static_cast<cairo_surface_t*>(kept);
            }
        }
        if (made) cairo_surface_destroy(made);
        jobsChanged_.notify_all();
        // The window draws the picture's place again.
        if (auto loop = job.loop.lock()) {
            lock.unlock();
            loop->post([] {});
            lock.lock();
        }
    }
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

void* PictureCache::keepPrepared(uint64_t content, void* surface, size_t bytes) {
    if (bytes > preparedLimit_) return surface;  // drawn once, not kept
    auto [it, added] = prepared_.try_emplace(content);
    if (!added) {  // made meanwhile by another draw: the one kept serves
        cairo_surface_destroy(surf(surface));
        preparedUse_.splice(preparedUse_.begin(), preparedUse_, it->second.preparedUse);
        return cairo_surface_reference(surf(it->second.surface));
    }
    preparedUse_.push_front(content);
    it->second = Entry{surface, bytes, preparedUse_.begin(), {}};
    preparedBytes_ += bytes;
    trimPrepared();
    return cairo_surface_reference(surf(surface));
}

void* PictureCache::keepScaled(const ScaledKey& key, void* surface, size_t bytes) {
    if (bytes > scaledLimit_) return surface;
    auto [it, added] = scaled_.try_emplace(key);
    if (!added) {
        cairo_surface_destroy(surf(surface));
        scaledUse_.splice(scaledUse_.begin(), scaledUse_, it->second.scaledUse);
        return cairo_surface_reference(surf(it->second.surface));
    }
    scaledUse_.push_front(key);
    it->second = Entry{surface, bytes, {}, scaledUse_.begin()};
    scaledBytes_ += bytes;
    trimScaled();
    return cairo_surface_reference(surf(surface));
}

void PictureCache::trimPrepared() {
    while (preparedBytes_ > preparedLimit_ && !preparedUse_.empty()) {
        auto it = prepared_.find(preparedUse_.back());
        preparedBytes_ -= it->second.bytes;
        release(it->second);
        prepared_.erase(it);
        preparedUse_.pop_back();
    }
}

void PictureCache::trimScaled() {
    while (scaledBytes_ > scaledLimit_ && !scaledUse_.empty()) {
        auto it = scaled_.find(scaledUse_.back());
        scaledBytes_ -= it->second.bytes;
        release(it->second);
        scaled_.erase(it);
        scaledUse_.pop_back();
    }
}

void PictureCache::release(Entry& entry) {
    cairo_surface_destroy(surf(entry.surface));
    entry.surface = nullptr;
}

PictureCache::Usage PictureCache::usage() const {
    std::lock_guard lock(mutex_);
    return {preparedBytes_, scaledBytes_, prepared_.size(), scaled_.size(), jobs_.size(), readingContent_ != 0};
}

void PictureCache::forget(uint64_t contentId) {
    std::vector<void*> dropped;
    {
        std::unique_lock lock(mutex_);
        // Its jobs go; a job reading its pixels finishes reading first.
        for (auto it = jobOf_.lower_bound(ScaledKey{contentId, INT64_MIN, INT64_MIN, INT32_MIN, INT32_MIN});
             it != jobOf_.end() && it->first.content == contentId;) {
            jobs_.erase(it->second);
            it = jobOf_.erase(it);
        }
        jobsChanged_.notify_all();
        jobsChanged_.wait(lock, [&] { return readingContent_ != contentId; });
        if (auto it = prepared_.find(contentId); it != prepared_.end()) {
            preparedBytes_ -= it->second.bytes;
            preparedUse_.erase(it->second.preparedUse);
            dropped.push_back(it->second.surface);
            prepared_.erase(it);
        }
        for (auto it = scaled_.lower_bound(ScaledKey{contentId, INT64_MIN, INT64_MIN, INT32_MIN, INT32_MIN});
             it != scaled_.end() && it->first.content == contentId;) {
            scaledBytes_ -= it->second.bytes;
            scaledUse_.erase(it->second.scaledUse);
            dropped.push_back(it->second.surface);
            it = scaled_.erase(it);
        }
    }
    for (void* s : dropped) cairo_surface_destroy(surf(s));
}

void PictureCache::clear() {
    std::lock_guard lock(mutex_);
    jobs_.clear();
    jobOf_.clear();
    jobsChanged_.notify_all();
    for (auto& [content, entry] : prepared_) release(entry);
    for (auto& [key, entry] : scaled_) release(entry);
    prepared_.clear();
    scaled_.clear();
    preparedUse_.clear();
    scaledUse_.clear();
    preparedBytes_ = scaledBytes_ = 0;
}

}  // namespace render
