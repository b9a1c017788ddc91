#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ZarvTest.h"
#include "render/CairoPainter.h"
#include "render/PictureCache.h"
#include "render/PixelWords.h"
#include "render/ShrinkFilter.h"
#include "ui/Image.h"

namespace zarv::test {
namespace {

using ui::Rect;
using Pixel = ui::Image::Pixel;

// A picture with detail everywhere (so that a wrong scale or place shows) and a translucent
// band (so that the premultiplied pixels count), or opaque all over (kept as RGB).
ui::ImagePtr pattern(int w, int h, int seed = 0, bool band = true) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = static_cast<uint8_t>((x * 7 + seed * 31) & 0xff);
            p[1] = static_cast<uint8_t>((y * 5) & 0xff);
            p[2] = static_cast<uint8_t>(((x / 9 + y / 9) % 2) * 200 + seed);
            p[3] = band && y > h / 2 && y < h * 3 / 4 ? 128 : 255;
        }
    return ui::Image::fromRGBA(w, h, std::move(rgba));
}

ui::ImagePtr solid(int w, int h, Pixel colour) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = colour.r, rgba[i + 1] = colour.g, rgba[i + 2] = colour.b, rgba[i + 3] = colour.a;
    return ui::Image::fromRGBA(w, h, std::move(rgba));
}

// A white canvas of device pixels, drawn at a number of pixels per point.
struct Canvas {
    cairo_surface_t* surface;
    cairo_t* cr;
    Canvas(int w, int h, double scale) : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)), cr(cairo_create(surface)) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_scale(cr, scale, scale);
    }
    ~Canvas() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    uint32_t at(int x, int y) const {
        cairo_surface_flush(surface);
        return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface))[x];
    }
    int width() const { return cairo_image_surface_get_width(surface); }
    int height() const { return cairo_image_surface_get_height(surface); }
};

// The picture drawn the way the painter drew every picture before it kept any: converted for the
// draw, then scaled by cairo (filter GOOD, edges padded) straight onto the canvas.
void drawDirectly(Canvas& canvas, const ui::Image& image, const Rect& source, const Rect& rect) {
    const int w = image.pixelWidth(), h = image.pixelHeight();
    cairo_surface_t* pixels = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    auto* data = cairo_image_surface_get_data(pixels);
    const int stride = cairo_image_surface_get_stride(pixels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Pixel p = image.pixel(x, y);
            auto pre = [&](uint32_t c) { return (c * p.a + 127) / 255; };
            reinterpret_cast<uint32_t*>(data + y * stride)[x] = (uint32_t{p.a} << 24) | (pre(p.r) << 16) | (pre(p.g) << 8) | pre(p.b);
        }
    cairo_surface_mark_dirty(pixels);
    cairo_t* cr = canvas.cr;
    const double s = image.scale();
    cairo_save(cr);
    cairo_rectangle(cr, rect.x(), rect.y(), rect.width(), rect.height());
    cairo_clip(cr);
    cairo_translate(cr, rect.x(), rect.y());
    cairo_scale(cr, rect.width() / (source.width() * s), rect.height() / (source.height() * s));
    cairo_set_source_surface(cr, pixels, -source.x() * s, -source.y() * s);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(pixels);
}

// The largest difference of one channel between two canvases.
int largestDifference(const Canvas& a, const Canvas& b) {
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const uint32_t p = a.at(x, y), q = b.at(x, y);
            for (int shift = 0; shift < 32; shift += 8)
                most = std::max(most, std::abs(static_cast<int>((p >> shift) & 0xff) - static_cast<int>((q >> shift) & 0xff)));
        }
    return most;
}

class PictureCacheTest : public ZarvTest {
protected:
    // The jobs waiting or running are done (the ends of all are then posted).
    static bool idle(const render::PictureCache& cache) { return cache.waitUntilIdle(std::chrono::steady_clock::now() + 10s); }

    render::PictureCache cache;
};

