#include "Circle/NewComSearchController.h"

#include "Core/AppEnvironment.h"
#include "Core/Post.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/SafeAccess.h"
#include "Circle/NewZoomCell.h"
#include "Core/HeadNavigationView.h"
#include "Core/PostKindRoute.h"
#include "Widgets/QAVTableView.h"

namespace zarv {

NewComSearchController::NewComSearchController()
    : QAVListPage({.pager = {.emptyState = {.waiting = {"无相关信息", "没有搜索到相关帖子"}}}}) {}

void NewComSearchController::setupTableView(QAVTableView& table) {
    setupLightBar("相关帖子");
    table.registerCell<NewZoomCell>();
    table.setSeparatorStyle(ui::TableView::SeparatorStyle::None);
}

void NewComSearchController::requestPage(int64_t start, int64_t, NetworkResultBlock success, NetworkResultBlock failed) {
    env().network()->newCommunitySearchWithC(searchStr_, start, std::move(success), std::move(failed));
}

std::shared_ptr<ui::TableViewCell> NewComSearchController::cellForRow(ui::TableView& tableView, ui::IndexPath indexPath) {
    auto cell = tableView.dequeue<NewZoomCell>(indexPath);
    cell->setNewZoomCellWithDict(Post(safeObjectAtIndex(rows(), static_cast<size_t>(indexPath.row))));
    return cell;
}

double NewComSearchController::heightForRow(ui::TableView&, ui::IndexPath) { return NewZoomCell::setNewZoomCellHeight(); }

void NewComSearchController::didSelectRow(ui::TableView& tableView, ui::IndexPath indexPath) {
    tableView.deselectRow(indexPath, false);
    if (indexPath.row >= static_cast<int64_t>(rows().size())) return;
    push(PostKindRoute::page(Post(row(indexPath.row)), kFromSearch));
}

}  // namespace zarv
