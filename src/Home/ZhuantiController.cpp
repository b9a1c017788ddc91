/*
 * Lists a theme's goods under a head row, loading them page by page. Both sections go to list_ in
 * viewDidLoad; when a first page arrives, head_ takes the theme from the reply while list_
 * supplies the goods rows. Row taps and the cells' buy callbacks are passed on to
 * ZhuantiGoodsLinks, which decides what opens.
 */
#include "Home/ZhuantiController.h"

#include "Core/AppEnvironment.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/VOZedorAnalytics.h"
#include "Home/JieShaoCell.h"
#include "Home/ZhuantiGoodsLinks.h"
#include "Widgets/OverlayBackButton.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/Palette.h"
#include "foundation/BindWeak.h"

namespace zarv {

// The rowsSection of 1 must match the place of the goods section in the array given to load, where
// the head section is 0.
ZhuantiController::ZhuantiController()
    : list_({.pager = {.rowsKey = "ps"},
             .insetTop = 0,  // the head picture runs under the transparent bar
             .rowsSection = 1 /* below the head row */,
             .failureOnPage = true}) {}

void ZhuantiController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    TableSection goods{.height = [this](int64_t row, double width) { return JieShaoCell::setJieShaoCellHeight(list_.row(row), width); },
                       .cell = [this](ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
                           auto cell = table.dequeue<JieShaoCell>(path);
                           cell->setJieShaoWithDict(list_.row(path.row));
                           // The cell gets the page as a weak delegate, so a cell kept for reuse
                           // does not keep the page alive.
                           cell->setDelegate(fnd::weakSelfAs<JieShaoCellDelegate>(this));
                           return cell;
                       },
                       .select = [this](ui::TableView& table, ui::IndexPath path) {
                           // A tapped row shows no selection, as the head row.
                           if (auto cell = table.cellForRow(path)) cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
                           // The bounds check skips a tap on a row that list_ does not hold,
                           // before anything is read from it.
                           if (path.row >= 0 && path.row < list_.count()) ZhuantiGoodsLinks::open(*this, list_.row(path.row));
                       },
                       .registerCells = [](ui::TableView& table) { table.registerCell<JieShaoCell>(); }};
    list_.load(*this, {head_.section(), std::move(goods)},
               {.request = [this](int64_t start, int64_t size, NetworkResultBlock success, NetworkResultBlock failed) {
                    env().network()->zarvthemeid(themeidNum_, start, static_cast<int32_t>(size), std::move(success),
                                                 std::move(failed));
                },
                .setupTable = [](QAVTableView& table) {
                    table.setBackgroundColor(Palette::hairline);
                    table.setSeparatorStyle(ui::TableView::SeparatorStyle::None);
                },
                .firstPageArrived = [this](int64_t code, const fnd::Value& data) {
                    // The theme must be taken first, since the event below reads it back from
                    // head_.
                    head_.take(data);
                    // Once per refresh: the cached page that comes first is not counted.
                    if (code == ApiResultCode::Ok) VOZedorAnalytics::subjectEvent(kCommoditySubject, head_.theme().value());
                }});
    // The bar is made fully transparent rather than removed, and the overlay button provides the
    // way back over the picture.
    if (auto bar = headNavigationView()) bar->setAlpha(0);
    OverlayBackButton::add(*this);
}

void ZhuantiController::jieShaoCell(JieShaoCell&, const Goods& goods) { ZhuantiGoodsLinks::buy(*this, goods); }

}  // namespace zarv
