#include "Order/WuliuViewCell.h"

#include "Widgets/ScreenWideCell.h"

namespace zarv {

std::shared_ptr<WuliuViewCell> WuliuViewCell::create() {
    auto cell = makeScreenWideCell<WuliuViewCell>(kHeight);
    cell->buildViews();
    return cell;
}

void WuliuViewCell::wuliuViewTapped() {
    if (auto delegate = delegate_.lock()) delegate->wuliuViewCell(*this, *wuliuView());
}

}  // namespace zarv
