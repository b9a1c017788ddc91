/*
 * Shows a paged list of themes as picture rows under a light title bar. viewDidLoad hands list_
 * one table section together with a request and a table setup, and list_ then fetches the pages
 * and keeps the records. The cell and select callbacks read those records back by row number, and
 * a tap turns the record's id into a topic page that is pushed.
 */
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
    TableSection themes{.height = [](int64_t, double width) { return ActivityViewCell::setActivityViewCell(width); },
                        .cell = [this](ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
                            auto cell = table.dequeue<ActivityViewCell>(path);
                            cell->setActivityViewCellWithDict(list_.row(path.row));
                            return cell;
                        },
                        .select = [this](ui::TableView&, ui::IndexPath path) {
                            // A row at or past the loaded count has no record to open, so the tap
                            // is dropped.
                            if (path.row >= list_.count()) return;
                            push(env().homeRoutes().topicSpecialPage(list_.row(path.row).id()));
                        }};
    list_.load(*this, {std::move(themes)},
               {.request = [this](int64_t start, int64_t size, NetworkResultBlock success, NetworkResultBlock failed) {
                    env().network()->newCommunityHuodongstrat(start, size, std::move(success), std::move(failed));
                },
                .setupTable = [this](QAVTableView& table) {
                    setupLightBar("全部活动");
                    const ui::Rect page = view()->bounds();
                    // The top 65 points stay free for the bar: a page 667 high gives a table 602
                    // high, which is why insetTop is 0.
                    table.setFrame({0, 65, page.width(), page.height() - 65});
                    table.registerCell<ActivityViewCell>();
                    table.setSeparatorStyle(ui::TableView::SeparatorStyle::None);
                }});
}

}  // namespace zarv
