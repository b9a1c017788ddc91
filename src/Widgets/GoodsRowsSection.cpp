/*
 * Turns a pager of goods into the callbacks of a table section. Rows are read from the pager at
 * each call, so the section keeps no goods of its own.
 */
#include "Widgets/GoodsRowsSection.h"

#include "Core/Goods.h"
#include "Core/QAVBaseViewController.h"
#include "Core/VOZedorProduct.h"
#include "Widgets/LiebiaoCell.h"
#include "foundation/BindWeak.h"

namespace zarv {

TableSection goodsRowsSection(const PagedRows& goods, QAVBaseViewController& page, GoodsRowsOptions options) {
    std::weak_ptr<QAVBaseViewController> weakPage = fnd::weakSelfAs<QAVBaseViewController>(&page);
    return {.height = [](int64_t, double) { return LiebiaoCell::kHeight; },
            .cell = [&goods, leftCont = options.leftCont](ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
                auto cell = table.dequeue<LiebiaoCell>(path);
                cell->setUpLiebiaoCellWithDict(goods.rowAs<Goods>(path.row));
                // A reused cell still has the separator edge of the row it showed before, so the
                // edge is set on each fill.
                if (leftCont) cell->setLeftCont(leftCont(path.row));
                return cell;
            },
            .select = [&goods, weakPage, onTabBar = options.pushesOnTabBar](ui::TableView&, ui::IndexPath path) {
                auto shown = weakPage.lock();
                // The row is checked against the count at the time of the tap, as the pager may
                // have changed since drawing: with 20 goods held, row 19 is the last that opens.
                if (!shown || path.row < 0 || path.row >= goods.count()) return;
                VOZedorProduct::productJumpTargetMessage(
                    shown->env(), goods.rowAs<Goods>(path.row).value(), shown,
                    fnd::bindWeak(shown.get(), onTabBar ? &QAVBaseViewController::pushOnTabBar : &QAVBaseViewController::push));
            },
            .registerCells = [](ui::TableView& table) { table.registerCell<LiebiaoCell>(); }};
}

}  // namespace zarv
