#include "Item/BtnCollectionViewCell.h"

#include "Category/SafeAccess.h"
#include "ui/Font.h"
#include "ui/Screen.h"

namespace zarv {

BtnCollectionViewCell::BtnCollectionViewCell(ui::Rect frame) : ui::CollectionViewCell(frame) {}

std::shared_ptr<BtnCollectionViewCell> BtnCollectionViewCell::create() {
    auto cell = std::make_shared<BtnCollectionViewCell>(ui::Rect{0, 0, 70, 30});
    cell->setUserInteractionEnabled(true);
    const ui::Color grey = ui::Color::rgba(94 / 255.0, 94 / 255.0, 94 / 255.0);
    cell->tagLabel_ = std::make_shared<ui::Label>(cell->bounds());
    cell->tagLabel_->setFont(ui::Font::systemFont(15));
    cell->tagLabel_->setTextAlignment(ui::TextAlignment::Center);
    cell->tagLabel_->setTextColor(grey);
    cell->tagLabel_->setCornerRadius(15);
    cell->tagLabel_->setClipsToBounds(true);
    cell->tagLabel_->setBorderWidth(1 / ui::Screen::main().scale());
    cell->tagLabel_->setBorderColor(grey);
    cell->contentView()->addSubview(cell->tagLabel_);
    return cell;
}

void BtnCollectionViewCell::setBtnCollectionViewCellWithDict(const Tag& tag) {
    tagLabel_->setText(tag.name());
}

void BtnCollectionViewCell::setBtnCollectionViewCellWithStr(const std::string& text) { tagLabel_->setText(text); }

void BtnCollectionViewCell::layoutSubviews() {
    ui::CollectionViewCell::layoutSubviews();
    contentView()->setFrame(bounds());
    tagLabel_->setFrame(bounds());
}

}  // namespace zarv
