#include "Profile/MyCloselyViewController.h"

#include "Core/QAVLoginUtil.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/ColorHex.h"
#include "Category/SafeAccess.h"
#include "Core/Routes.h"
#include "Widgets/ShopMessageCell.h"
#include "Widgets/FansMessageCell.h"
#include "Profile/TadeViewController.h"
#include "Core/HeadNavigationView.h"
#include "Core/Store.h"
#include "Core/User.h"
#include "Widgets/QAVTableView.h"
#include "foundation/BindWeak.h"
#include "ui/Animation.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace zarv {

MyCloselyViewController::MyCloselyViewController()
    : QAVListPage({.pager = {.pageSize = 20, .emptyState = {.waiting = {"无相关信息", ""}}}, .insetTop = 115}) {}

std::string MyCloselyViewController::emptyText() const {
    const std::string who = listUID_ == QAVLoginUtil::selfUid() ? "你" : "TA";
    return who + (isShop_ ? "还没有关注任何店铺" : "还没有关注任何人");
}

void MyCloselyViewController::setupTableView(QAVTableView& table) {
    const double W = ui::Screen::main().bounds().width();
    if (auto bar = headNavigationView()) {
        bar->changeStyle(kHeadNavigationStyleLight);
        bar->setTitle("关注");
    }
    btnView_ = std::make_shared<ui::View>(ui::Rect{0, 65, W, kStripHeight - 10});
    btnView_->setAccessibilityIdentifier("btnView");
    btnView_->setBackgroundColor(ui::Color::white());
    shopBtn_ = std::make_shared<ui::Button>(ui::Rect{0, 0, W / 2, 38});
    shopBtn_->setAccessibilityIdentifier("shopBtn");
    shopBtn_->setTitle("店铺");
    productBtn_ = std::make_shared<ui::Button>(ui::Rect{W / 2, 0, W / 2, 38});
    productBtn_->setAccessibilityIdentifier("productBtn");
    productBtn_->setTitle("用户");
    for (const auto& b : {shopBtn_, productBtn_}) {
        b->titleLabel()->setFont(ui::Font::systemFont(15));
        b->setTitleColor(rgb(153, 153, 153));
        btnView_->addSubview(b);
    }
    shopBtn_->addAction(ui::TouchUpInside,
                        fnd::bindWeak(this, [](MyCloselyViewController& self, ui::Control&) { self.shopBtnClick(); }));
    productBtn_->addAction(ui::TouchUpInside,
                           fnd::bindWeak(this, [](MyCloselyViewController& self, ui::Control&) { self.productBtnClick(); }));
    view()->addSubview(btnView_);
    isShop_ = true;
    updateSelectLine(true);
    shopBtn_->setTitleColor(rgb(23, 23, 23));
    editOptions().pager.emptyState.waiting.content = emptyText();

    table.registerCell<FansMessageCell>();
    table.registerCell<ShopMessageCell>();
    table.setSeparatorStyle(ui::TableView::SeparatorStyle::None);
}

const std::shared_ptr<ui::View>& MyCloselyViewController::selectLine() {
    if (!selectLine_) {
        selectLine_ = std::make_shared<ui::View>(ui::Rect{0, 38, 76, 2});
        selectLine_->setBackgroundColor(rgb(23, 23, 23));
        btnView_->addSubview(selectLine_);
    }
    return selectLine_;
}

void MyCloselyViewController::updateSelectLine(bool shops) {
    const double W = ui::Screen::main().bounds().width();
    const double x = (W / 2 - 76) / 2 + (shops ? 0 : W / 2);
    auto line = selectLine();
    ui::Animation::animateWithDuration(0.4, 0, 0.6, 0.6, ui::AnimationOptionCurveEaseIn, [line, x] {
        auto f = line->frame();
        line->setFrame({x, f.y(), f.width(), f.height()});
    });
}

void MyCloselyViewController::chooseTab(bool shops) {
    updateSelectLine(shops);
    isShop_ = shops;
    shopBtn_->setTitleColor(shops ? rgb(23, 23, 23) : rgb(153, 153, 153));
    productBtn_->setTitleColor(shops ? rgb(153, 153, 153) : rgb(23, 23, 23));
    headerRereshing();
}

void MyCloselyViewController::requestPage(int64_t start, int64_t size, NetworkResultBlock success, NetworkResultBlock failed) {
    auto net = QAVNetworkUtil::sharedInstance();
    if (isShop_) net->closeStoreListStart(start, size, listUID_, std::move(success), std::move(failed));
    else net->careListStart(start, size, listUID_, std::move(success), std::move(failed));
}

void MyCloselyViewController::firstPageDidArrive(int64_t, const fnd::Value&) {
    if (rows().size() == 0) setNoMessageViewTitle("无相关信息", emptyText());
}

std::shared_ptr<ui::TableViewCell> MyCloselyViewController::cellForRow(ui::TableView& tableView, ui::IndexPath indexPath) {
    const fnd::Value record = safeObjectAtIndex(rows(), static_cast<size_t>(indexPath.row));
    if (isShop_) {
        auto cell = tableView.dequeue<ShopMessageCell>(indexPath);
        cell->setShopMessageCellWithDict(record);
        cell->lineView()->setHidden(indexPath.row == 0);
        return cell;
    }
    auto cell = tableView.dequeue<FansMessageCell>(indexPath);
    cell->setupFansMessageCell(record);
    return cell;
}

double MyCloselyViewController::heightForRow(ui::TableView&, ui::IndexPath) {
    return isShop_ ? ShopMessageCell::setShopMessageCellHeight() : FansMessageCell::fansMessageCellHeight();
}

void MyCloselyViewController::didSelectRow(ui::TableView& tableView, ui::IndexPath indexPath) {
    tableView.deselectRow(indexPath, false);
    if (indexPath.row >= static_cast<int64_t>(rows().size())) return;
    std::shared_ptr<ui::ViewController> page;
    if (isShop_) {
        page = Routes::ask(Routes::shared().storePage, Store(row(indexPath.row)).id());
    } else {
        auto user = std::make_shared<TadeViewController>();
        user->setUidNum(User(row(indexPath.row)).uid());
        page = user;
    }
    if (auto nav = navigationController(); nav && page) nav->pushViewController(page, true);
}

}  // namespace zarv
