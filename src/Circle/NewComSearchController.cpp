#include "Circle/NewComSearchController.h"

#include "Core/QAVNetworkUtil.h"
#include "Circle/NewZoomCell.h"
#include "Core/HeadNavigationView.h"
#include "Core/PostKindRoute.h"
#include "Widgets/QAVTableView.h"

namespace zarv {

NewComSearchController::NewComSearchController()
    : list_({.pager = {.emptyState = {.waiting = {"无相关信息", "没有搜索到相关帖子"}}}}) {}

void NewComSearchController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    list_.load(*this, {.request = [this](int64_t start, int64_t, NetworkResultBlock success, NetworkResultBlock failed) {
                           env().network()->newCommunitySearchWithC(searchStr_, start, std::move(success), std::move(failed));
                       },
                       .setupTable = [this](QAVTableView& table) {
                           setupLightBar("相关帖子");
                           table.registerCell<NewZoomCell>();
                           table.setSeparatorStyle(ui::TableView::SeparatorStyle::None);
                       }});
}

std::shared_ptr<ui::TableViewCell> NewComSearchController::cellForRow(ui::TableView& tableView, ui::IndexPath indexPath) {
    auto cell = tableView.dequeue<NewZoomCell>(indexPath);
    cell->setNewZoomCellWithDict(list_.row(indexPath.row));
    return cell;
}

double NewComSearchController::heightForRow(ui::TableView&, ui::IndexPath) { return NewZoomCell::setNewZoomCellHeight(); }

void NewComSearchController::didSelectRow(ui::TableView& tableView, ui::IndexPath indexPath) {
    tableView.deselectRow(indexPath, false);
    if (indexPath.row >= list_.count()) return;
    push(PostKindRoute::page(list_.row(indexPath.row), kFromSearch));
}

}  // namespace zarv
