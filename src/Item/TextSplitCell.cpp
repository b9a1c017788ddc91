#include "Item/TextSplitCell.h"

#include <algorithm>

#include "Category/TextSize.h"
#include "Widgets/ScreenWideCell.h"
#include "ui/Font.h"
#include "ui/Screen.h"

namespace zarv {

TextSplitCell::TextSplitCell() : ui::TableViewCell(Style::Default, kReuseIdentifier) {}

std::shared_ptr<TextSplitCell> TextSplitCell::create() {
    auto cell = makeScreenWideCell<TextSplitCell>(static_cast<double>(textSplitCellHeight()));
    const double W = cell->bounds().width();
    cell->setBackgroundColor(ui::Color::rgba(237 / 255.0, 237 / 255.0, 237 / 255.0));
    cell->line_ = std::make_shared<ui::View>(ui::Rect{12, 30, W - 24, 0.5});
    cell->line_->setBackgroundColor(ui::Color::rgba(204 / 255.0, 204 / 255.0, 204 / 255.0));
    cell->contentView()->addSubview(cell->line_);
    cell->label_ = std::make_shared<ui::Label>(ui::Rect{0, 20, 20, 20});
    cell->label_->setFont(ui::Font::systemFont(12));
    cell->label_->setTextAlignment(ui::TextAlignment::Center);
    cell->label_->setTextColor(ui::Color::rgba(102 / 255.0, 102 / 255.0, 102 / 255.0));
    cell->label_->setBackgroundColor(ui::Color::rgba(237 / 255.0, 237 / 255.0, 237 / 255.0));
    cell->contentView()->addSubview(cell->label_);
    return cell;
}

void TextSplitCell::setupTextSplitCell(const std::string& text) {
    setSelectionStyle(SelectionStyle::None);
    label_->setText(text);
    labelWidth_ = sizeWithFont(text, ui::Font::systemFont(12), {200, 0}).width + 20;
    setNeedsLayout();
    layoutIfNeeded();
}

void TextSplitCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    label_->setFrame({(bounds().width() - labelWidth_) / 2, 20, labelWidth_, 20});
}

}  // namespace zarv
