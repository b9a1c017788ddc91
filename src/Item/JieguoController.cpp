#include "Item/JieguoController.h"

#include "Core/AppEnvironment.h"
#include "Core/QAVNetworkUtil.h"
#include "Item/JieguoCell.h"
#include "Widgets/LiebiaoCell.h"
#include "Core/VOZedorProduct.h"
#include "Widgets/Palette.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/RegisterCells.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "ui/NavigationController.h"

namespace zarv {

namespace {

constexpr int64_t kCountSection = 0;
constexpr int64_t kJieguoGoodsSection = 1;

}  // namespace

JieguoController::JieguoController()
    : list_({.pager = {.rowsKey = "ps", .totalKey = "ptotal"}, .rowsSection = kJieguoGoodsSection, .progressText = "努力获取中"}) {}

void JieguoController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    list_.load(*this, {.request = [this](int64_t start, int64_t size, NetworkResultBlock success, NetworkResultBlock failed) {
                           env().network()->zarvSeachContent(screeningStr_, 0, start, static_cast<int32_t>(size), 0,
                                                             std::move(success), std::move(failed));
                       },
                       .setupTable = [](QAVTableView& table) {
                           table.registerCell<LiebiaoCell>();
                           table.registerCell<JieguoCell>();
                           table.setSeparatorStyle(ui::TableView::SeparatorStyle::None);
                       }});
    setupLightBar("搜索结果");
    if (auto bar = headNavigationView())
        kitView(*bar, {.frame = {0, 64, bar->bounds().width(), 1}, .background = Palette::pageBackground});
}

std::shared_ptr<ui::TableViewCell> JieguoController::cellForRow(ui::TableView& table, ui::IndexPath path) {
    if (path.section == kCountSection) {
        return dequeueFilled<JieguoCell>(table, path, &JieguoCell::setJieguoLabelWithNum, list_.total());
    }
    auto cell = table.dequeue<LiebiaoCell>(path);
    cell->setUpLiebiaoCellWithDict(list_.row(path.row));
    return cell;
}

double JieguoController::heightForRow(ui::TableView&, ui::IndexPath path) {
    return path.section == kCountSection ? JieguoCell::kHeight : LiebiaoCell::kHeight;
}

void JieguoController::didSelectRow(ui::TableView&, ui::IndexPath path) {
    if (path.section != kJieguoGoodsSection || path.row < 0 || path.row >= list_.count()) return;
    VOZedorProduct::productJumpTargetMessage(list_.row(path.row).value(), shared_from_this(),
                                             fnd::bindWeak(this, &JieguoController::push));
}

}  // namespace zarv