// The cache's worker held at one moment of its jobs (PictureCache::JobMoment): the test waits
// until a job is there, changes its picture, and lets the worker go on. Every wait has a deadline,
// the worker's too, so that a failing test ends.
class HeldWorker {
public:
    using Moment = render::PictureCache::JobMoment;
    HeldWorker(render::PictureCache& cache, Moment at) : cache_(cache) {
        cache.setJobSeamForTesting([this, at](Moment moment, uint64_t) {
            if (moment != at) return;
            std::unique_lock lock(mutex_);
            arrived_ = true;
            changed_.notify_all();
            changed_.wait_until(lock, deadline_, [this] { return released_; });
        });
    }
    ~HeldWorker() {
        release();
        cache_.setJobSeamForTesting(nullptr);
    }
    HeldWorker(const HeldWorker&) = delete;
    HeldWorker& operator=(const HeldWorker&) = delete;

    // Whether a job reached the moment (false once the deadline passed).
    bool arrived() {
        std::unique_lock lock(mutex_);
        return changed_.wait_until(lock, deadline_, [this] { return arrived_; });
    }
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    render::PictureCache& cache_;
    const std::chrono::steady_clock::time_point deadline_ = std::chrono::steady_clock::now() + 10s;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool arrived_ = false, released_ = false;
};

TEST_F(PictureCacheTest, APictureDrawnFromWhatIsKeptLooksAsConvertingAndScalingItOnTheFrameDid) {
    struct Case {
        const char* what;
        double scale;  // device pixels per point
        Rect source;   // in the picture's points; empty: the whole picture
        Rect rect;
        bool pixelForPixel = false;  // cairo draws it unfiltered
    };
    const std::vector<Case> cases = {
        {"a third of its size, on whole pixels", 1, {}, {10, 12, 100, 80}},
        {"at scale 2, half a point off the pixels", 2, {}, {5.25, 6.75, 60, 40}},
        {"to a size of fractions of a pixel", 1, {}, {3.3, 4.6, 113.3, 71.7}},
        {"shrunk one way, its own size the other", 1, {}, {0, 0, 300, 90}},
        {"a part of it, as a stretched picture's cap", 1, {20, 30, 100, 60}, {8, 8, 50, 30}},
        {"its own size, a fraction of a pixel off", 1, {}, {10.4, 5.7, 300, 240}},
        {"enlarged", 2, {}, {3.3, 4.6, 150.2, 125}},
        {"enlarged one way, as a picture filling its cell", 2, {}, {0, 0, 150, 146}},
        {"its own size to within 1/256, a fraction of a pixel off", 2, {}, {10.3, 20, 150, 119.96}},
        // Its top on a whole pixel, yet cairo filters it: the place it samples, 40 pixels down at
        // that scale, falls between the picture's pixels.
        {"its own size to within 1/256, 40 pixels down", 2, {}, {10, 20, 150, 119.96}},
        {"its own size to within 1/256, on whole pixels", 2, {}, {10, 0, 150, 119.96}, true},
        {"its own size, on whole pixels", 1, {}, {7, 9, 300, 240}, true},
        {"its own size to within 1/256, on whole pixels, one of its columns left out", 1, {}, {0, 9, 299.45, 240}, true},
    };
    // With a translucent band, and opaque (kept as RGB).
    const ui::ImagePtr pictures[] = {pattern(300, 240), pattern(300, 240, 0, false)};
    for (const auto& image : pictures) {
        for (const auto& c : cases) {
            const Rect source = c.source.isEmpty() ? Rect{{0, 0}, image->size()} : c.source;
            Canvas kept(320, 260, c.scale), direct(320, 260, c.scale);
            // Twice: once making the copy, once drawing from it.
            for (int pass = 0; pass < 2; ++pass) {
                render::CairoPainter painter(kept.cr, cache);
                painter.drawImagePart(*image, source, c.rect);
            }
            drawDirectly(direct, *image, source, c.rect);
            drawDirectly(direct, *image, source, c.rect);
            // The copy's size and place are kept to 1/64 of a pixel: a few levels of 255 where the
            // picture changes fast, nothing the eye sees. What cairo draws pixel for pixel is drawn
            // as the picture moved by whole pixels: the very same pixels.
            EXPECT_LE(largestDifference(kept, direct), c.pixelForPixel ? 0 : 4) << c.what << (image == pictures[1] ? ", opaque" : "");
        }
    }
    // What cairo filters is drawn from copies.
    const auto filtered = std::count_if(cases.begin(), cases.end(), [](const Case& c) { return !c.pixelForPixel; });
    EXPECT_EQ(cache.usage().scaledEntries, 2 * static_cast<size_t>(filtered));
}

