#include "Widgets/ScreeningCell.h"

#include "Widgets/ScreenWideCell.h"
#include "ui/Font.h"
#include "ui/Screen.h"

namespace zarv {

namespace {
constexpr double kSideInset = 15;
}

ScreeningCell::ScreeningCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<ScreeningCell> ScreeningCell::create() {
    auto cell = makeScreenWideCell<ScreeningCell>(42);
    const double W = cell->bounds().width();
    cell->setSelectionStyle(SelectionStyle::None);
    cell->contentLab_ = std::make_shared<ui::Label>(ui::Rect{kSideInset, 0, W - 2 * kSideInset, 42});
    cell->contentLab_->setFont(ui::Font::systemFont(15));
    cell->contentView()->addSubview(cell->contentLab_);
    return cell;
}

void ScreeningCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const ui::Rect b = contentView()->bounds();
    if (contentLab_) contentLab_->setFrame({kSideInset, 0, b.width() - 2 * kSideInset, b.height()});
}

}  // namespace zarv
