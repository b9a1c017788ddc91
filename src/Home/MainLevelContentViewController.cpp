#include "Home/MainLevelContentViewController.h"

#include "Core/QAVNetworkUtil.h"
#include "Category/SafeAccess.h"
#include "Category/VOZedorAnalytics.h"
#include "Category/ViewAddition.h"
#include "Core/Routes.h"
#include "Home/MainLevelContentCell.h"
#include "Home/TopicListViewController.h"
#include "Core/VOZedorProduct.h"
#include "Core/HeadNavigationView.h"
#include "Widgets/QAVTableView.h"
#include "foundation/BindWeak.h"
#include "ui/NavigationController.h"

namespace zarv {

namespace {

// The posts about one goods record.
constexpr int64_t kTopicListOfGoods = 6;

}  // namespace

// The first page's total stands until the next refresh.
MainLevelContentViewController::MainLevelContentViewController()
    : QAVListPage({.pager = {.rowsKey = "ps", .totalFromNextPages = false}}) {}

std::string MainLevelContentViewController::fullTitle() const {
    return titleStr_ + "·" + stringValueForKey(gradingDic_, "name");
}

void MainLevelContentViewController::setupTableView(QAVTableView& table) {
    // The page's own set-up comes before the first request, which follows this hook.
    const std::string title = fullTitle();
    if (auto bar = headNavigationView()) {
        bar->setTitle(title);
        bar->changeStyle(kHeadNavigationStyleLight);
    }
    editProgressViewForText("努力获取中", kProgressSpinner);
    VOZedorAnalytics::analyticsEventId("typeMainSelect", [&](const fnd::Value& attributes) { attributes.set("分类级别选择", title); });
    table.registerCell<MainLevelContentCell>();
    table.setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    table.setTableFooterView(lineViewForColor(ui::Color::clear(), {}));
}

void MainLevelContentViewController::requestPage(int64_t start, int64_t size, NetworkResultBlock success, NetworkResultBlock failed) {
    QAVNetworkUtil::sharedInstance()->productByGradingStart(start, size, longlongForKey(gradingDic_, "id"), std::move(success),
                                                            std::move(failed));
}

void MainLevelContentViewController::firstPageDidArrive(int64_t, const fnd::Value&) {
    removeProgressView();
}

void MainLevelContentViewController::firstPageDidFail() { removeProgressView(); }

int64_t MainLevelContentViewController::numberOfRows(ui::TableView&, int64_t) { return static_cast<int64_t>(rows().size()); }

double MainLevelContentViewController::heightForRow(ui::TableView& tableView, ui::IndexPath indexPath) {
    const int64_t row = indexPath.row;
    if (row < 0 || static_cast<size_t>(row) >= rows().size()) return 0;
    return tableView.cachedRowHeight(indexPath, [&] { return MainLevelContentCell::mainLevelContentCellHeight(this->row(row)); });
}

std::shared_ptr<ui::TableViewCell> MainLevelContentViewController::cellForRow(ui::TableView& tableView, ui::IndexPath indexPath) {
    auto cell = tableView.dequeue<MainLevelContentCell>(indexPath);
    cell->setupMainLevelContentCell(safeObjectAtIndex(rows(), static_cast<size_t>(indexPath.row)));
    cell->setActionCommodityZoom(fnd::bindWeak(this, &MainLevelContentViewController::openGoods));
    cell->setActionTopicZoom(fnd::bindWeak(this, &MainLevelContentViewController::openPost));
    cell->setActionMoreZoom(fnd::bindWeak(this, &MainLevelContentViewController::openMore));
    return cell;
}

void MainLevelContentViewController::openGoods(const fnd::Value& goods) {
    VOZedorProduct::productJumpTargetMessage(goods, shared_from_this(), fnd::bindWeak(this, &MainLevelContentViewController::push));
}

void MainLevelContentViewController::openPost(const fnd::Value& topic) {
    if (auto page = Routes::ask(Routes::shared().postPageOf, topic, kFromGradingLevel, false)) push(page);
}

void MainLevelContentViewController::openMore(const fnd::Value& goods) {
    push(std::make_shared<TopicListViewController>(kTopicListOfGoods, longlongForKey(goods, "id"), fnd::Value()));
}

}  // namespace zarv
