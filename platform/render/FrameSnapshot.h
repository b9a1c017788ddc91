#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "render/DeviceGeometry.h"

namespace ui {
class View;
}  // namespace ui

namespace render {

// What one visible view draws, as a frame has it: where it sits on the device, how it is clipped
// and blended, and digests of its look and its paint() commands (so no view has to say that it
// changed: a label whose text changed paints another digest).
struct ViewStock {
    const ui::View* view = nullptr;
    std::weak_ptr<const ui::View> alive;
    int parent = -1;
    int end = 0;          // one past the view's last descendant
    Affine frameMap;      // the view's frame-relative coordinates to pixels
    Affine map;           // its bounds coordinates (the bounds origin applied) to pixels
    ui::Point origin;
    Box clip;             // where its background and border may draw
    Box visible;          // its bounds on the device, within clip: where it clips its subviews
    Box box;              // the pixels it draws itself (background, paint(), border)
    Box own;              // of those, the ones drawn before its subtree
    Box paintBox;         // of those, paint()'s
    Box border;           // of those, the ones drawn after its subtree
    Box subtree;          // the pixels it and its subtree draw
    Box readBox;          // the pixels a backdrop blur of its paint() reads
    Box cover;            // the whole pixels its opaque background alone paints over, if any
    Box fill;             // the pixels its background may touch (none when clear)
    uint64_t look = 0;    // background, border, corners, alpha, clipping, size
    uint64_t paint = 0;   // the paint() commands in bounds coordinates
    uint64_t context = 0; // how its ancestors blend and clip it
    bool opaqueFill = false;
    bool clips = false;
    bool rounded = false;
    bool axisAligned = false;
    bool showsPicture = false;  // its paint() draws a picture (PaintDigest::drewPicture)
    // Where it sits in its ancestors' content: their frames and its own, scroll offsets and
    // transforms aside (a cell reused for another row sits elsewhere; a scrolled one does not).
    uint64_t place = 0;
};

// The first pass of a frame: the stock of every visible view of a window, in drawing order (a
// view, then its subtree; a view's border is drawn after its subtree).
struct FrameSnapshot {
    std::vector<ViewStock> views;

    // Of root and everything it holds, drawn at scale pixels a point on a picture of w × h pixels.
    static FrameSnapshot take(const ui::View& root, double scale, int w, int h);
    // The view's index, or -1 when it is not in the snapshot.
    int indexOf(const ui::View* view) const;
};

}  // namespace render
