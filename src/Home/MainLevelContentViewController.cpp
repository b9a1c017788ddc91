/*
 * Shows a paged goods list for a grading level, leaving loading and paging to list_. When the view
 * loads, list_ is told how to measure and fill a row, how to request a page and how to prepare the
 * table. Title and level must be set before that, because the title bar is filled and the first
 * request made from there.
 */
#include "Home/MainLevelContentViewController.h"

#include "Core/AppEnvironment.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/VOZedorAnalytics.h"
#include "Category/ViewAddition.h"
#include "Home/MainLevelContentCell.h"
#include "Core/HeadNavigationView.h"
#include "Widgets/QAVTableView.h"
#include "ui/NavigationController.h"

namespace zarv {

MainLevelContentViewController::MainLevelContentViewController()
    // The first page's total stands until the next refresh.
    : list_({.pager = {.rowsKey = "ps", .totalFromNextPages = false}, .progressText = "努力获取中", .failureOnPage = true}) {}

std::string MainLevelContentViewController::fullTitle() const {
    return titleStr_ + "·" + gradingDic_.name();
}

void MainLevelContentViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    // Each goods row is measured once and its height kept by the table.
    TableSection goods{.height = [this](int64_t row, double) -> double {
                           // A row outside the loaded list measures 0 instead of being looked up;
                           // with 10 rows loaded, row 10 is already outside.
                           if (row < 0 || row >= list_.count()) return 0;
                           return MainLevelContentCell::mainLevelContentCellHeight(list_.row(row));
                       },
                       .cachesHeights = true,
                       .cell = [this](ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
                           auto cell = table.dequeue<MainLevelContentCell>(path);
                           // A dequeued cell may come from another row, so its content and its
                           // actions are set anew.
                           cell->setupMainLevelContentCell(list_.row(path.row));
                           links_.wire(*cell);
                           return cell;
                       }};
    list_.load(*this, {std::move(goods)},
               {.request = [this](int64_t start, int64_t size, NetworkResultBlock success, NetworkResultBlock failed) {
                    // The level's id is read when a request is made, so following pages ask for
                    // the level held at that time.
                    env().network()->productByGradingStart(start, size, gradingDic_.id(), std::move(success), std::move(failed));
                },
                .setupTable = [this](QAVTableView& table) {
                    // The page's own set-up comes before the first request, which follows this hook.
                    const std::string title = fullTitle();
                    setupLightBar(title);
                    VOZedorAnalytics::analyticsEventId("typeMainSelect", [&](const fnd::Value& attributes) {
                        attributes.set("分类级别选择", title);
                    });
                    // The table has to know the cell class before the row closure dequeues it.
                    table.registerCell<MainLevelContentCell>();
                    table.setSeparatorStyle(ui::TableView::SeparatorStyle::None);
                    table.setTableFooterView(lineViewForColor(ui::Color::clear(), {}));
                }});
}

}  // namespace zarv
