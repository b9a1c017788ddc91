/*
 * Builds and lays out one table row that stacks a picture, a centred title and a description over
 * a white panel. create makes the subviews once, and setUpHeadViewWithDict then fills them and
 * places them from top to bottom, since each position depends on the fitted size of the one above.
 * The row's height comes from a static function that measures the same texts without a cell, and
 * the fill applies that result to the row itself.
 */
#include "Home/TableHeadViewCell.h"

#include <cmath>

#include "Category/ScreenSize.h"
#include "Category/VOZedor.h"
#include "Category/ViewFrame.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ViewOptions.h"
#include "ui/AttributedText.h"
#include "ui/Font.h"
#include "ui/Image.h"

namespace zarv {

namespace {

// Shared by the label and both measurements of the description, so a size change here reaches all
// three.
ui::Font desFont() { return ui::Font::systemFont(16); }
int32_t desWidth(double W) { return static_cast<int32_t>(W - 60); }
int32_t tableHeadViewCellTitleWidth(double W) { return static_cast<int32_t>(W - 70); }

}  // namespace

TableHeadViewCell::TableHeadViewCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<TableHeadViewCell> TableHeadViewCell::create() {
    // The starting height is the picture (0.75 of the width), the 84-point panel and the 20-point
    // strip below it.
    auto cell = makeScreenWideCell<TableHeadViewCell>(screenWidth() * 0.75 + 104);
    const double W = cell->bounds().width();
    cell->contentView()->setBackgroundColor(Palette::hairline);
    cell->setSelectionStyle(SelectionStyle::None);
    auto& content = *cell->contentView();
    cell->headImage_ = kitImageView(content, {.frame = {0, 0, W, W * 0.75}, .contentMode = ui::ContentMode::ScaleAspectFill,
                                              .background = ui::Color::black(), .clips = true, .id = "topic.headPicture"});
    cell->beiJingView_ = kitView(content, {.frame = {0, W * 0.75, W, 84}, .background = ui::Color::white()});
    cell->titleLabel_ = kitLabel(content, {.frame = {35, W * 0.75 + 23, W - 70, 0}, .size = 20, .weight = FontWeight::Bold,
                                           .color = Palette::ink, .lines = 0, .alignment = ui::TextAlignment::Center});
    cell->shuoMingLabel_ = kitLabel(content, {.frame = {30, W * 0.75 + 33, W - 60, 0}, .size = desFont().pointSize(),
                                              .color = Palette::slate, .lines = 0});
    return cell;
}

void TableHeadViewCell::setUpHeadViewWithDict(const SpecialTheme& theme) {
    const double W = bounds().width();
    const auto head = theme.head();
    headImage_->setImageWithURL(head.isString() ? head.stringValue() : std::string(), ui::Image::named("默认图500.png"));

    titleLabel_->setText(theme.title());
    titleLabel_->setFrame({35, W * 0.75 + 23, static_cast<double>(tableHeadViewCellTitleWidth(W)), 0});
    titleLabel_->sizeToFit();
    // sizeToFit may narrow the label to its text, so the full width is put back to keep the text
    // centred in the row.
    setWidth(*titleLabel_, tableHeadViewCellTitleWidth(W));

    const auto des = theme.des();
    if (des.isString()) {
        // One line needs no spacing.
        const double h = VOZedor::labSizeWithStr(des, desFont(), desWidth(W), 9, 2).height;
        ui::AttributedText text(des.stringValue());
        text.addLineSpacing(text.wholeRange(), h < 30 ? 0 : 9);
        shuoMingLabel_->setAttributedText(text);
    } else {
        // Clears the text a reused row may still hold.
        shuoMingLabel_->setAttributedText(ui::AttributedText());
    }
    shuoMingLabel_->setFrame({30, bottom(*titleLabel_) + 10, static_cast<double>(desWidth(W)), 0});
    shuoMingLabel_->sizeToFit();
    setWidth(*shuoMingLabel_, desWidth(W));

    // Must come before the two frames below, which read the new height. With W 400 and a height of
    // 500, the panel gets 500 - 300 - 20 = 180.
    setHeight(*this, tabelHeadViewCellHeight(theme, W));
    contentView()->setFrame(bounds());
    beiJingView_->setFrame({0, W * 0.75, W, height(*this) - W * 0.75 - 20});
}

int32_t TableHeadViewCell::tabelHeadViewCellHeight(const SpecialTheme& theme, double W) {
    double d = VOZedor::labSizeWithStr(theme.des(), desFont(), desWidth(W), 9).height;
    // A single line is drawn without spacing, so the 9 points passed to the measurement come off
    // again: 28 becomes 19.
    if (d < 30) d -= 9;
    const double t = VOZedor::labSizeWithStr(theme.title(), ui::Font::systemFont(20), tableHeadViewCellTitleWidth(W)).height;
    // The 113 holds 23 above the title, 10 between the texts and 80 below them. With W 400, d 40
    // and t 24 the row is 40 + 300 + 24 + 113 = 477.
    return static_cast<int32_t>(d + W * 0.75 + t + 113);
}

}  // namespace zarv
