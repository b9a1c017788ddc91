#pragma once

#include <functional>
#include <memory>

#include "Core/User.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace zarv {

// What the writer cards of a post page (TieZiOriginalMessageCell, TieZiOriginalMessageCell2) are
// built of: the centred round avatar, the name line that centres itself under it, the follow
// button and the faint foot line, and the follow button's title by state.
class TieZiOriginalMessageRowParts {
public:
    struct Writer {
        std::shared_ptr<ui::ImageView> head;
        // The name line: the name at its left, the card's extras after it; the line is centred.
        std::shared_ptr<ui::View> userView;
        std::shared_ptr<ui::Label> name;
    };
    // The avatar of side `side` centred across the width W at `headTop`, the name line at
    // `userTop`, added to `content` in that order.
    static Writer makeWriter(ui::View& content, double W, double side, double headTop, double userTop);
    // The avatar and the name (sized to its whole text on one line) of `user`.
    static void fillWriter(const Writer& writer, const User& user);

    struct Foot {
        std::shared_ptr<ui::Button> followBtn;
        std::shared_ptr<ui::View> footLine;
    };
    // The 110 × 25 follow button centred at `followTop` (its taps call `tapped`) and the foot line
    // at `footTop`, inset 50 points both sides, added to `content` in that order.
    static Foot makeFoot(ui::View& content, double W, double followTop, double footTop, ui::Control::Action tapped);

    // The button's title, its picture and its inset for a followed (non-zero) or unfollowed state;
    // the colours are the card's own.
    static void setupFollowTitle(ui::Button& button, int32_t state);
};

}  // namespace zarv