TEST_F(PictureCacheTest, APictureChangedInPlaceIsDrawnWithItsNewPixelsAndWhatWasKeptOfTheOldGoes) {
    const Pixel red{230, 20, 20, 255}, blue{20, 20, 230, 255};
    struct Change {
        const char* what;
        std::function<void(ui::Image&)> change;
    };
    const std::vector<Change> changes = {
        {"refilled (a video's frame)", [&](ui::Image& image) {
             std::vector<uint8_t> other = solid(200, 100, blue)->rgba();
             image.swapRGBA(other);
         }},
        {"painted over", [&](ui::Image& image) { image.fill(ui::Color::hex(0x1414e6), {0, 0, 200, 100}); }},
        {"another picture drawn on it", [&](ui::Image& image) { image.draw(*solid(10, 10, blue), {0, 0, 200, 100}); }},
    };
    for (const auto& c : changes) {
        cache.clear();
        auto image = solid(200, 100, red);
        Canvas canvas(200, 200, 1);
        render::CairoPainter painter(canvas.cr, cache);
        // At its own size (drawn from the prepared pixels) and at half (from a scaled copy).
        auto draw = [&] {
            painter.drawImage(*image, {0, 0, 200, 100}, ui::ContentMode::ScaleToFill);
            painter.drawImage(*image, {0, 100, 100, 50}, ui::ContentMode::ScaleToFill);
        };
        draw();
        EXPECT_EQ(canvas.at(100, 50), 0xffe61414u) << c.what;
        EXPECT_EQ(canvas.at(50, 125), 0xffe61414u) << c.what;
        c.change(*image);
        draw();
        EXPECT_EQ(canvas.at(100, 50), 0xff1414e6u) << c.what;
        EXPECT_EQ(canvas.at(50, 125), 0xff1414e6u) << c.what;
        const auto usage = cache.usage();
        EXPECT_EQ(usage.preparedEntries, 1u) << c.what;
        EXPECT_EQ(usage.scaledEntries, 1u) << c.what;
    }
}

