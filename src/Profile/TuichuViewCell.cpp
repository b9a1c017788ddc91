#include "Profile/TuichuViewCell.h"

#include "Profile/SettingsRowParts.h"

#include "foundation/BindWeak.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace zarv {

TuichuViewCell::TuichuViewCell() : ui::TableViewCell(Style::Default, kReuseIdentifier) {}

std::shared_ptr<TuichuViewCell> TuichuViewCell::create() {
    auto cell = std::make_shared<TuichuViewCell>();
    const double W = SettingsRowParts::prepare(*cell, kHeight);
    cell->tuichuBtn_ = std::make_shared<ui::Button>(ui::Rect{20, 40, W - 40, 44}, ui::ButtonType::Custom);
    cell->tuichuBtn_->setAccessibilityIdentifier("tuichuBtn");
    cell->tuichuBtn_->setTitle("退出登录");
    cell->tuichuBtn_->setTitleColor(ui::Color::white());
    cell->tuichuBtn_->titleLabel()->setFont(ui::Font::systemFont(16));
    cell->tuichuBtn_->setBackgroundColor(ui::Color::rgba(237 / 255.0, 78 / 255.0, 23 / 255.0));
    cell->tuichuBtn_->setCornerRadius(4);
    cell->tuichuBtn_->addAction(ui::TouchUpInside, fnd::bindWeak(cell.get(), [](TuichuViewCell& self, ui::Control& c) {
                                    self.tuichuBtnClick(static_cast<ui::Button&>(c));
                                }));
    cell->contentView()->addSubview(cell->tuichuBtn_);
    return cell;
}

void TuichuViewCell::tuichuBtnClick(ui::Button& sender) {
    if (auto d = delegate()) d->tuichuViewCellBtnClick(*this, sender);
}

}  // namespace zarv
