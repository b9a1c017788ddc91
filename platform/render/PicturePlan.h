#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "render/DeviceGeometry.h"
#include "render/Placement.h"

namespace render {

// How one draw of a picture goes, decided in one place from what is known at the draw.
//
// - A picture cairo would filter (shrunk, enlarged, or a fraction of a pixel off) is drawn from a
//   scaled copy made once at that size and place (PictureCopies.h). Enlarged, only when the copy
//   takes at most half the bound of copies; else cairo draws it from the prepared pixels, which
//   costs no more than making the copy. Turned or sheared, it is drawn from the prepared pixels.
// - What cairo draws pixel for pixel is drawn from the prepared pixels moved by whole pixels (a
//   copy rather than a lookup of every pixel), where every device pixel it covers shows the
//   picture's pixel a whole number of pixels before it.
// - A draw that may go without the picture this once (the window's renderer, which draws its
//   place again when it is ready) leaves it out while the cache's worker makes what it lacks,
//   when that is worth it: a picture of at least kMadeAheadPixels (a photo, a banner or
//   background of the bundle; not an icon) whose result will be kept.
// - A place that showed a picture on the last frame (a video's next frame) draws its next one at
//   once: it starts no work on the worker (it waits only for work under way), and a copy that
//   cairo would make by blending between the nearest pixels (near its own size, or larger) is not
//   made within the frame: cairo draws the prepared pixels directly, at the same cost.
// Anything else the draw lacks is made within the frame.

// What the painter knows of a draw.
struct PictureDraw {
    int pixelWidth = 0, pixelHeight = 0;
    std::optional<Placement> placement;  // none: turned or sheared
    Box shown;                           // the device pixels it may touch (its clip)
    bool mayLeaveOut = false;            // its place is drawn again once the picture is ready
    bool placeShowedPicture = false;     // the place showed a picture on the last frame
};

// What the picture cache holds for it: kept, or being made by the worker, and its bounds.
struct PictureHeld {
    bool copy = false, prepared = false;
    bool copyUnderWay = false, preparedUnderWay = false;
    size_t copyBound = 0, preparedBound = 0;
};

struct PicturePlan {
    enum class Draw { FromCopy, FromPrepared, MovedByWholePixels, LeftOut };
    enum class Made { Kept, WithinTheFrame, JobStarted, JobUnderWay };
    Draw draw = Draw::FromPrepared;
    // What the draw takes (left out: what the job makes): the scaled copy, else the prepared pixels.
    bool copy = false;
    Made made = Made::Kept;
    // Moved by whole pixels: the device pixel the picture's first pixel lands on.
    int moveX = 0, moveY = 0;
    bool operator==(const PicturePlan&) const = default;
};

inline constexpr int64_t kMadeAheadPixels = 256 * 256;
// Whether a draw may go without a picture of that size while the worker makes it.
bool worthMakingAhead(int pixelWidth, int pixelHeight);

PicturePlan planPicture(const PictureDraw& draw, const PictureHeld& held);

}  // namespace render
