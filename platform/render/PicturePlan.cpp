#include "render/PicturePlan.h"

#include <cmath>

#include "render/PictureCopies.h"
#include "render/ShrinkFilter.h"

namespace render {

namespace {

using Draw = PicturePlan::Draw;
using Made = PicturePlan::Made;

// Whether cairo would filter the picture so placed, to at least a pixel each way, and a copy of
// it is worth keeping (a picture placed absurdly far off the device is drawn directly).
bool takesCopy(const PictureDraw& d, size_t copyBound) {
    if (!d.placement) return false;
    const Placement& p = *d.placement;
    if (!(std::abs(p.originX) < 1e7) || !(std::abs(p.originY) < 1e7)) return false;
    if (!(p.scaleX > 0 && p.scaleY > 0 && std::isfinite(p.scaleX) && std::isfinite(p.scaleY))) return false;
    if (p.pixelForPixel()) return false;
    if (!(d.pixelWidth * p.scaleX >= 1 && d.pixelHeight * p.scaleY >= 1)) return false;
    if (p.scaleX <= 1 && p.scaleY <= 1) return true;
    // Larger than the picture one way: only a copy that can be kept.
    const double bytes = (std::ceil(d.pixelWidth * p.scaleX) + 1) * (std::ceil(d.pixelHeight * p.scaleY) + 1) * 4;
    return bytes <= static_cast<double>(copyBound) / 2;
}

// Where a picture drawn pixel for pixel (nearest: each device pixel shows the picture's pixel
// under its centre) from origin at scale lands, one way, when every device pixel from `from` to
// `to` shows the picture's pixel a whole number of pixels before it: that number (where the
// picture's first pixel lands). None when a pixel in between is skipped or repeated, or either
// end's centre falls too near a pixel's edge to be sure which pixel cairo takes.
std::optional<int> wholePixelShift(double origin, double scale, double from, double to) {
    const double first = std::floor(from), last = std::ceil(to) - 1;
    if (!(last >= first) || !(std::abs(first) < 1e7) || !(std::abs(last) < 1e7)) return std::nullopt;
    auto under = [&](double d) { return (d + 0.5 - origin) / scale; };
    const double a = under(first), b = under(last);
    auto clear = [](double v) {
        const double f = v - std::floor(v);
        return f > 0.01 && f < 0.99;
    };
    if (!clear(a) || !clear(b)) return std::nullopt;
    // Each end's shift; between them every pixel moves by the same when both ends agree (the
    // picture's pixel under a centre advances by nearly one a pixel).
    const double shift = first - std::floor(a);
    if (shift != last - std::floor(b)) return std::nullopt;
    return static_cast<int>(shift);
}

// The draw from the prepared pixels: moved by whole pixels where cairo would draw it pixel for
// pixel and that comes out as the picture moved, else through cairo's transform.
PicturePlan fromPrepared(const PictureDraw& d) {
    PicturePlan plan;
    if (!d.placement || !d.placement->pixelForPixel()) return plan;
    const Placement& p = *d.placement;
    const auto x = wholePixelShift(p.originX, p.scaleX, d.shown.x0, d.shown.x1);
    const auto y = wholePixelShift(p.originY, p.scaleY, d.shown.y0, d.shown.y1);
    if (x && y) plan = {Draw::MovedByWholePixels, false, Made::Kept, *x, *y};
    return plan;
}

}  // namespace

bool worthMakingAhead(int pixelWidth, int pixelHeight) { return static_cast<int64_t>(pixelWidth) * pixelHeight >= kMadeAheadPixels; }

PicturePlan planPicture(const PictureDraw& d, const PictureHeld& held) {
    const bool mayStart = d.mayLeaveOut && !d.placeShowedPicture;
    const bool ahead = worthMakingAhead(d.pixelWidth, d.pixelHeight);
    if (takesCopy(d, held.copyBound)) {
        if (held.copy) return {Draw::FromCopy, true, Made::Kept};
        if (d.mayLeaveOut && held.copyUnderWay) return {Draw::LeftOut, true, Made::JobUnderWay};
        const CopyGrid grid = copyGrid(copyPlace(d.pixelWidth, d.pixelHeight, *d.placement).key, d.pixelWidth, d.pixelHeight);
        if (mayStart && ahead && grid.bytes() <= held.copyBound) return {Draw::LeftOut, true, Made::JobStarted};
        const bool blends = !ShrinkFilter::applies(grid.scaleX, grid.scaleY, grid.phaseX, grid.phaseY);
        if (!(d.mayLeaveOut && d.placeShowedPicture && blends)) return {Draw::FromCopy, true, Made::WithinTheFrame};
    }
    if (held.prepared) return fromPrepared(d);
    if (d.mayLeaveOut && held.preparedUnderWay) return {Draw::LeftOut, false, Made::JobUnderWay};
    const size_t bytes = static_cast<size_t>(d.pixelWidth) * static_cast<size_t>(d.pixelHeight) * 4;
    if (mayStart && ahead && bytes <= held.preparedBound) return {Draw::LeftOut, false, Made::JobStarted};
    PicturePlan plan = fromPrepared(d);
    plan.made = Made::WithinTheFrame;
    return plan;
}

}  // namespace render