TEST_F(PictureCacheTest, KeepsUnderItsBoundsDropsTheLeastRecentlyDrawnFirstAndForgetsAPictureThatWent) {
    // Each 200 × 200 picture takes 160 000 bytes prepared and 40 000 as its copy at half size:
    // room for three of each.
    cache.setLimits(3 * 160000 + 1000, 3 * 40000 + 1000);
    Canvas canvas(200, 200, 1);
    render::CairoPainter painter(canvas.cr, cache);
    auto favourite = pattern(200, 200, 1);
    std::vector<ui::ImagePtr> others;
    for (int i = 0; i < 6; ++i) {
        others.push_back(pattern(200, 200, 2 + i));
        painter.drawImage(*others.back(), {0, 0, 200, 200}, ui::ContentMode::ScaleToFill);
        painter.drawImage(*others.back(), {0, 0, 100, 100}, ui::ContentMode::ScaleToFill);
        // Drawn on every frame, at its own size and at half.
        painter.drawImage(*favourite, {0, 0, 200, 200}, ui::ContentMode::ScaleToFill);
        painter.drawImage(*favourite, {0, 0, 100, 100}, ui::ContentMode::ScaleToFill);
        const auto usage = cache.usage();
        EXPECT_LE(usage.preparedBytes, 3u * 160000 + 1000);
        EXPECT_LE(usage.scaledBytes, 3u * 40000 + 1000);
    }
    // A picture larger than the bound is drawn all the same, and not kept.
    auto huge = solid(400, 400, {10, 200, 10, 255});
    painter.drawImage(*huge, {0, 0, 200, 200}, ui::ContentMode::ScaleToFill);
    EXPECT_EQ(canvas.at(100, 100), 0xff0ac80au);
    EXPECT_LE(cache.usage().preparedBytes, 3u * 160000 + 1000);

    // The picture drawn on every frame was kept, one drawn long ago was not: only the first's
    // going takes entries with it, from every cache that kept it (another renderer's too), and
    // pixels whose cache has gone go without telling it.
    render::PictureCache other;
    Canvas elsewhere(200, 200, 1);
    render::CairoPainter otherPainter(elsewhere.cr, other);
    otherPainter.drawImage(*favourite, {0, 0, 100, 100}, ui::ContentMode::ScaleToFill);
    otherPainter.drawImage(*others.back(), {0, 0, 100, 100}, ui::ContentMode::ScaleToFill);
    ASSERT_EQ(other.usage().scaledEntries, 2u);
    {
        render::PictureCache gone;
        render::CairoPainter gonePainter(elsewhere.cr, gone);
        gonePainter.drawImage(*favourite, {0, 0, 100, 100}, ui::ContentMode::ScaleToFill);
    }
    const auto before = cache.usage();
    others.front().reset();
    EXPECT_EQ(cache.usage().preparedEntries, before.preparedEntries);
    EXPECT_EQ(cache.usage().scaledEntries, before.scaledEntries);
    favourite.reset();
    EXPECT_EQ(cache.usage().preparedEntries, before.preparedEntries - 1);
    EXPECT_EQ(cache.usage().scaledEntries, before.scaledEntries - 1);
    EXPECT_EQ(other.usage().scaledEntries, 1u);
}

// The bytes of a cairo image surface (its rows, without their padding).
std::vector<uint8_t> bytesOf(const render::Surface& held) {
    cairo_surface_t* surface = held.get();
    cairo_surface_flush(surface);
    const int h = cairo_image_surface_get_height(surface), stride = cairo_image_surface_get_stride(surface);
    const int row = cairo_image_surface_get_width(surface) * 4;
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<uint8_t> out;
    for (int y = 0; y < h; ++y) out.insert(out.end(), data + static_cast<size_t>(y) * stride, data + static_cast<size_t>(y) * stride + row);
    return out;
}

// A draw of the whole picture so placed; mayLeaveOut as the window's renderer draws.
render::PictureCache::Drawing drawAt(render::PictureCache& cache, const ui::Image& image, render::Placement p, bool mayLeaveOut,
                                     bool placeShowedPicture = false) {
    const render::Box shown{p.originX, p.originY, p.originX + image.pixelWidth() * p.scaleX, p.originY + image.pixelHeight() * p.scaleY};
    return cache.draw(image, {image.pixelWidth(), image.pixelHeight(), p, shown.roundedOut(), mayLeaveOut, placeShowedPicture});
}

