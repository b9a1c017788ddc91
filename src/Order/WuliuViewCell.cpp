#include "Order/WuliuViewCell.h"

namespace zarv {

std::shared_ptr<WuliuViewCell> WuliuViewCell::create() {
    auto cell = std::make_shared<WuliuViewCell>();
    cell->watchLogisticsArea();
    return cell;
}

void WuliuViewCell::wuliuViewTapped() {
    if (auto delegate = delegate_.lock()) delegate->wuliuViewCell(*this, *wuliuView());
}

}  // namespace zarv
