#pragma once

#include <cstddef>
#include <vector>

#include "render/DeviceGeometry.h"
#include "render/FrameLayers.h"
#include "render/FrameSnapshot.h"

namespace render {

// The damaged pixels of a frame: whole-pixel boxes within the picture.
class Damage {
public:
    // More separate boxes than this are drawn as their bounding box.
    static constexpr size_t kMaxRects = 48;

    explicit Damage(Box limit) : limit_(limit) {}
    void add(const Box& b);
    bool intersects(const Box& b) const;
    bool empty() const { return boxes_.empty(); }
    // Overlapping boxes joined (unless that draws far more than both); many boxes become their
    // bounding box.
    const std::vector<Box>& merged();
    static double area(const Box& b) { return b.empty() ? 0 : (b.x1 - b.x0) * (b.y1 - b.y0); }

private:
    Box limit_;
    std::vector<Box> boxes_;
};

// The pass of damage: what of the new frame is not the last frame's pixels (its layers moved). A
// view that changed, came or went: its old pixels (moved with its layer when it was in one) and
// its new ones. Each layer's partly covered edges and what comes in at them, and what lies above
// it (it moved with the pixels). Wherever a blur reads pixels that changed, the whole blur (within
// the screen).
void addChanges(Damage& damage, const FrameSnapshot& now, const FrameSnapshot& last, const ViewMatch& match,
                const std::vector<Layer>& layers, const Box& screen);

}  // namespace render
