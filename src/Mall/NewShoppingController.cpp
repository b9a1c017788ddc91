#include "Mall/NewShoppingController.h"

#include "Core/QAVLoginUtil.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/SafeAccess.h"
#include "Category/VOZedorAnalytics.h"
#include "Core/Routes.h"
#include "Mall/NewShopViewCell.h"
#include "Core/VOZedorProduct.h"
#include "Widgets/QAVTableView.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"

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
    myTableView_ = QAVTableView::allocQAVTableView();
    myTableView_->setRefreshDelegate(this);
    myTableView_->setQAVContentInsetForTop(65, 49);
    myTableView_->setContentOffset({0, -65});
    myTableView_->registerCell<NewShopViewCell>();
    myTableView_->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    view()->insertSubview(myTableView_, 0);
    Pager::Events events;
    events.reloaded = fnd::bindWeak(this, [](NewShoppingController& self, int64_t, const fnd::Value&) { self.removeProgressView(); });
    events.reloadFailed = fnd::bindWeak(this, &NewShoppingController::removeProgressView);
    pager_ = Pager(weak_from_this(), {.pageSize = kPageSize},
                   [](int64_t start, int64_t size, NetworkResultBlock success, NetworkResultBlock failed) {
                       QAVNetworkUtil::sharedInstance()->zarvNewShoppingStart(start, size, std::move(success), std::move(failed));
                   },
                   std::move(events));
    pager_.showIn(myTableView_);
    headerRereshing();
}

void NewShoppingController::headerRereshing() { pager_.reload(); }

void NewShoppingController::footerRereshing() { pager_.loadMore(); }

int64_t NewShoppingController::numberOfRows(ui::TableView&, int64_t) { return static_cast<int64_t>(pager_.rows().size()); }

double NewShoppingController::heightForRow(ui::TableView&, ui::IndexPath) { return NewShopViewCell::setNewShopViewCellHeight(); }

std::shared_ptr<ui::TableViewCell> NewShoppingController::cellForRow(ui::TableView& tableView, ui::IndexPath indexPath) {
    auto cell = tableView.dequeue<NewShopViewCell>(indexPath);
    cell->setLitleView(fnd::bindWeak(this, [](NewShoppingController& self, const fnd::Value& tile) {
        VOZedorProduct::productJumpTargetMessage(tile, self.shared_from_this(),
                                                 fnd::bindWeak(&self, &NewShoppingController::pushPage));
    }));
    cell->setBigImagClick(fnd::bindWeak(this, [](NewShoppingController& self, const fnd::Value& row) {
        self.bigImageClickWithFNum(intValueForKey(row, "f"), longlongForKey(row, "itemid"));
    }));
    return cell;
}

void NewShoppingController::willDisplayCell(ui::TableView&, ui::TableViewCell& cell, ui::IndexPath indexPath) {
    auto* row = dynamic_cast<NewShopViewCell*>(&cell);
    if (!row) return;
    const fnd::Value record = safeObjectAtIndex(pager_.rows(), static_cast<size_t>(indexPath.row));
    row->setNewShopViewCellWithDict(record);
    row->addViewWithArray(safeObjectForKey(record, "ps"));
}

void NewShoppingController::pushPage(const std::shared_ptr<ui::ViewController>& page) {
    auto nav = Routes::ask(Routes::shared().tabBarNavigation);
    if (nav && page) nav->pushViewController(page, true);
}

void NewShoppingController::bigImageClickWithFNum(int32_t f, int64_t idNum) {
    switch (f) {
    case 1: {
        if (auto page = Routes::ask(Routes::shared().postPage, idNum, 0, true)) pushPage(page);
        return;
    }
    case 2: {
        if (auto page = Routes::ask(Routes::shared().topicSpecialPage, idNum)) pushPage(page);
        return;
    }
    case 3: {
        if (auto page = Routes::ask(Routes::shared().videoPostPage, idNum, std::string(), 0)) pushPage(page);
        return;
    }
    default: return;
    }
}

void NewShoppingController::btnLeft() {
    if (auto page = Routes::ask(Routes::shared().searchPage, Routes::SearchScope::Mall)) pushPage(page);
}

void NewShoppingController::btnRight() {
    if (!QAVLoginUtil::getLoginState()) return;
    if (auto centre = Routes::ask(Routes::shared().messageCentre)) pushPage(centre);
    VOZedorAnalytics::analyticsEventId(kMessagePageSelect, [](const fnd::Value& attributes) {
        fnd::Value shared = attributes;
        shared.set("进入来源", fnd::Value("Zarv页进入"));
    });
}

void NewShoppingController::mainTabBarFirstSelect() {
    if (myTableView_) headerRereshing();
}

void NewShoppingController::mainTabBarSelectAgain() {
    if (myTableView_) myTableView_->setContentOffset({0, -65}, true);
}

}  // namespace zarv
