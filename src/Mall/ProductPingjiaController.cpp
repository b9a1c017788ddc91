/*
 * Connects a paged list of reviews to the network and to its cells. The constructor fixes the
 * paging keys and table behaviour; viewDidLoad then hands over the row callbacks, the request and
 * the table setup. Rows are read from the list by index when the table asks for them.
 */
#include "Mall/ProductPingjiaController.h"

#include "Core/AppEnvironment.h"
#include "Core/QAVNetworkUtil.h"
#include "Mall/ProductPingjiaCell.h"
#include "Widgets/QAVTableView.h"

namespace zarv {

ProductPingjiaController::ProductPingjiaController()
    : list_({.pager = {.rowsKey = "appraises", .totalKey = "appraisetotal", .pageSize = kPageSize},
             // The list starts below the bar: no inset of its own.
             .insetTop = 0,
             // A tapped row is only deselected; the cells keep their own separators.
             .sections = {.estimatesHeights = true, .deselectsOnTap = true, .fullWidthSeparators = false},
             .failureOnPage = true}) {}

void ProductPingjiaController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    TableSection reviews{.height = [this](int64_t row, double width) {
                             return ProductPingjiaCell::setProductPingjiaCellHeightWithDict(list_.row(row), width);
                         },
                         .cell = [this](ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
                             auto cell = table.dequeue<ProductPingjiaCell>(path);
                             cell->setProductPingjiaCellWithDict(list_.row(path.row));
                             // Set on every pass, not just for row 0, because a reused cell keeps
                             // the state of its previous row.
                             cell->lineView()->setHidden(path.row == 0);
                             return cell;
                         }};
    list_.load(*this, {std::move(reviews)},
               {.request = [this](int64_t start, int64_t size, NetworkResultBlock success, NetworkResultBlock failed) {
                    // The id is read at each request, so setProductId must come before the first
                    // one.
                    env().network()->getNewPingjiaListProductid(productId_, start, size, std::move(success), std::move(failed));
                },
                .setupTable = [this](QAVTableView& tableView) {
                    const ui::Rect bounds = view()->bounds();
                    // Starting at 65 and 65 shorter than the view, the table ends at the view's
                    // bottom: 667 high leaves 602.
                    tableView.setFrame({0, 65, bounds.width(), bounds.height() - 65});
                    tableView.setSeparatorStyle(ui::TableView::SeparatorStyle::None);
                    // The cell callback dequeues this class, which has to be registered first.
                    tableView.registerCell<ProductPingjiaCell>();
                }});
    setupLightBar("评价");
}

}  // namespace zarv
