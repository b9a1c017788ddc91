#include "Mall/AdverisImageCell.h"

#include "Category/SafeAccess.h"
#include "Category/VOZedor.h"
#include "Core/HomeBannerRecord.h"
#include "foundation/BindWeak.h"
#include "ui/Image.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

AdverisImageCell::AdverisImageCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

double AdverisImageCell::setAdverisImageCellHeight() {
    return (ui::Screen::main().bounds().width() - 30) * 290 / 690 + 5;
}

std::shared_ptr<AdverisImageCell> AdverisImageCell::create() {
    auto cell = std::make_shared<AdverisImageCell>();
    const double W = ui::Screen::main().bounds().width();
    const double h = setAdverisImageCellHeight();
    cell->setFrame({0, 0, W, h});
    cell->contentView()->setFrame(cell->bounds());
    cell->setSelectionStyle(SelectionStyle::None);
    cell->contentView()->setBackgroundColor(ui::Color::white());
    cell->adverisImage_ = std::make_shared<ui::ImageView>(ui::Rect{15, 0, W - 30, h - 5});
    cell->adverisImage_->setAccessibilityIdentifier("adverisImage");
    cell->adverisImage_->setContentMode(ui::ContentMode::ScaleAspectFill);
    cell->adverisImage_->setClipsToBounds(true);
    cell->adverisImage_->setUserInteractionEnabled(true);
    cell->adverisImage_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(cell.get(), [](AdverisImageCell& self, ui::GestureRecognizer&) { self.imageTapped(); })));
    cell->contentView()->addSubview(cell->adverisImage_);
    return cell;
}

void AdverisImageCell::setAdverisImageCellWithDict(const fnd::Value& ad) {
    imgDict_ = ad;
    adverisImage_->setImageWithURL(VOZedor::checkURLStrWhit(HomeBannerRecord(ad).pic().imgValue()),
                                   ui::Image::named("默认图500.png"));
}

void AdverisImageCell::imageTapped() {
    if (adverisImageClick_) adverisImageClick_(imgDict_);
}

}  // namespace zarv
