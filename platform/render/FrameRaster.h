#pragma once

#include <cstddef>
#include <vector>

#include "render/CairoPainter.h"
#include "render/DeviceGeometry.h"
#include "render/FrameLayers.h"
#include "render/FrameSnapshot.h"
#include "render/Surface.h"

namespace ui {
class Window;
}  // namespace ui

namespace render {

// The last pass of a frame: the window drawn into the damaged boxes of the frame's picture, over
// white where the window shows. Views that cannot reach the boxes, and those the occlusion pass
// finds hidden, are left out. With pictures left out when not ready (later set), each view is
// told whether it showed a picture at its place on the last frame (the same view where it sat,
// its picture on the screen).
struct FrameRaster {
    const Surface& surface;
    PictureCache& pictures;
    double scale = 1;
    const FrameSnapshot& now;
    const FrameSnapshot& last;  // the last frame's stock, matched to the new one by match
    const ViewMatch& match;
    std::vector<CairoPainter::PictureLater>* later = nullptr;

    struct Counts {
        size_t coveredViews = 0, hiddenBackgrounds = 0;
    };
    Counts draw(const ui::Window& window, const std::vector<Box>& boxes) const;
};

}  // namespace render
