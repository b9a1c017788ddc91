/*
 * Runs the ranking list on a ListController, which is given the row section, the request and the
 * table set-up in viewDidLoad. The controller asks for rows from a start position, and the cells
 * and the tap handler read the loaded records back through list_.row. The page itself adds only
 * the choice of ranking and the push to an item's page.
 */
#include "Item/ZoomRankViewController.h"

#include "Category/ColorHex.h"
#include "Core/AppEnvironment.h"
#include "Core/QAVNetworkUtil.h"
#include "Item/ZarvSelfViewController.h"
#include "Item/ZoomRankCell.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/RegisterCells.h"

namespace zarv {

// Names the reply's keys for the rows and the total; dwtotal() reads that total back through the
// list.
ZoomRankViewController::ZoomRankViewController()
    : list_({.pager = {.rowsKey = "toxic",
                       .totalKey = "dwtotal",
                       .pageSize = 20,
                       .emptyState = {.waiting = {"无相关信息", "没有搜索到相关排行"}}},
             .failureOnPage = true}) {}

void ZoomRankViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    TableSection places{.height = [](int64_t, double) -> double { return ZoomRankCell::zoomRankCellHeight(); },
                        .cell = [this](ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
                            // Rows count from 0 and ranks from 1, so row 0 is shown as "1." and
                            // row 3 is the first without the trophy.
                            return dequeueFilled<ZoomRankCell>(table, path, &ZoomRankCell::setupZoomRankCell, list_.row(path.row),
                                                               path.row + 1);
                        },
                        .select = [this](ui::TableView&, ui::IndexPath path) {
                            const Item item = list_.row(path.row);
                            // A record without a value has no id or name to open, so the tap does
                            // nothing.
                            if (item.value().isNilOrNull()) return;
                            auto page = std::make_shared<ZarvSelfViewController>();
                            page->setArticleId(item.id());
                            page->setArticleName(item.name());
                            push(page);
                        }};
    list_.load(*this, {std::move(places)},
               {.request = [this](int64_t start, int64_t, NetworkResultBlock success, NetworkResultBlock failed) {
                    auto net = env().network();
                    // commid_ is read at each request, not when the page is built. Set it before
                    // the view loads, or the first rows come from the ranking of all circles; a
                    // change between two requests would mix two rankings in one list.
                    if (commid_ != 0)
                        net->articleToxicRankCommid(commid_, start, std::move(success), std::move(failed));
                    else
                        net->articleToxicallrankStrat(start, std::move(success), std::move(failed));
                },
                .setupTable = [](QAVTableView& table) {
                    table.registerCell<ZoomRankCell>();
                    table.setSeparatorStyle(ui::TableView::SeparatorStyle::SingleLine);
                    table.setSeparatorColor(greyLevel(237));
                }});
    setupLightBar("本周Zarv排行");
}

}  // namespace zarv