TEST_F(PictureCacheTest, APictureMadeAheadOnTheWorkerIsWhatTheDrawWouldHaveMade) {
    struct Case {
        const char* what;
        ui::ImagePtr image;
        render::Placement place;  // scale 1: the prepared pixels
    };
    const std::vector<Case> cases = {
        {"an opaque photo shrunk", pattern(600, 400, 1, false), {10.25, 3.5, 0.3, 0.3}},
        {"a translucent picture shrunk", pattern(600, 400, 2), {0, 0, 0.5, 0.45}},
        {"a photo shrunk by less than a quarter", pattern(600, 400, 3, false), {1, 1, 0.9, 0.9}},
        {"a translucent picture at its own size", pattern(400, 300, 4), {0, 0, 1, 1}},
        // 550 × 300: a banner of the bundle is made ahead as a photo is.
        {"a banner of the bundle enlarged", ui::Image::named("错过提示头图"), {0.5, 0, 1.2, 1.2}},
    };
    std::vector<uint64_t> ended;
    cache.setJobEnded([&ended](uint64_t job) { ended.push_back(job); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.image);
        cache.clear();
        ended.clear();
        const auto ahead = drawAt(cache, *c.image, c.place, true);
        EXPECT_EQ(ahead.plan.draw, render::PicturePlan::Draw::LeftOut);
        ASSERT_NE(ahead.job, 0u);
        ASSERT_TRUE(idle(cache));
        EXPECT_TRUE(ended.empty()) << "told on the run loop";
        runUntilIdle();
        EXPECT_EQ(ended, std::vector<uint64_t>{ahead.job});
        EXPECT_EQ(cache.usage().scaledEntries + cache.usage().preparedEntries, 1u);

        // Drawn from what the worker made; the same bytes as a draw that makes it itself.
        const auto kept = drawAt(cache, *c.image, c.place, true);
        EXPECT_EQ(kept.plan.made, render::PicturePlan::Made::Kept);
        EXPECT_EQ(kept.plan.copy, ahead.plan.copy);
        render::PictureCache elsewhere;
        const auto made = drawAt(elsewhere, *c.image, c.place, false);
        EXPECT_EQ(made.plan.made, render::PicturePlan::Made::WithinTheFrame);
        ASSERT_TRUE(kept.surface && made.surface);
        EXPECT_EQ(cairo_image_surface_get_format(kept.surface.get()), cairo_image_surface_get_format(made.surface.get()));
        EXPECT_EQ(bytesOf(kept.surface), bytesOf(made.surface));
        EXPECT_EQ(cache.usage().scaledEntries + cache.usage().preparedEntries, 1u) << "nothing made twice";
    }
}

// A job's end is told once, with its id, on the run loop, however it ends: its picture kept, its
// picture gone before its turn (dropped unmade), or every job dropped by clear().
TEST_F(PictureCacheTest, EachJobsEndIsToldOnceWithItsId) {
    std::vector<uint64_t> ended;
    cache.setJobEnded([&ended](uint64_t job) { ended.push_back(job); });
    const render::Placement shrunk{0, 0, 0.4, 0.4};
    auto photo = pattern(600, 400, 9, false), gone = pattern(600, 400, 10, false), cleared = pattern(600, 400, 11, false);
    HeldWorker held(cache, HeldWorker::Moment::Making);
    const auto first = drawAt(cache, *photo, shrunk, true);
    ASSERT_TRUE(held.arrived());
    // A draw that may not start the work (its place showed a picture) waits for the job under way.
    const auto waits = drawAt(cache, *photo, shrunk, true, true);
    EXPECT_EQ(waits.plan.made, render::PicturePlan::Made::JobUnderWay);
    EXPECT_EQ(waits.job, first.job);
    const auto unmade = drawAt(cache, *gone, shrunk, true);
    gone.reset();
    held.release();
    ASSERT_TRUE(idle(cache));
    runUntilIdle();
    EXPECT_EQ(ended, (std::vector<uint64_t>{first.job, unmade.job}));
    EXPECT_EQ(cache.usage().scaledEntries, 1u) << "the photo's copy, not the gone picture's";
    EXPECT_EQ(drawAt(cache, *photo, shrunk, true, true).plan.made, render::PicturePlan::Made::Kept);

    // Dropped by clear(): the one under way and the one waiting behind it.
    ended.clear();
    HeldWorker again(cache, HeldWorker::Moment::Made);
    const auto running = drawAt(cache, *cleared, {0, 0, 0.3, 0.3}, true);
    ASSERT_TRUE(again.arrived());
    const auto waiting = drawAt(cache, *photo, {0, 0, 0.2, 0.2}, true);
    cache.clear();
    runUntilIdle();
    EXPECT_EQ(ended, std::vector<uint64_t>{waiting.job});
    again.release();
    ASSERT_TRUE(idle(cache));
    runUntilIdle();
    EXPECT_EQ(ended, (std::vector<uint64_t>{waiting.job, running.job}));
    EXPECT_EQ(cache.usage().scaledEntries, 0u) << "the job under way ends unkept";
}

