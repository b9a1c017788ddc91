/*
 * Builds and fills a row that presents one user: an avatar, a centred line with the name and an
 * appended text, a description and a hairline. create() makes the views once for the row's width,
 * with the follow button hidden; the setup method then fills them in order, since each position
 * comes from the measured size of the view before it. The height is worked out from the user and
 * the list width alone, so a list can ask for it without a cell.
 */
#include "Post/TieZiOriginalMessageCell.h"

#include <cmath>

#include "Category/SafeAccess.h"
#include "Category/VOZedor.h"
#include "Category/ViewFrame.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "foundation/BindWeak.h"
#include "ui/AttributedText.h"
#include "ui/Font.h"
#include "ui/Image.h"

namespace zarv {

TieZiOriginalMessageCell::TieZiOriginalMessageCell()
    : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<TieZiOriginalMessageCell> TieZiOriginalMessageCell::create() {
    auto cell = makeScreenWideCell<TieZiOriginalMessageCell>(159);
    auto& c = *cell;
    const double W = c.bounds().width();
    auto content = c.contentView();
    c.writer_ = TieZiOriginalMessageRowParts::makeWriter(*content, W, 50, 20, 80);
    c.nameLab2_ = kitLabel(*c.writer_.userView, {.frame = {105, 2, 100, 18}, .size = 15, .color = Palette::secondary, .id = "author.title"});
    c.contentLab_ = kitLabel(*content, {.frame = {60, 110, W - 120, 18}, .size = 15, .lines = 2, .id = "row.body"});
    c.foot_ = TieZiOriginalMessageRowParts::makeFoot(
        *content, W, 0, 158,
        fnd::bindWeak(cell.get(), [](TieZiOriginalMessageCell& self, ui::Control&) { self.followBtnAction(); }));
    c.foot_.followBtn->setHidden(true);
    return cell;
}

void TieZiOriginalMessageCell::setupTieZiOriginalMessageCell(const User& writer) {
    const double W = bounds().width();
    setSelectionStyle(SelectionStyle::None);
    userDic_ = writer;
    TieZiOriginalMessageRowParts::fillWriter(writer_, writer);
    // fillWriter() has just sized the name to its text, so its right edge can be used. The tag is
    // placed and sized next, and the line is cut to the tag's end before it is centred: a name 60
    // wide and a tag 40 wide give a line of 105, which starts at 135 in a row 375 wide.
    setLeft(*nameLab2_, right(*writer_.name) + 5);
    nameLab2_->setText("·  " + writer.append());
    setSize(*nameLab2_, nameLab2_->sizeThatFits({0, 0}));
    setWidth(*writer_.userView, right(*nameLab2_));
    setCenterX(*writer_.userView, W / 2);

    const auto des = writer.des();
    if (des.isString()) {
        const auto font = ui::Font::systemFont(15);
        const double h = VOZedor::labSizeWithStr(des, font, static_cast<int32_t>(W - 120), 6, 2).height;
        // A text that measures under 35 high gets no line spacing; a taller one gets the 6 it was
        // measured with.
        const double spacing = h < 35 ? 0 : 6;
        ui::AttributedText text(des.stringValue());
        text.addFont(text.wholeRange(), font);
        text.addColor(text.wholeRange(), Palette::ink);
        text.addLineSpacing(text.wholeRange(), spacing);
        contentLab_->setAttributedText(text);
        contentLab_->setTextAlignment(ui::TextAlignment::Center);
    } else {
        // A reused row would otherwise keep the description of the user shown before.
        contentLab_->setAttributedText(ui::AttributedText());
    }
    setWidth(*contentLab_, W - 120);
    contentLab_->sizeToFit();
    // sizeToFit() can narrow the label to its text, so the full width is set again; the text is
    // centred within the label, which must span W - 120 for it to sit in the middle of the row.
    setWidth(*contentLab_, W - 120);
    setTop(*foot_.footLine, bottom(*contentLab_) + 40);
}

int32_t TieZiOriginalMessageCell::tieZiOriginalMessageCellHeight(const User& writer, double W) {
    if (!writer.exists()) return 0;
    double h = VOZedor::labSizeWithStr(writer.des(), ui::Font::systemFont(15),
                                       static_cast<int32_t>(W - 120), 6, 0)
                   .height;
    // A height under 30 gives back the 6 of line spacing. A measured 24 becomes 18 and the row 123
    // + 60 = 183; a measured 42 stays and gives 147 + 60 = 207. Fractions are cut off.
    if (h < 30) h -= 6;
    return static_cast<int32_t>(h + 105) + 60;
}

void TieZiOriginalMessageCell::setupCare(int32_t state) {
    const auto dark = VOZedor::colorToImageWhitColor(Palette::ink);
    const auto white = VOZedor::colorToImageWhitColor(ui::Color::white());
    auto& button = *foot_.followBtn;
    TieZiOriginalMessageRowParts::setupFollowTitle(button, state);
    // The same button switches between both looks, so each branch sets the title colour and
    // background for the normal and the pressed state; one left out would keep its value from the
    // other look.
    if (state != 0) {
        button.setTitleColor(ui::Color::white());
        button.setTitleColor(ui::Color::white(), ui::Highlighted);
        button.setBackgroundImage(dark);
        button.setBackgroundImage(dark, ui::Highlighted);
    } else {
        button.setTitleColor(Palette::ink);
        button.setTitleColor(ui::Color::white(), ui::Highlighted);
        button.setBackgroundImage(white);
        button.setBackgroundImage(dark, ui::Highlighted);
    }
}

void TieZiOriginalMessageCell::followBtnAction() {
    if (actionFollowBtn_ && userDic_.exists()) actionFollowBtn_(userDic_);
}

}  // namespace zarv
