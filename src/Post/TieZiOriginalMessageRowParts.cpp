/*
 * Makes and fills the views that two kinds of user row have in common. The functions keep no
 * state: the make functions add new views to the parent they are given and return shared pointers,
 * which the cell holds and passes back for a fill. fillWriter() leaves the width and the centring
 * of the name line to the cell, because what stands after the name differs.
 */
#include "Post/TieZiOriginalMessageRowParts.h"

#include "Category/SafeAccess.h"
#include "Category/ViewFrame.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ViewOptions.h"
#include "ui/Font.h"
#include "ui/Image.h"

namespace zarv {

TieZiOriginalMessageRowParts::Writer TieZiOriginalMessageRowParts::makeWriter(ui::View& content, double W, double side,
                                                                              double headTop, double userTop) {
    Writer writer;
    // A radius of half the side, with clipping, makes the picture a circle: a side of 50 in a
    // width of 375 starts at 162.5 and has a radius of 25.
    writer.head = kitImageView(content, {.frame = {(W - side) / 2, headTop, side, side}, .cornerRadius = side / 2,
                                         .clips = true, .id = "row.avatar"});
    writer.userView = kitView(content, {.frame = {0, userTop, W, 22}, .id = "row.author"});
    writer.name = kitLabel(*writer.userView, {.frame = {0, 0, 100, 22}, .color = Palette::ink, .id = "author.name"});
    return writer;
}

void TieZiOriginalMessageRowParts::fillWriter(const Writer& writer, const User& user) {
    writer.head->setImageWithURL(user.head(), ui::Image::named("默认图100.png"));
    writer.name->setText(user.nick());
    // Must follow the text, and must be done before the cell places its extras, which start from
    // the name's right edge.
    setSize(*writer.name, writer.name->sizeThatFits({0, 0}));
}

TieZiOriginalMessageRowParts::Foot TieZiOriginalMessageRowParts::makeFoot(ui::View& content, double W, double followTop,
                                                                          double footTop, ui::Control::Action tapped) {
    Foot foot;
    foot.followBtn = kitButton(content, {.frame = {(W - 110) / 2, followTop, 110, 25}, .id = "user.follow"});
    foot.followBtn->addAction(ui::TouchUpInside, std::move(tapped));
    foot.footLine = kitView(content, {.frame = {50, footTop, W - 100, 0.5}, .background = Palette::hairline, .id = "author.footDivider"});
    return foot;
}

void TieZiOriginalMessageRowParts::setupFollowTitle(ui::Button& button, int32_t state) {
    button.titleLabel()->setFont(ui::Font::systemFont(13));
    // A button changes from one state to the other, so both branches set picture, inset and title.
    // The inset of 6 parts the title from the plus picture and goes back to 0 when there is none.
    if (state != 0) {
        button.setImage(nullptr);
        button.setTitleEdgeInsets({0, 0, 0, 0});
        button.setTitle("已关注");
    } else {
        button.setImage(ui::Image::named("关注按钮+"));
        button.setTitleEdgeInsets({0, 6, 0, 0});
        button.setTitle("关注");
    }
}

}  // namespace zarv
