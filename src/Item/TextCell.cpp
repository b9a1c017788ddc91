#include "Item/TextCell.h"

#include "Category/SafeAccess.h"
#include "Category/VOZedorLabel.h"
#include "Widgets/BoxLayout.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "ui/Font.h"

namespace zarv {

namespace {

int32_t textCellTextWidth(double W) { return static_cast<int32_t>(W - 30); }

ui::Font fontFor(const PostBlock& block) {
    return block.isHeading() ? ui::Font::boldSystemFont(19) : ui::Font::systemFont(17);
}

// The paragraph 10 below the top and 10 above the bottom, 15 in from either side; its height is
// measured with a line spacing of 9, which a single line (under 30 pt) does without.
BoxLayout textCellLayout(const PostBlock& block, std::shared_ptr<ui::Label> label = nullptr) {
    BoxLayout box({.insets = {10, 15, 10, 15}});
    box.add({.view = std::move(label), .size = BoxLayout::measured([block](double width) {
                 const double H = VOZedorLabel::labSizeWithStr(block.content(), fontFor(block), static_cast<int32_t>(width), 9).height;
                 return H < 30 ? H - 9 : H;
             })});
    return box;
}

}  // namespace

TextCell::TextCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<TextCell> TextCell::create() {
    auto cell = makeWhiteScreenWideCell<TextCell>(44);
    const double W = cell->bounds().width();
    cell->textCellLabel_ = kitLabel(*cell->contentView(), {.frame = {15, 10, W - 30, 24},
                                                           .lines = 0,
                                                           .id = "goods.articleText"});
    return cell;
}

double TextCell::setTextLabelHeightWithDict(const PostBlock& block, double W) {
    return textCellLayout(block).preferredHeight(W);
}

void TextCell::setUpTextLabelWithDict(const PostBlock& block) {
    const std::string c = block.content();
    const ui::Font font = fontFor(block);
    textCellLabel_->setFont(font);
    textCellLabel_->setTextColor(block.isHeading() ? Palette::dark : Palette::charcoal);
    ui::AttributedText text(c, ui::TextAttributes::withFont(font));
    // A paragraph that fits in less than 35 pt (one line) is set without the spacing.
    const double W = bounds().width();
    if (VOZedorLabel::labSizeWithStr(c, font, textCellTextWidth(W), 9, 2).height >= 35) text.addLineSpacing(text.wholeRange(), 9);
    textCellLabel_->setAttributedText(text);
    BoxLayout box = textCellLayout(block, textCellLabel_);
    setFrame({frame().x(), frame().y(), W, box.preferredHeight(W)});
    contentView()->setFrame(bounds());
    box.layout(W);
}

}  // namespace zarv
