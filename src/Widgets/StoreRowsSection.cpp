/*
 * Wraps a paged list of stores in the callbacks of a table section. The callbacks keep a reference
 * to the list and read the record by row at each call, so they follow its current contents. Cells
 * get the page's environment for their follow button, while a tap goes through the page itself.
 */
#include "Widgets/StoreRowsSection.h"

#include "Core/AppEnvironment.h"
#include "Core/MallRoutes.h"
#include "Core/QAVBaseViewController.h"
#include "Core/Store.h"
#include "Widgets/ShopMessageCell.h"
#include "foundation/BindWeak.h"

namespace zarv {

TableSection storeRowsSection(const PagedRows& stores, QAVBaseViewController& page) {
    std::weak_ptr<QAVBaseViewController> weakPage = fnd::weakSelfAs<QAVBaseViewController>(&page);
    return {.height = [](int64_t, double) -> double { return ShopMessageCell::setShopMessageCellHeight(); },
            .cell = [&stores, environment = page.environment()](ui::TableView& table,
                                                                 ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
                auto cell = table.dequeue<ShopMessageCell>(path);
                cell->setShopMessageCellWithDict(stores.rowAs<Store>(path.row), environment);
                // Set on both branches, since a reused cell may come from row 0 with its line
                // hidden.
                cell->lineView()->setHidden(path.row == 0);
                return cell;
            },
            .select = [&stores, weakPage](ui::TableView&, ui::IndexPath path) {
                auto shown = weakPage.lock();
                // The row is checked before the record is read: with 3 stores, rows 0 to 2 open a
                // page and row 3 does nothing. A page already gone ends the tap too.
                if (!shown || path.row < 0 || path.row >= stores.count()) return;
                shown->push(shown->env().mallRoutes().storePage(stores.rowAs<Store>(path.row).id()));
            },
            .registerCells = [](ui::TableView& table) { table.registerCell<ShopMessageCell>(); }};
}

}  // namespace zarv
