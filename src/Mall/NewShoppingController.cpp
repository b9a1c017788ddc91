/*
 * Sets up the mall tab's bar and hands its list to a ListController, which asks for records
 * through the request closure and shows them through the section from showcaseRows(). A cell gets
 * its actions when it is dequeued and its content when it is about to be displayed.
 */
#include "Mall/NewShoppingController.h"

#include "Core/AppEnvironment.h"
#include "Core/QAVNetworkUtil.h"
#include "Mall/NewShopViewCell.h"
#include "Widgets/QAVTableView.h"
#include "ui/Image.h"

namespace zarv {

// The table's cells keep their own separators, and a row's estimate is its height.
NewShoppingController::NewShoppingController()
    : list_({.pager = {.pageSize = kPageSize},
             .insetBottom = 49,  // over the tab bar
             .coversOverControls = true,
             .sections = {.estimatesHeights = true, .fullWidthSeparators = false},
             .progressText = "努力获取中"}) {}

void NewShoppingController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) {
        bar->setTitle("商城");
        bar->setupLeftImage(ui::Image::named("搜索分类Icon"), {1, 18, 55, 45}, "nav.categories");
        bar->setupRightImage(ui::Image::named("社区消息Icon"));
        bar->setupHintView();
    }
    // The request closure captures the environment rather than the page, so asking the server for
    // records does not go through the page object.
    list_.load(*this, {showcaseRows()},
               {.request = [environment = environment()](int64_t start, int64_t size, NetworkResultBlock success,
                                                         NetworkResultBlock failed) {
                    environment->network()->zarvNewShoppingStart(start, size, std::move(success), std::move(failed));
                },
                .setupTable = [](QAVTableView& table) {
                    table.setAccessibilityIdentifier("page.table");
                    table.setSeparatorStyle(ui::TableView::SeparatorStyle::None);
                }});
}

TableSection NewShoppingController::showcaseRows() {
    // The height depends on the width alone, through the same function that sizes the cell in
    // create(), so no record is needed to lay a row out.
    return {.height = [](int64_t, double width) { return NewShopViewCell::setNewShopViewCellHeight(width); },
            .cell = [this](ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
                auto cell = table.dequeue<NewShopViewCell>(path);
                // Wired on each dequeue, so a new cell and a reused one both have their actions
                // before they are shown.
                links_.wire(*cell);
                return cell;
            },
            .willDisplay = [this](ui::TableViewCell& cell, ui::IndexPath path) {
                // A cell of another class is left as it is.
                auto* row = dynamic_cast<NewShopViewCell*>(&cell);
                if (!row) return;
                const MallShowcase record = list_.row(path.row);
                row->setNewShopViewCellWithDict(record);
                // The picture and the strip are filled from the same record, so their taps agree.
                row->addViewWithArray(record.ps());
            },
            .registerCells = [](ui::TableView& table) { table.registerCell<NewShopViewCell>(); }};
}

}  // namespace zarv
