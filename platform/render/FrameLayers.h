#pragma once

#include <unordered_map>
#include <vector>

#include "render/DeviceGeometry.h"
#include "render/FrameSnapshot.h"

namespace render {

// The same views in two frames: for each view of the new frame, its index in the last one (-1:
// it is new), and which of the last frame's views are in the new one.
struct ViewMatch {
    std::vector<int> before;
    std::vector<char> kept;
    std::unordered_map<const ui::View*, int> lastIndex;

    static ViewMatch of(const FrameSnapshot& now, const FrameSnapshot& last);
};

// A view whose content only moved, by whole pixels, over a backdrop of one colour: its layer, whose
// pixels the frame moves instead of drawing them again.
struct Layer {
    int node = -1, oldNode = -1;
    double dx = 0, dy = 0;
    Box whole;  // the view's visible pixels, partly covered ones included
    Box inner;  // the pixels it covers entirely: those that move
};

// The pass of layer moves: the views that only scrolled, by whole pixels, their look unchanged and
// nothing of theirs blurring, clipping upright to their bounds without a border; not inside
// another such view, and holding no picture left out of the last frame (leftOut: the places of
// those), which is drawn where it is now; over a backdrop of one colour, the same in both frames.
std::vector<Layer> layerMoves(const FrameSnapshot& now, const FrameSnapshot& last, const ViewMatch& match,
                              const std::vector<Box>& leftOut);

// The layer that moved the view at index i of a frame (the new one, or the last when inLast), if any.
const Layer* layerOf(const std::vector<Layer>& layers, const FrameSnapshot& frame, size_t i, bool inLast);

}  // namespace render
