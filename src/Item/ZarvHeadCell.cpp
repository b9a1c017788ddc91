#include "Item/ZarvHeadCell.h"

#include "Category/SafeAccess.h"
#include "Widgets/ScreenWideCell.h"
#include "ui/Image.h"
#include "ui/Screen.h"

namespace zarv {

ZarvHeadCell::ZarvHeadCell() : ui::TableViewCell(Style::Default, kReuseIdentifier) {}

std::shared_ptr<ZarvHeadCell> ZarvHeadCell::create() {
    auto cell = makeScreenWideCell<ZarvHeadCell>(setZarvHeadCellHeight());
    cell->headImage_ = std::make_shared<ui::ImageView>(cell->bounds());
    cell->headImage_->setAccessibilityIdentifier("headImage");
    cell->headImage_->setContentMode(ui::ContentMode::ScaleAspectFill);
    cell->headImage_->setClipsToBounds(true);
    cell->headImage_->setImage(ui::Image::named("默认图500.png"));
    cell->contentView()->addSubview(cell->headImage_);
    return cell;
}

void ZarvHeadCell::setupZarvHeadCellWithDict(const fnd::Value& dict) {
    headImage_->setImageWithURL(stringValueForKey(dict, ""), ui::Image::named("默认图500.png"));
}

double ZarvHeadCell::setZarvHeadCellHeight() {
    return static_cast<double>(0.64f) * ui::Screen::main().bounds().width();
}

}  // namespace zarv