// A picture that changes (a video's frame refilled, one painted over) or goes (a cell's photo
// replaced) while the worker makes its copy, in each of the worker's windows: whoever changes or
// drops it goes on at once, the worker finishes on the pixels it holds, nothing made of the old
// pixels stays, and the picture is drawn with the pixels it has now. Made before the change, the
// copy is kept only in the last window, and goes at the cache's next use. The ThreadSanitizer run
// of this suite checks that no pixels are read while they are written or freed.
TEST_F(PictureCacheTest, APictureThatChangesOrGoesInEachWindowOfItsJobLeavesNothingOfItsOldPixels) {
    using Moment = HeldWorker::Moment;
    const struct {
        Moment at;
        const char* when;
        size_t keptBefore;
    } windows[] = {
        {Moment::Making, "while its copy is made", 0},
        {Moment::Made, "between made and kept", 0},
        {Moment::Kept, "after it is kept", 1},
    };
    const Pixel blue{20, 20, 230, 255};
    const struct {
        const char* what;
        std::function<void(ui::ImagePtr&)> change;
    } changes[] = {
        {"dropped", [](ui::ImagePtr& picture) { picture.reset(); }},
        {"refilled", [&](ui::ImagePtr& picture) {
             std::vector<uint8_t> frame = solid(600, 400, blue)->rgba();
             picture->swapRGBA(frame);
         }},
        {"painted over", [](ui::ImagePtr& picture) { picture->fill(ui::Color::hex(0x1414e6), {0, 0, 600, 400}); }},
    };
    for (const auto& w : windows) {
        for (const auto& c : changes) {
            SCOPED_TRACE(std::string(c.what) + " " + w.when);
            render::PictureCache pictures;
            std::vector<uint64_t> ended;
            pictures.setJobEnded([&ended](uint64_t job) { ended.push_back(job); });
            auto picture = pattern(600, 400, 3, false);
            HeldWorker held(pictures, w.at);
            const auto drawing = drawAt(pictures, *picture, {0, 0, 0.5, 0.5}, true);
            ASSERT_NE(drawing.job, 0u);
            ASSERT_TRUE(held.arrived());
            EXPECT_EQ(pictures.usage().scaledEntries, w.keptBefore);
            c.change(picture);
            held.release();
            ASSERT_TRUE(idle(pictures));
            runUntilIdle();
            EXPECT_EQ(ended, std::vector<uint64_t>{drawing.job});
            EXPECT_EQ(pictures.usage().scaledEntries, 0u);
            if (!picture) continue;
            Canvas canvas(300, 200, 1);
            render::CairoPainter painter(canvas.cr, pictures);
            painter.drawImage(*picture, {0, 0, 300, 200}, ui::ContentMode::ScaleToFill);
            EXPECT_EQ(canvas.at(150, 100), 0xff1414e6u);
        }
    }
}

