#include "Profile/ShezhiController.h"

#include "Message/XiaoxiViewController.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace zarv {

void ShezhiController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) {
        bar->changeStyle(kHeadNavigationStyleLight);
        bar->setTitle("设置");
    }
    const ui::Rect screen = ui::Screen::main().bounds();
    tableView_ = std::make_shared<ui::TableView>(ui::Rect{0, 64, screen.width(), screen.height() - 64});
    auto self = std::static_pointer_cast<ShezhiController>(shared_from_this());
    tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    tableView_->setTableDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    view()->insertSubview(tableView_, 0);
}

std::shared_ptr<ui::TableViewCell> ShezhiController::cellForRow(ui::TableView&, ui::IndexPath) {
    auto cell = std::make_shared<ui::TableViewCell>();
    cell->textLabel()->setText("消息提醒");
    cell->setAccessoryType(ui::TableViewCell::AccessoryType::DisclosureIndicator);
    return cell;
}

void ShezhiController::didSelectRow(ui::TableView&, ui::IndexPath path) {
    if (path.section != 0 || path.row != 0) return;
    if (auto nav = navigationController()) nav->pushViewController(std::make_shared<XiaoxiViewController>(), true);
}

void ShezhiController::setBackdropImage(const ui::ImagePtr& image) {
    if (!backdropView_) {
        backdropView_ = std::make_shared<ui::ImageView>(ui::Rect{{0, 0}, image ? image->size() : ui::Screen::main().bounds().size});
        view()->insertSubview(backdropView_, 0);
    }
    if (image) backdropView_->setFrame({{0, 0}, image->size()});
    backdropView_->setImage(image);
}

}  // namespace zarv
