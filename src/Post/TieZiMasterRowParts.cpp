#include "Post/TieZiMasterRowParts.h"

#include <string>

#include "Core/PraiseInfo.h"
#include "Category/ColorHex.h"
#include "Category/SafeAccess.h"
#include "Widgets/VideoGouZarvCell.h"

namespace zarv {

std::shared_ptr<ui::View> TieZiMasterRowParts::hairline(ui::Rect frame) {
    auto v = std::make_shared<ui::View>(frame);
    v->setBackgroundColor(rgb(226, 226, 226));
    return v;
}

TieZiMasterRowParts::Band TieZiMasterRowParts::makeBand(double y, double W) {
    Band band;
    band.view = std::make_shared<ui::View>(ui::Rect{0, y, W, 10});
    band.view->setBackgroundColor(rgb(246, 246, 246));
    band.top = hairline({0, 0, W, 0.5});
    band.view->addSubview(band.top);
    band.bottom = hairline({0, 9.5, W, 0.5});
    band.view->addSubview(band.bottom);
    return band;
}

TieZiMasterRowParts::HookedStrip TieZiMasterRowParts::makeHookedStrip(double y, double W) {
    HookedStrip strip;
    strip.view = std::make_shared<ui::View>(ui::Rect{0, y, W, 58});
    strip.view->setAccessibilityIdentifier("gouZarvView");
    strip.count = std::make_shared<ui::Label>(ui::Rect{10, 14, 40, 30});
    strip.count->setAccessibilityIdentifier("gouZarvLab");
    strip.count->setTextAlignment(ui::TextAlignment::Center);
    strip.view->addSubview(strip.count);
    strip.users = std::make_shared<ui::View>(ui::Rect{55, 14, W - 60, 30});
    strip.users->setAccessibilityIdentifier("gouZarvImageView");
    strip.view->addSubview(strip.users);
    return strip;
}

void TieZiMasterRowParts::fillHookedStrip(const HookedStrip& strip, int64_t count, const fnd::Value& praise, bool pictureRow) {
    strip.count->setText(std::to_string(count));
    while (!strip.users->subviews().empty()) strip.users->subviews().back()->removeFromSuperview();
    const auto users = PraiseInfo(praise).usersValue();
    strip.view->setHidden(!(users.isArray() && users.size() > 0));
    VideoGouZarvCell::layoutHookedStrip(*strip.users, users, pictureRow);
}

}  // namespace zarv
