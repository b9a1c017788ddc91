/*
 * Shows one text in an outlined pill, set either from a tag's name or from a plain string. Cells
 * should come from create(), since the constructor leaves tagLabel_ null and the setters and
 * layout use it unchecked.
 */
#include "Item/BtnCollectionViewCell.h"

#include "Category/SafeAccess.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "ui/Screen.h"

namespace zarv {

BtnCollectionViewCell::BtnCollectionViewCell(ui::Rect frame) : ui::CollectionViewCell(frame) {}

std::shared_ptr<BtnCollectionViewCell> BtnCollectionViewCell::create() {
    auto cell = std::make_shared<BtnCollectionViewCell>(ui::Rect{0, 0, 70, 30});
    cell->setUserInteractionEnabled(true);
    cell->tagLabel_ = kitLabel(*cell->contentView(), {.frame = cell->bounds(),
                                                      .size = 15,
                                                      .color = Palette::slate,
                                                      .alignment = ui::TextAlignment::Center});
    // 15 is half the initial height of 30, which makes the ends full half circles. Layout does not
    // recompute it.
    cell->tagLabel_->setCornerRadius(15);
    cell->tagLabel_->setClipsToBounds(true);
    // One device pixel: a third of a point at scale 3.
    cell->tagLabel_->setBorderWidth(1 / ui::Screen::main().scale());
    cell->tagLabel_->setBorderColor(Palette::slate);
    return cell;
}

void BtnCollectionViewCell::setBtnCollectionViewCellWithDict(const Tag& tag) {
    tagLabel_->setText(tag.name());
}

void BtnCollectionViewCell::setBtnCollectionViewCellWithStr(const std::string& text) { tagLabel_->setText(text); }

// The label follows the cell's size, so grid items wider than the initial 70 are still filled.
void BtnCollectionViewCell::layoutSubviews() {
    ui::CollectionViewCell::layoutSubviews();
    contentView()->setFrame(bounds());
    tagLabel_->setFrame(bounds());
}

}  // namespace zarv