// Every alpha with every channel value becomes cairo's premultiplied word, rounded to the nearest;
// a row is opaque only when every pixel of it is, wherever the one translucent pixel stands.
TEST(PixelWordsTest, RowsOfStraightRGBABecomePremultipliedWords) {
    std::vector<uint8_t> rgba;
    std::vector<uint32_t> expected;
    for (uint32_t a = 0; a < 256; ++a)
        for (uint32_t c = 0; c < 256; c += 3) {
            const uint32_t r = c, g = 255 - c, b = (c * 7) & 0xff;
            rgba.insert(rgba.end(), {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), static_cast<uint8_t>(a)});
            auto pre = [a](uint32_t v) { return static_cast<uint32_t>(std::lround(v * a / 255.0)); };
            expected.push_back(a << 24 | pre(r) << 16 | pre(g) << 8 | pre(b));
        }
    const size_t n = expected.size();
    std::vector<uint32_t> words(n);
    render::premultiplyRow(rgba.data(), words.data(), n);
    EXPECT_EQ(words, expected);
    EXPECT_FALSE(render::allOpaque(rgba.data(), n));

    const std::vector<size_t> places = {0, 1, 4095, 4096, 9999};
    std::vector<uint8_t> opaque(10000 * 4, 255);
    for (size_t i = 0; i < opaque.size(); i += 4) opaque[i] = static_cast<uint8_t>(i), opaque[i + 2] = static_cast<uint8_t>(i / 7);
    ASSERT_TRUE(render::allOpaque(opaque.data(), 10000));
    std::vector<uint32_t> swapped(10000);
    render::opaqueRow(opaque.data(), swapped.data(), 10000);
    std::vector<uint32_t> premultiplied(10000);
    render::premultiplyRow(opaque.data(), premultiplied.data(), 10000);
    EXPECT_EQ(swapped, premultiplied);
    for (size_t at : places) {
        SCOPED_TRACE(at);
        opaque[at * 4 + 3] = 254;
        EXPECT_FALSE(render::allOpaque(opaque.data(), 10000));
        opaque[at * 4 + 3] = 255;
    }
}


// Premultiplied words of every alpha with channel values across the range become straight RGBA,
// each channel (c · 255 + a / 2) / a, into a buffer of their own, in their own place, and closing up
// a padding before them; a row whose every pixel is opaque only swaps red and blue, whatever its
// length.
TEST(PixelWordsTest, PremultipliedWordsBecomeStraightRGBAInPlaceToo) {
    std::vector<uint32_t> words;
    std::vector<uint8_t> expected;
    for (uint32_t a = 0; a < 256; ++a)
        for (uint32_t c = 0; c <= a; c += 5) {
            const uint32_t r = c, g = a - c, b = (c * 3) % (a + 1);
            words.push_back(a << 24 | r << 16 | g << 8 | b);
            auto un = [a](uint32_t v) { return a == 0 ? 0u : std::min<uint32_t>(255, (v * 255 + a / 2) / a); };
            expected.insert(expected.end(), {static_cast<uint8_t>(un(r)), static_cast<uint8_t>(un(g)), static_cast<uint8_t>(un(b)),
                                             static_cast<uint8_t>(a)});
        }
    const size_t n = words.size();
    std::vector<uint8_t> apart(n * 4);
    render::unpremultiplyRow(words.data(), apart.data(), n);
    EXPECT_EQ(apart, expected);
    std::vector<uint32_t> own = words;
    render::unpremultiplyRow(own.data(), reinterpret_cast<uint8_t*>(own.data()), n);
    EXPECT_EQ(std::memcmp(own.data(), expected.data(), n * 4), 0);
    // Seven words of padding before the row: it moves back over them.
    std::vector<uint32_t> padded(7 + n);
    std::copy(words.begin(), words.end(), padded.begin() + 7);
    render::unpremultiplyRow(padded.data() + 7, reinterpret_cast<uint8_t*>(padded.data()), n);
    EXPECT_EQ(std::memcmp(padded.data(), expected.data(), n * 4), 0);
    for (const size_t length : {size_t{1}, size_t{8}, size_t{13}}) {
        std::vector<uint32_t> opaque(length, 0xff123456u);
        render::unpremultiplyRow(opaque.data(), reinterpret_cast<uint8_t*>(opaque.data()), length);
        for (uint32_t w : opaque) EXPECT_EQ(w, 0xff563412u) << length;
    }
}

