/*
 * Creates the label and the hairline once, then refits both to the row's current bounds at each
 * layout. The row's height comes from a separate call, so the 30 points it adds to the text must
 * match the 30 that layout takes off.
 */
#include "Publish/SendTopicTextCell.h"

#include "Publish/ComposerModel.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/ViewOptions.h"
#include "ui/Font.h"

namespace zarv {

SendTopicTextCell::SendTopicTextCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<SendTopicTextCell> SendTopicTextCell::create() {
    auto cell = makeScreenWideCell<SendTopicTextCell>(50);
    const double W = cell->bounds().width();
    cell->setBackgroundColor(ui::Color::white());
    cell->lineView_ = kitView(*cell->contentView(), {.frame = {10, 0, W - 20, 0.5}, .background = Palette::hairline});
    cell->contentLab_ = kitLabel(*cell->contentView(), {.frame = {10, 15, W - 20, 20}, .size = 17, .lines = 0});
    return cell;
}

void SendTopicTextCell::setupSendTopicTextCell(const std::string& text) {
    setSelectionStyle(SelectionStyle::None);
    contentLab_->setText(text);
    setNeedsLayout();
}

int32_t SendTopicTextCell::sendTopicTextCell(const std::string& text, double W) {
    return ComposerModel::rowHeightForText(text, W);
}

// The views are null until create() attaches them, so a cell built by the constructor alone can
// still be laid out.
void SendTopicTextCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const ui::Rect b = bounds();
    // A 62-point row leaves the label 32 points; a row under 30 gives 0, not a negative height.
    if (contentLab_) contentLab_->setFrame({10, 15, b.width() - 20, std::max(0.0, b.height() - 30)});
    if (lineView_) lineView_->setFrame({10, 0, b.width() - 20, 0.5});
}

}  // namespace zarv
