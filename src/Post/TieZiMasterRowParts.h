#pragma once

#include <cstdint>
#include <memory>

#include "foundation/Value.h"
#include "ui/Geometry.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace zarv {

// What the author rows of a post page (TieZiMasterCell, TieZiMasterCell_2) are built of: their
// hairlines, the grey band between parts and the strip of users hooked on the post.
class TieZiMasterRowParts {
public:
    // A grey line of the rows.
    static std::shared_ptr<ui::View> hairline(ui::Rect frame);

    struct Band {
        std::shared_ptr<ui::View> view, top, bottom;
    };
    // The 10-point band across the width W at y, a hairline at its top and at its bottom.
    static Band makeBand(double y, double W);

    struct HookedStrip {
        std::shared_ptr<ui::View> view;
        std::shared_ptr<ui::Label> count;
        std::shared_ptr<ui::View> users;
    };
    // The 58-point strip across the width W at y: the count at the left, the users after it.
    static HookedStrip makeHookedStrip(double y, double W);
    // The count and the users of `praise`; the strip shows only with users.
    static void fillHookedStrip(const HookedStrip& strip, int64_t count, const fnd::Value& praise, bool pictureRow);
};

}  // namespace zarv