// Shrunk by the filter and by cairo itself at many scales and places, a picture's pixels differ by
// a level or two here and there; where cairo blends instead of filtering, the filter stands aside.
TEST(ShrinkFilterTest, ShrinksAsCairoDoesToALevel) {
    struct Case {
        double scaleX, scaleY, phaseX, phaseY;
    };
    const std::vector<Case> cases = {
        {0.5, 0.5, 0.5, 0.25}, {1 / 3.0, 1 / 3.0, 0, 0}, {0.466667, 0.466875, 0.40625, 0}, {0.1, 0.07, 0.9, 0.1},
        {0.7, 0.74, 0.015625, 0.984375}, {0.25, 0.6, 0, 0.5}, {0.05, 0.05, 0.3, 0.7}, {0.9, 0.3, 0.5, 0.5}, {0.5, 0.9, 0.3, 0.3},
    };
    const auto image = pattern(300, 240);
    cairo_surface_t* source = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 300, 240);
    {
        Canvas full(300, 240, 1);
        cairo_set_operator(full.cr, CAIRO_OPERATOR_SOURCE);
        drawDirectly(full, *image, {0, 0, 300, 240}, {0, 0, 300, 240});
        cairo_t* cr = cairo_create(source);
        cairo_set_source_surface(cr, full.surface, 0, 0);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    cairo_surface_flush(source);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.scaleX) + " × " + std::to_string(c.scaleY) + " at " + std::to_string(c.phaseX) + ", " +
                     std::to_string(c.phaseY));
        ASSERT_TRUE(render::ShrinkFilter::applies(c.scaleX, c.scaleY, c.phaseX, c.phaseY));
        const int w = static_cast<int>(std::ceil(c.phaseX + 300 * c.scaleX)), h = static_cast<int>(std::ceil(c.phaseY + 240 * c.scaleY));
        cairo_surface_t* byCairo = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* cr = cairo_create(byCairo);
        cairo_translate(cr, c.phaseX, c.phaseY);
        cairo_scale(cr, c.scaleX, c.scaleY);
        cairo_set_source_surface(cr, source, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(byCairo);
        std::vector<uint32_t> mine(static_cast<size_t>(w) * h);
        render::ShrinkFilter::run(reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(source)),
                                  static_cast<size_t>(cairo_image_surface_get_stride(source)) / 4, 300, 240, false, c.scaleX, c.scaleY,
                                  c.phaseX, c.phaseY, mine.data(), static_cast<size_t>(w), w, h);
        int most = 0;
        size_t differing = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t p = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(byCairo) +
                                                                     static_cast<size_t>(y) * cairo_image_surface_get_stride(byCairo))[x];
                const uint32_t q = mine[static_cast<size_t>(y) * w + x];
                for (int shift = 0; shift < 32; shift += 8) {
                    const int d = std::abs(static_cast<int>((p >> shift) & 0xff) - static_cast<int>((q >> shift) & 0xff));
                    most = std::max(most, d);
                    differing += d > 0;
                }
            }
        EXPECT_LE(most, 2);
        EXPECT_LE(differing, static_cast<size_t>(w * h * 4) / 6);
        cairo_surface_destroy(byCairo);
    }
    cairo_surface_destroy(source);

    // An opaque picture shrunk from its RGBA is the same as from its words.
    const auto opaque = pattern(300, 240, 3, false);
    std::vector<uint32_t> words(300 * 240);
    render::opaqueRow(opaque->rgba().data(), words.data(), words.size());
    std::vector<uint32_t> fromWords(140 * 112), fromRGBA(140 * 112);
    render::ShrinkFilter::run(words.data(), 300, 300, 240, true, 0.46, 0.46, 0.25, 0.5, fromWords.data(), 140, 140, 112);
    render::ShrinkFilter::runOpaqueRGBA(opaque->rgba().data(), 300, 240, 0.46, 0.46, 0.25, 0.5, fromRGBA.data(), 140, 140, 112);
    EXPECT_EQ(fromWords, fromRGBA);
    for (const Case& blended : std::vector<Case>{{0.8, 0.76, 0.5, 0}, {0.5, 0.5, 3, 4}, {0.5, 0.5, 0.5, 0.5}, {0.5, 0.9, 0, 0.3}})
        EXPECT_FALSE(render::ShrinkFilter::applies(blended.scaleX, blended.scaleY, blended.phaseX, blended.phaseY));
}

}  // namespace
}  // namespace zarv::test
