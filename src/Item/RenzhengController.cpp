#include "Item/RenzhengController.h"

#include "Core/QAVNetworkUtil.h"
#include "Category/SafeAccess.h"
#include "Core/AppEnvironment.h"
#include "Core/PostPageRoutes.h"
#include "Widgets/ZoomTopicCell.h"
#include "Widgets/QAVTableView.h"
#include "ui/Image.h"

namespace zarv {

RenzhengController::RenzhengController()
    : QAVListPage({.pager = {.rowsKey = "topics",
                             .pageSize = kFirstPageSize,
                             .emptyState = {.waiting = {"无相关信息", "没有搜索到相关帖子"}}}}) {}

void RenzhengController::viewDidLoad() {
    QAVListPage::viewDidLoad();
    setupLightBar("相关帖子")->setupLeftImage(ui::Image::named("导航返回icon"));
}

void RenzhengController::setupTableView(QAVTableView& table) {
    table.registerCell<ZoomTopicCell>();
    table.setSeparatorStyle(ui::TableView::SeparatorStyle::None);
}

void RenzhengController::requestPage(int64_t start, int64_t, NetworkResultBlock success, NetworkResultBlock failed) {
    // The first page is short: it shows above the fold; later pages bring ten.
    env().network()->zarvArticleid(idNum_, start == 0 ? kFirstPageSize : kNextPageSize, start,
                                                    std::move(success), std::move(failed));
}

std::shared_ptr<ui::TableViewCell> RenzhengController::cellForRow(ui::TableView& table, ui::IndexPath path) {
    auto cell = table.dequeue<ZoomTopicCell>(path);
    cell->setupZoomTopicCell(Post(row(path.row)));
    return cell;
}

double RenzhengController::heightForRow(ui::TableView& table, ui::IndexPath path) {
    return ZoomTopicCell::zoomTopicCellHeight(Post(row(path.row)), table.bounds().width());
}

void RenzhengController::didSelectRow(ui::TableView&, ui::IndexPath path) {
    const fnd::Value post = safeObjectAtIndex(rows(), static_cast<size_t>(path.row));
    if (post.isNilOrNull()) return;
    push(AppEnvironment::current().postRoutes().postPageOf(Post(post), kFromRenzheng, false));
}

}  // namespace zarv
