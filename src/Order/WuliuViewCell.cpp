/*
 * Builds the logistics cell at its fixed height and passes a touch on its logistics area to the
 * delegate, if that is still alive.
 */
#include "Order/WuliuViewCell.h"

#include "Widgets/ScreenWideCell.h"

namespace zarv {

std::shared_ptr<WuliuViewCell> WuliuViewCell::create() {
    return makeLaidOutCell<WuliuViewCell>(kHeight, &WuliuViewCell::buildViews);
}

void WuliuViewCell::wuliuViewTapped() {
    if (auto delegate = delegate_.lock()) delegate->wuliuViewCell(*this, *wuliuView());
}

}  // namespace zarv
