#include "render/PictureCache.h"

#include <cairo.h>

#include <cmath>
#include <vector>

#include "foundation/ProcessState.h"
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
cairo_surface_t* premultiplied(const ui::Image& image) {
    const int w = image.pixelWidth(), h = image.pixelHeight();
    const auto& rgba = image.rgba();
    const bool opaque = allOpaque(rgba.data(), static_cast<size_t>(w) * static_cast<size_t>(h));
    cairo_surface_t* surface = cairo_image_surface_create(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y) {
        const uint8_t* from = rgba.data() + static_cast<size_t>(y) * w * 4;
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        if (opaque) opaqueRow(from, row, static_cast<size_t>(w));
        else premultiplyRow(from, row, static_cast<size_t>(w));
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

void forgetRetired(uint64_t contentId) { PictureCache::shared().forget(contentId); }

}  // namespace

PictureCache& PictureCache::shared() {
    // Never destroyed: pictures dropped while the process exits still tell it.
    static PictureCache* cache = [] {
        auto* made = new PictureCache(kDefaultPreparedBytes, kDefaultScaledBytes);
        ui::Image::setRetiredContentObserver(&forgetRetired);
        fnd::ProcessState::addResetHook([made] {
            made->clear();
            made->setLimits(kDefaultPreparedBytes, kDefaultScaledBytes);
        });
        return made;
    }();
    return *cache;
}

PictureCache::PictureCache(size_t preparedBytes, size_t scaledBytes) : preparedLimit_(preparedBytes), scaledLimit_(scaledBytes) {}

PictureCache::~PictureCache() { clear(); }

void PictureCache::setLimits(size_t preparedBytes, size_t scaledBytes) {
    std::lock_guard lock(mutex_);
    preparedLimit_ = preparedBytes;
    scaledLimit_ = scaledBytes;
    trimPrepared();
    trimScaled();
}

bool PictureCache::takesScaledCopy(const ui::Image& image, const Placement& p) {
    // (A picture placed absurdly far off the device is drawn directly too.)
    if (image.empty() || !(std::abs(p.originX) < 1e7) || !(std::abs(p.originY) < 1e7)) return false;
    if (!(p.scaleX <= 1 && p.scaleY <= 1) || !(p.scaleX < 1 || p.scaleY < 1)) return false;
    // cairo takes a draw whose area is within 1/256 of the picture's as one of its own size (pixel
    // for pixel where it lands on whole pixels): such a draw gets no copy, so it looks as before.
    const double det = 1 / (p.scaleX * p.scaleY);
    if (std::abs(det * det - 1) < 1.0 / 256) return false;
    return image.pixelWidth() * p.scaleX >= 1 && image.pixelHeight() * p.scaleY >= 1;
}

void* PictureCache::prepared(const ui::Image& image) {
    if (image.empty()) return nullptr;
    const uint64_t content = image.contentId();
    {
        std::lock_guard lock(mutex_);
        if (auto it = prepared_.find(content); it != prepared_.end()) {
            preparedUse_.splice(preparedUse_.begin(), preparedUse_, it->second.preparedUse);
            return cairo_surface_reference(surf(it->second.surface));
        }
    }
    cairo_surface_t* surface = premultiplied(image);
    if (!surface) return nullptr;
    std::lock_guard lock(mutex_);
    return keepPrepared(content, surface, surfaceBytes(surface));
}

void* PictureCache::scaled(const ui::Image& image, const Placement& p, int* copyX, int* copyY) {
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
    {
        std::lock_guard lock(mutex_);
        if (auto it = scaled_.find(key); it != scaled_.end()) {
            scaledUse_.splice(scaledUse_.begin(), scaledUse_, it->second.scaledUse);
            return cairo_surface_reference(surf(it->second.surface));
        }
    }
    const double width = static_cast<double>(key.width) / kSteps, height = static_cast<double>(key.height) / kSteps;
    const double phaseX = key.phaseX / kSteps, phaseY = key.phaseY / kSteps;
    const double scaleX = width / image.pixelWidth(), scaleY = height / image.pixelHeight();
    const int w = static_cast<int>(std::ceil(phaseX + width)), h = static_cast<int>(std::ceil(phaseY + height));
    // cairo's filter where it filters; where it blends, cairo itself.
    const bool filtered = ShrinkFilter::applies(scaleX, scaleY, phaseX, phaseY);
    auto made = [&](cairo_surface_t* copy) {
        cairo_surface_mark_dirty(copy);
        std::lock_guard lock(mutex_);
        return keepScaled(key, copy, surfaceBytes(copy));
    };
    // The prepared pixels serve when kept (the picture is also drawn at its own size); otherwise
    // they are made for the copy and not kept: the copy is what the next frames draw. An opaque
    // picture filtered needs none: the filter reads its RGBA.
    cairo_surface_t* source = nullptr;
    {
        std::lock_guard lock(mutex_);
        if (auto it = prepared_.find(key.content); it != prepared_.end()) source = cairo_surface_reference(surf(it->second.surface));
    }
    const auto& rgba = image.rgba();
    if (!source && filtered && allOpaque(rgba.data(), static_cast<size_t>(image.pixelWidth()) * static_cast<size_t>(image.pixelHeight()))) {
        cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
        if (cairo_surface_status(copy) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(copy);
            return nullptr;
        }
        cairo_surface_flush(copy);
        ShrinkFilter::runOpaqueRGBA(rgba.data(), image.pixelWidth(), image.pixelHeight(), scaleX, scaleY, phaseX, phaseY,
                                    reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(copy)),
                                    static_cast<size_t>(cairo_image_surface_get_stride(copy)) / 4, w, h);
        return made(copy);
    }
    if (!source) source = premultiplied(image);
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
                          static_cast<size_t>(cairo_image_surface_get_stride(source)) / 4, image.pixelWidth(), image.pixelHeight(),
                          cairo_image_surface_get_format(source) == CAIRO_FORMAT_RGB24, scaleX, scaleY, phaseX, phaseY,
                          reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(copy)),
                          static_cast<size_t>(cairo_image_surface_get_stride(copy)) / 4, w, h);
    } else {
        cairo_t* cr = cairo_create(copy);
        cairo_translate(cr, phaseX, phaseY);
        cairo_scale(cr, scaleX, scaleY);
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
    return made(copy);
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
    return {preparedBytes_, scaledBytes_, prepared_.size(), scaled_.size()};
}

void PictureCache::forget(uint64_t contentId) {
    std::vector<void*> dropped;
    {
        std::lock_guard lock(mutex_);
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
    for (auto& [content, entry] : prepared_) release(entry);
    for (auto& [key, entry] : scaled_) release(entry);
    prepared_.clear();
    scaled_.clear();
    preparedUse_.clear();
    scaledUse_.clear();
    preparedBytes_ = scaledBytes_ = 0;
}

}  // namespace render
