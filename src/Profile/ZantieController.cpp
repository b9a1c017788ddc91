#include "Profile/ZantieController.h"

#include <cmath>

#include "Core/QAVNetworkUtil.h"
#include "Category/SafeAccess.h"
#include "Widgets/ZoomTopicCell.h"
#include "Core/AppEnvironment.h"
#include "Core/PostPageRoutes.h"
#include "Core/Post.h"
#include "Widgets/QAVTableView.h"
#include "ui/NavigationController.h"

namespace zarv {

namespace {

// The page-source code of the likes page.
constexpr uint64_t kFromLikes = 17;

}  // namespace

ZantieController::ZantieController()
    : list_({.pager = {.rowsKey = "myPra",
                             .emptyState = {.waiting = {"搜索相关信息", "正在搜索相关帖子"},
                                            .look = EmptyState::Look::Plain,
                                            .empty = {"无相关信息", "没有搜索到相关帖子"}}}}) {}

void ZantieController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    list_.load(*this, {.request = [this](int64_t start, int64_t size, NetworkResultBlock success, NetworkResultBlock failed) {
                           env().network()->zarvWoDeZantieStart(start, size, 2, std::move(success), std::move(failed));
                       },
                       .setupTable = [this](QAVTableView& table) {
                           table.setFrame(view()->bounds());
                           table.registerCell<ZoomTopicCell>();
                           table.setSeparatorStyle(ui::TableView::SeparatorStyle::None);
                       }});
    setupLightBar("我赞过的");
}

std::shared_ptr<ui::TableViewCell> ZantieController::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
    auto cell = table.dequeue<ZoomTopicCell>(indexPath);
    cell->setupZoomTopicCell(list_.row(indexPath.row));
    return cell;
}

double ZantieController::heightForRow(ui::TableView& table, ui::IndexPath indexPath) {
    return std::floor(ZoomTopicCell::zoomTopicCellHeight(list_.row(indexPath.row),
                                                         table.bounds().width()));
}

void ZantieController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
    table.deselectRow(indexPath, true);
    const Post post = list_.row(indexPath.row);
    pushOnTabBar(AppEnvironment::current().postRoutes().postPage(post.id(), kFromLikes, false));
}

}  // namespace zarv
