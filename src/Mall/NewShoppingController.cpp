#include "Mall/NewShoppingController.h"

#include "Core/AppEnvironment.h"
#include "Core/QAVNetworkUtil.h"
#include "Mall/NewShopViewCell.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/TableOptions.h"
#include "ui/Image.h"

namespace zarv {

void NewShoppingController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    editProgressViewForText("努力获取中", kProgressSpinner);
    if (auto bar = headNavigationView()) {
        bar->setTitle("商城");
        bar->setupLeftImage(ui::Image::named("搜索分类Icon"), {1, 18, 55, 45});
        bar->setupRightImage(ui::Image::named("社区消息Icon"));
        bar->setupHintView();
    }
    myTableView_ = pageTable(*this, {.id = "page.table", .insetTop = 65, .insetBottom = 49, .startAtTop = true});
    myTableView_->registerCell<NewShopViewCell>();
    Pager<MallShowcase>::Events events;
    events.reloaded = fnd::bindWeak(this, [](NewShoppingController& self, int64_t, const fnd::Value&) { self.removeProgressView(); });
    events.reloadFailed = fnd::bindWeak(this, &NewShoppingController::removeProgressView);
    pager_ = Pager<MallShowcase>(weak_from_this(), {.pageSize = kPageSize},
                   [environment = environment()](int64_t start, int64_t size, NetworkResultBlock success,
                                                 NetworkResultBlock failed) {
                       environment->network()->zarvNewShoppingStart(start, size, std::move(success), std::move(failed));
                   },
                   std::move(events));
    pager_.showIn(myTableView_);
    headerRereshing();
}

void NewShoppingController::headerRereshing() { pager_.reload(); }

void NewShoppingController::footerRereshing() { pager_.loadMore(); }

int64_t NewShoppingController::numberOfRows(ui::TableView&, int64_t) { return pager_.count(); }

double NewShoppingController::heightForRow(ui::TableView& table, ui::IndexPath) {
    return NewShopViewCell::setNewShopViewCellHeight(table.bounds().width());
}

std::shared_ptr<ui::TableViewCell> NewShoppingController::cellForRow(ui::TableView& tableView, ui::IndexPath indexPath) {
    auto cell = tableView.dequeue<NewShopViewCell>(indexPath);
    links_.wire(*cell);
    return cell;
}

void NewShoppingController::willDisplayCell(ui::TableView&, ui::TableViewCell& cell, ui::IndexPath indexPath) {
    auto* row = dynamic_cast<NewShopViewCell*>(&cell);
    if (!row) return;
    const MallShowcase record = pager_.row(indexPath.row);
    row->setNewShopViewCellWithDict(record);
    row->addViewWithArray(record.ps());
}

void NewShoppingController::bigImageClickWithFNum(int32_t f, int64_t idNum) { links_.openPicture(f, idNum); }

void NewShoppingController::btnLeft() { links_.openSearch(); }

void NewShoppingController::btnRight() { links_.openMessageCentre(); }

void NewShoppingController::mainTabBarFirstSelect() {
    if (myTableView_) headerRereshing();
}

void NewShoppingController::mainTabBarSelectAgain() {
    if (myTableView_) myTableView_->setContentOffset({0, -65}, true);
}

}  // namespace zarv
