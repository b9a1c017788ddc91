/*
 * Builds the cache row and switches its right end between the size text and a spinner. The spinner
 * starts hidden; a caller runs startWorking, then stopWorking, then showSize with the new text.
 */
#include "Profile/HuancunCell.h"

#include "Profile/SettingsRowParts.h"
#include "Widgets/LabelOptions.h"

namespace zarv {

HuancunCell::HuancunCell() : ui::TableViewCell(Style::Default, kReuseIdentifier) {}

std::shared_ptr<HuancunCell> HuancunCell::create() {
    auto cell = std::make_shared<HuancunCell>();
    const double W = SettingsRowParts::prepare(*cell, huancunHeight());
    SettingsRowParts::addTitle(*cell, {20, 16, 120, 20}, "清除缓存");
    cell->huancunLabel_ = kitLabel(*cell->contentView(), {.frame = {W - 140, 16, 120, 20}, .size = 14, .color = ui::Color::white(0.8),
                                                          .alignment = ui::TextAlignment::Right});
    cell->huancunAct_ = std::make_shared<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::White);
    // The spinner ends at W - 20, the label's right edge, and 15.75 centres its 20 points in the
    // 51.5 high row.
    cell->huancunAct_->setFrame({W - 40, 15.75, 20, 20});
    cell->huancunAct_->setHidden(true);
    cell->contentView()->addSubview(cell->huancunAct_);
    SettingsRowParts::addSeparator(*cell, huancunHeight());
    return cell;
}

void HuancunCell::startWorking() {
    huancunAct_->setHidden(false);
    huancunAct_->startAnimating();
    huancunLabel_->setHidden(true);
}

void HuancunCell::stopWorking() {
    huancunAct_->stopAnimating();
    huancunAct_->setHidden(true);
}

// Does not stop the spinner, which would overlap the text if stopWorking had not run first.
void HuancunCell::showSize(const std::string& text) {
    huancunLabel_->setText(text);
    huancunLabel_->setHidden(false);
}

}  // namespace zarv
