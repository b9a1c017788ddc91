#pragma once

#include <cstdint>

#include "ui/PanGestureRecognizer.h"

namespace ui {

enum RectEdge : uint32_t { RectEdgeNone = 0, RectEdgeTop = 1, RectEdgeLeft = 2, RectEdgeBottom = 4, RectEdgeRight = 8, RectEdgeAll = 15 };

// A pan that starts within 20 points of one of its edges of the view.
class ScreenEdgePanGestureRecognizer : public PanGestureRecognizer {
public:
    using PanGestureRecognizer::PanGestureRecognizer;

    uint32_t edges() const { return edges_; }
    void setEdges(uint32_t e) { edges_ = e; }

protected:
    bool acceptsStart(Point location) const override;

private:
    uint32_t edges_ = RectEdgeNone;
};

}  // namespace ui
