#include "Profile/MyCloselyViewController.h"

#include "Core/QAVLoginUtil.h"
#include "Core/QAVNetworkUtil.h"
#include "Core/AppEnvironment.h"
#include "Core/MallRoutes.h"
#include "Widgets/ShopMessageCell.h"
#include "Widgets/FansMessageCell.h"
#include "Profile/TadeViewController.h"
#include "Core/HeadNavigationView.h"
#include "Core/Store.h"
#include "Core/User.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/SlideTabMark.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "ui/NavigationController.h"

namespace zarv {

MyCloselyViewController::MyCloselyViewController()
    : list_({.pager = {.pageSize = 20, .emptyState = {.waiting = {"无相关信息", ""}}},
             .insetTop = 115,
             .sections = {.deselectsOnTap = true}}) {}

std::string MyCloselyViewController::emptyText() const {
    const std::string who = listUID_ == QAVLoginUtil::selfUid() ? "你" : "TA";
    return who + (isShop_ ? "还没有关注任何店铺" : "还没有关注任何人");
}

void MyCloselyViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    const double W = view()->bounds().width();
    setupLightBar("关注");
    btnView_ = kitView(*view(), {.frame = {0, 65, W, kStripHeight - 10}, .background = ui::Color::white(), .id = "panel.buttons"});
    shopBtn_ = kitButton(*btnView_, {.frame = {0, 0, W / 2, 38}, .title = "店铺", .titleColor = Palette::secondary, .size = 15,
                                     .action = fnd::bindWeak(this, &MyCloselyViewController::shopBtnClick), .id = "goods.store"});
    productBtn_ = kitButton(*btnView_, {.frame = {W / 2, 0, W / 2, 38}, .title = "用户", .titleColor = Palette::secondary,
                                        .size = 15, .action = fnd::bindWeak(this, &MyCloselyViewController::productBtnClick),
                                        .id = "goods.open"});
    isShop_ = true;
    updateSelectLine(true);
    shopBtn_->setTitleColor(Palette::ink);
    list_.options().pager.emptyState.waiting.content = emptyText();
    list_.load(*this, {followedRows()},
               {.request = [this](int64_t start, int64_t size, NetworkResultBlock success, NetworkResultBlock failed) {
                    auto net = env().network();
                    if (isShop_) net->closeStoreListStart(start, size, listUID_, std::move(success), std::move(failed));
                    else net->careListStart(start, size, listUID_, std::move(success), std::move(failed));
                },
                .setupTable = [](QAVTableView& table) {
                    table.registerCell<FansMessageCell>();
                    table.registerCell<ShopMessageCell>();
                    table.setSeparatorStyle(ui::TableView::SeparatorStyle::None);
                },
                .firstPageArrived = [this](int64_t, const fnd::Value&) {
                    if (list_.empty()) setNoMessageViewTitle("无相关信息", emptyText());
                }});
}

const std::shared_ptr<ui::View>& MyCloselyViewController::selectLine() {
    if (!selectLine_) {
        selectLine_ = kitView(*btnView_, {.frame = {0, 38, 76, 2}, .background = Palette::ink});
    }
    return selectLine_;
}

void MyCloselyViewController::updateSelectLine(bool shops) {
    const double W = btnView_->bounds().width();
    const double x = (W / 2 - 76) / 2 + (shops ? 0 : W / 2);
    slideTabMark(*selectLine(), x);
}

void MyCloselyViewController::chooseTab(bool shops) {
    updateSelectLine(shops);
    isShop_ = shops;
    shopBtn_->setTitleColor(shops ? Palette::ink : Palette::secondary);
    productBtn_->setTitleColor(shops ? Palette::secondary : Palette::ink);
    list_.reload();
}

TableSection MyCloselyViewController::followedRows() {
    return {.height = [this](int64_t, double) {
                return isShop_ ? ShopMessageCell::setShopMessageCellHeight() : FansMessageCell::fansMessageCellHeight();
            },
            .cell = [this](ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
                const Followed row = list_.row(path.row);
                if (isShop_) {
                    auto cell = table.dequeue<ShopMessageCell>(path);
                    cell->setShopMessageCellWithDict(row.store());
                    cell->lineView()->setHidden(path.row == 0);
                    return cell;
                }
                auto cell = table.dequeue<FansMessageCell>(path);
                cell->setupFansMessageCell(row.user());
                return cell;
            },
            .select = [this](ui::TableView&, ui::IndexPath path) {
                if (path.row < 0 || path.row >= list_.count()) return;
                const Followed row = list_.row(path.row);
                std::shared_ptr<ui::ViewController> page;
                if (isShop_) {
                    page = AppEnvironment::current().mallRoutes().storePage(row.store().id());
                } else {
                    auto user = std::make_shared<TadeViewController>();
                    user->setUidNum(row.user().uid());
                    page = user;
                }
                push(page);
            }};
}

}  // namespace zarv
