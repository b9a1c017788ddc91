#include "Item/OpenAllViewCell.h"

#include "Widgets/ScreenWideCell.h"
#include "foundation/BindWeak.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace zarv {

OpenAllViewCell::OpenAllViewCell() : ui::TableViewCell(Style::Default, kReuseIdentifier) {}

std::shared_ptr<OpenAllViewCell> OpenAllViewCell::create() {
    auto cell = makeScreenWideCell<OpenAllViewCell>(50);
    const double W = cell->bounds().width();
    cell->setBackgroundColor(ui::Color::white());
    cell->setSelectionStyle(SelectionStyle::None);
    cell->openAllBtn_ = std::make_shared<ui::Button>(ui::Rect{W / 2 - 80, 10, 160, 30});
    cell->openAllBtn_->setAccessibilityIdentifier("openAllBtn");
    cell->openAllBtn_->setTitle("查看全部中Zarv物品", ui::Normal);
    cell->openAllBtn_->setTitleColor(ui::Color::rgba(74 / 255.0, 69 / 255.0, 89 / 255.0), ui::Normal);
    cell->openAllBtn_->titleLabel()->setFont(ui::Font::systemFont(13));
    cell->openAllBtn_->setCornerRadius(15);
    cell->openAllBtn_->setBorderWidth(0.5);
    cell->openAllBtn_->setBorderColor(ui::Color::rgba(204 / 255.0, 204 / 255.0, 204 / 255.0));
    cell->openAllBtn_->addAction(ui::TouchUpInside, fnd::bindWeak(cell.get(), [](OpenAllViewCell& self, ui::Control&) {
                                     if (self.allBtnClick_) self.allBtnClick_();
                                 }));
    cell->contentView()->addSubview(cell->openAllBtn_);
    return cell;
}

}  // namespace zarv
