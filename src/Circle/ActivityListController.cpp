#include "Circle/ActivityListController.h"

#include "Core/QAVNetworkUtil.h"
#include "Circle/ActivityViewCell.h"
#include "Core/HeadNavigationView.h"
#include "Core/AppEnvironment.h"
#include "Core/HomeRoutes.h"
#include "Widgets/QAVTableView.h"

namespace zarv {

ActivityListController::ActivityListController()
    : list_({.pager = {.rowsKey = "ts", .emptyState = {.waiting = {"无相关信息", "没有搜索到相关内容"}}},
             // The list itself starts under the bar.
             .insetTop = 0}) {}

void ActivityListController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    list_.load(*this, {.request = [this](int64_t start, int64_t size, NetworkResultBlock success, NetworkResultBlock failed) {
                           env().network()->newCommunityHuodongstrat(start, size, std::move(success), std::move(failed));
                       },
                       .setupTable = [this](QAVTableView& table) {
                           setupLightBar("全部活动");
                           const ui::Rect page = view()->bounds();
                           table.setFrame({0, 65, page.width(), page.height() - 65});
                           table.registerCell<ActivityViewCell>();
                           table.setSeparatorStyle(ui::TableView::SeparatorStyle::None);
                       }});
}

std::shared_ptr<ui::TableViewCell> ActivityListController::cellForRow(ui::TableView& tableView, ui::IndexPath indexPath) {
    auto cell = tableView.dequeue<ActivityViewCell>(indexPath);
    cell->setActivityViewCellWithDict(list_.row(indexPath.row));
    return cell;
}

double ActivityListController::heightForRow(ui::TableView& table, ui::IndexPath) {
    return ActivityViewCell::setActivityViewCell(table.bounds().width());
}

void ActivityListController::didSelectRow(ui::TableView&, ui::IndexPath indexPath) {
    if (indexPath.row >= list_.count()) return;
    push(AppEnvironment::current().homeRoutes().topicSpecialPage(list_.row(indexPath.row).id()));
}

}  // namespace zarv
