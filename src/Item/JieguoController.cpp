/*
 * Sets up a paged search result list: a count row in section 0 and the goods in section 1. The
 * list controller asks for pages through the request block here, and both sections read from that
 * list controller. The search text is read when a request is made, so it has to be set before the
 * view loads to count for the first page.
 */
#include "Item/JieguoController.h"

#include "Core/AppEnvironment.h"
#include "Core/QAVNetworkUtil.h"
#include "Item/JieguoCell.h"
#include "Widgets/GoodsRowsSection.h"
#include "Widgets/Palette.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/RegisterCells.h"
#include "Widgets/ViewOptions.h"
#include "ui/NavigationController.h"

namespace zarv {

JieguoController::JieguoController()
    : list_({.pager = {.rowsKey = "ps", .totalKey = "ptotal"}, .rowsSection = 1 /* below the count row */, .progressText = "努力获取中"}) {}

void JieguoController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    TableSection count{.height = [](int64_t, double) { return JieguoCell::kHeight; },
                       .cell = [this](ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
                           // The total is read when the row is filled, not when the section is
                           // made, so a refilled row shows the current one.
                           return dequeueFilled<JieguoCell>(table, path, &JieguoCell::setJieguoLabelWithNum, list_.total());
                       }};
    // The order of the sections has to agree with rowsSection = 1 in the constructor.
    list_.load(*this, {std::move(count), goodsRowsSection(list_.pager(), *this)},
               {.request = [this](int64_t start, int64_t size, NetworkResultBlock success, NetworkResultBlock failed) {
                    env().network()->zarvSeachContent(screeningStr_, 0, start, static_cast<int32_t>(size), 0, std::move(success),
                                                      std::move(failed));
                },
                .setupTable = [](QAVTableView& table) {
                    table.registerCell<JieguoCell>();
                    table.setSeparatorStyle(ui::TableView::SeparatorStyle::None);
                }});
    setupLightBar("搜索结果");
    // Draws a 1 pt line at y 64 of the bar, and is skipped when there is no bar.
    if (auto bar = headNavigationView())
        kitView(*bar, {.frame = {0, 64, bar->bounds().width(), 1}, .background = Palette::pageBackground});
}

}  // namespace zarv
