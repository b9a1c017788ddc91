#include "Profile/ZarvbiHeadViewCell.h"

#include "Widgets/ScreenWideCell.h"
#include "ui/Font.h"
#include "ui/Screen.h"

namespace zarv {

ZarvbiHeadViewCell::ZarvbiHeadViewCell() : ui::TableViewCell(Style::Default, kReuseIdentifier) {}

std::shared_ptr<ZarvbiHeadViewCell> ZarvbiHeadViewCell::create() {
    auto cell = makeScreenWideCell<ZarvbiHeadViewCell>(kHeight);
    const double W = cell->bounds().width();
    cell->setBackgroundColor(ui::Color::white());
    cell->setSelectionStyle(SelectionStyle::None);
    auto title = std::make_shared<ui::Label>(ui::Rect{0, 16, W, 16});
    title->setFont(ui::Font::systemFont(13));
    title->setTextColor(ui::Color::white(153 / 255.0));
    title->setTextAlignment(ui::TextAlignment::Center);
    title->setText("我的Zarv币");
    cell->contentView()->addSubview(title);
    cell->numLabel_ = std::make_shared<ui::Label>(ui::Rect{0, 38, W, 34});
    cell->numLabel_->setAccessibilityIdentifier("numLabel");
    cell->numLabel_->setFont(ui::Font::boldSystemFont(30));
    cell->numLabel_->setTextColor(ui::Color::rgba(237 / 255.0, 78 / 255.0, 23 / 255.0));
    cell->numLabel_->setTextAlignment(ui::TextAlignment::Center);
    cell->contentView()->addSubview(cell->numLabel_);
    return cell;
}

void ZarvbiHeadViewCell::setZarvbiHeadNum(int64_t count) { numLabel_->setText(std::to_string(count)); }

}  // namespace zarv
