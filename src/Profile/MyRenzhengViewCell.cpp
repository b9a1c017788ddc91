#include "Profile/MyRenzhengViewCell.h"

#include "Widgets/ScreenWideCell.h"
#include "ui/Image.h"
#include "ui/Screen.h"

namespace zarv {

MyRenzhengViewCell::MyRenzhengViewCell() : ui::TableViewCell(Style::Default, kReuseIdentifier) {}

double MyRenzhengViewCell::myRenzhengViewHeight() { return ui::Screen::main().bounds().width() * static_cast<double>(0.59375f); }

std::shared_ptr<MyRenzhengViewCell> MyRenzhengViewCell::create() {
    auto cell = makeScreenWideCell<MyRenzhengViewCell>(myRenzhengViewHeight());
    cell->setBackgroundColor(ui::Color::white());
    cell->setSelectionStyle(SelectionStyle::None);
    cell->myRenzhengView_ = std::make_shared<ui::ImageView>(cell->bounds());
    cell->myRenzhengView_->setAccessibilityIdentifier("myRenzhengView");
    cell->myRenzhengView_->setContentMode(ui::ContentMode::ScaleAspectFit);
    cell->myRenzhengView_->setImage(ui::Image::named("认证横幅"));
    cell->contentView()->addSubview(cell->myRenzhengView_);
    return cell;
}

}  // namespace zarv
