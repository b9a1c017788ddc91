#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "Core/PraiseInfo.h"
#include "Core/User.h"
#include "foundation/Value.h"
#include "ui/Geometry.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace zarv {

// What the author rows of a post page (TieZiMasterCell, TieZiMasterCell_2) are built of: the
// author's line, their hairlines, the grey band between parts and the strip of users hooked on
// the post.
class TieZiMasterRowParts {
public:
    // A grey line of the rows, added to parent.
    static std::shared_ptr<ui::View> hairline(ui::View& parent, ui::Rect frame);

    struct UserRowFrames {
        ui::Rect view, head, name;
        double nameSize = 10;
        // The time's left edge in the author's line; it is 100 wide, its text at its right.
        double timeX = 0;
    };
    struct UserRow {
        std::shared_ptr<ui::View> view;
        std::shared_ptr<ui::ImageView> head;
        std::shared_ptr<ui::Label> name, time;
    };
    // The hairline across the top of the width W, then the author's line: a round avatar (a tap
    // calls headTapped), the name and the time, added to content in that order.
    static UserRow makeUserRow(ui::View& content, double W, const UserRowFrames& frames,
                               std::function<void()> headTapped);
    // The author's avatar and name, and the time the post was written.
    static void fillUserRow(const UserRow& row, const User& user, int64_t time);

    // The 10-point band across the width W at y, a hairline at its top and at its bottom, added
    // to content.
    static std::shared_ptr<ui::View> addBand(ui::View& content, double y, double W);

    struct HookedStrip {
        std::shared_ptr<ui::View> view;
        std::shared_ptr<ui::Label> count;
        std::shared_ptr<ui::View> users;
    };
    // The 58-point strip across the width W at y, added to content: the count at the left, the
    // users after it.
    static HookedStrip makeHookedStrip(ui::View& content, double y, double W);
    // The count and the users of `praise`; the strip shows only with users.
    static void fillHookedStrip(const HookedStrip& strip, int64_t count, const PraiseInfo& praise, bool pictureRow);
};

}  // namespace zarv
