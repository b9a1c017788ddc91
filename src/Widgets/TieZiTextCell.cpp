/*
 * Shows one block of post text in a self-sizing label and computes the row height for it
 * separately. Setup and the height function share fontOf() and the W - 30 text width, so a change
 * to either must reach both or the text no longer fits its row.
 */
#include "Widgets/TieZiTextCell.h"

#include "Category/SafeAccess.h"
#include "Category/VOZedor.h"
#include "Category/ViewFrame.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "ui/Font.h"

namespace zarv {

namespace {

ui::Font fontOf(const PostBlock& block) {
    return block.isHeading() ? ui::Font::boldSystemFont(18) : ui::Font::systemFont(17);
}

}  // namespace

TieZiTextCell::TieZiTextCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<TieZiTextCell> TieZiTextCell::create() {
    auto cell = makeScreenWideCell<TieZiTextCell>(44);
    const double W = cell->bounds().width();
    cell->titleLab_ = kitLabel(*cell->contentView(), {.frame = {15, 0, W - 30, 20}, .lines = 0, .id = "post.text"});
    return cell;
}

void TieZiTextCell::setupTieZiTextCell(const PostBlock& block) {
    setSelectionStyle(SelectionStyle::None);
    const double W = bounds().width();
    const bool heading = block.isHeading();
    const ui::Font font = fontOf(block);
    titleLab_->setFrame({15, block.isProductDetailFirst() ? 20.0 : 0.0, W - 30, 20});
    titleLab_->setFont(font);
    const ui::Color color = heading ? Palette::dark : Palette::charcoal;
    titleLab_->setTextColor(color);
    titleLab_->setTextAlignment(ui::TextAlignment::Justified);
    const std::string c = block.content();
    if (!c.empty()) {
        // A height under 35 counts as a single line and gets no spacing; anything taller gets 9
        // points between lines.
        const double twoLines = VOZedor::labSizeWithStr(c, font, static_cast<int32_t>(W - 30), 9, 2).height;
        ui::AttributedText text(c);
        text.addLineSpacing(text.wholeRange(), twoLines < 35 ? 0 : 9);
        text.addFont(text.wholeRange(), font);
        text.addColor(text.wholeRange(), color);
        titleLab_->setAttributedText(text);
    } else {
        titleLab_->setAttributedText(ui::AttributedText());
    }
    // Fitting the label can also narrow it, so the full W - 30 width is put back afterwards.
    titleLab_->sizeToFit();
    setWidth(*titleLab_, W - 30);
}

int32_t TieZiTextCell::tieZiTextCellHeight(const PostBlock& block, double W) {
    const double h = VOZedor::labSizeWithStr(block.content(), fontOf(block), static_cast<int32_t>(W - 30), 9)
                         .height;
    // Under 30, the 9 points of line spacing are taken off again: 29 gives 29 - 9 + 20 = 40, while
    // 60 gives 80. The extra 20 below matches the label's lower top edge in setup.
    int32_t height = static_cast<int32_t>((h < 30 ? h - 9 : h) + 20);
    if (block.isProductDetailFirst()) height += 20;
    return height;
}

}  // namespace zarv
