/*
 * Draws a title in the middle of a thin line by laying an opaque label over it. setupTextSplitCell
 * measures the text and stores the width, and layoutSubviews uses that width to centre the label,
 * whatever the cell's current width is.
 */
#include "Item/TextSplitCell.h"

#include <algorithm>

#include "Category/ColorHex.h"
#include "Category/TextSize.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/ViewOptions.h"
#include "ui/Font.h"
#include "ui/Screen.h"

namespace zarv {

TextSplitCell::TextSplitCell() : ui::TableViewCell(Style::Default, kReuseIdentifier) {}

std::shared_ptr<TextSplitCell> TextSplitCell::create() {
    auto cell = makeScreenWideCell<TextSplitCell>(static_cast<double>(textSplitCellHeight()));
    const double W = cell->bounds().width();
    const ui::Color background = greyLevel(237);
    cell->setBackgroundColor(background);
    cell->line_ = kitView(*cell->contentView(), {.frame = {12, 30, W - 24, 0.5}, .background = greyLevel(204)});
    // Created after the line and painted in the cell's own grey, so it covers the line behind the
    // text and leaves a gap there.
    cell->label_ = kitLabel(*cell->contentView(), {.frame = {0, 20, 20, 20},
                                                   .size = 12,
                                                   .color = Palette::muted,
                                                   .alignment = ui::TextAlignment::Center,
                                                   .background = background});
    return cell;
}

void TextSplitCell::setupTextSplitCell(const std::string& text) {
    setSelectionStyle(SelectionStyle::None);
    label_->setText(text);
    // The extra 20 gives 10 points of grey on either side: a text 48 wide makes a label 68 wide,
    // which starts at x = 126 in a 320 point cell.
    labelWidth_ = sizeWithFont(text, ui::Font::systemFont(12), {200, 0}).width + 20;
    setNeedsLayout();
    layoutIfNeeded();
}

void TextSplitCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    label_->setFrame({(bounds().width() - labelWidth_) / 2, 20, labelWidth_, 20});
}

}  // namespace zarv
