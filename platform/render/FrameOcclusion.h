#pragma once

#include <vector>

#include "render/DeviceGeometry.h"
#include "render/FrameSnapshot.h"

namespace render {

// The pass of occlusion: what need not be drawn. A view (with its subtree) that lies wholly under
// the opaque background of a view drawn after it (the page under a pushed page, the tab under the
// one shown), and a background wholly under the opaque background of a view drawn after it (its
// own subview's included: a cell's under its content's), with no blur in between that could read
// its pixels. Under such a background every pixel is that one colour whatever was drawn there
// before. Only the largest few backgrounds are looked at.
struct Occlusion {
    std::vector<char> views, backgrounds;  // by the snapshot's index

    static Occlusion of(const FrameSnapshot& frame);
    // Whether the window's white shows anywhere in the boxes drawn: no opaque background lies over
    // all of them.
    static bool windowShows(const FrameSnapshot& frame, const std::vector<Box>& drawn);
};

}  // namespace render
