#pragma once

#include <functional>
#include <memory>

#include "Core/Post.h"
#include "foundation/Value.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace zarv {

// What the post-summary rows of the circle lists (ZoomTopicCell, ZoomTopicCell_2) are built of:
// the source line ("来自" and the circle, or the circle's badges inside it), the picture count,
// the author and the reply and like counts, each made and filled one way.
class ZoomTopicRowParts {
public:
    struct SourceLine {
        std::shared_ptr<ui::View> view;
        std::shared_ptr<ui::Label> badge, content;
    };
    // The line `width` wide at (10, 10), its circle's name `contentWidth` wide; onTap on a tap.
    static SourceLine makeSourceLine(double width, double contentWidth, std::function<void()> onTap);
    // Shows the circle (isCommIn false) or the circle's badges in `hot`; answers the circle.
    static ZoomSummary fillSourceLine(const Post& post, bool isCommIn, const SourceLine& line, ui::View& hot);

    // "N张" on the third picture, the 张 smaller.
    static void showPictureCount(ui::Label& label, int32_t picnum);

    struct Author {
        std::shared_ptr<ui::ImageView> head, replyIcon, praiseIcon;
        std::shared_ptr<ui::Label> nick, reply, praise;
    };
    // The round head at headX (onHead on a tap), the nick at nickX `nickWidth` wide, and the
    // counts with their icons, all added to `row`.
    static Author makeAuthor(ui::View& row, double headX, double nickX, double nickWidth, std::function<void()> onHead);
    // The author's head and nick and the post's counts; answers the author.
    static User fillAuthor(const Post& post, const Author& author);
    // The counts at the right edge `right`, likes first, each label 8 points a character.
    static void placeCounts(const Author& author, double right, double height);
};

}  // namespace zarv
