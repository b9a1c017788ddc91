#include "Widgets/AlbumGroupViewCell.h"

#include "ui/Font.h"
#include "ui/Screen.h"

namespace zarv {

std::shared_ptr<AlbumGroupViewCell> AlbumGroupViewCell::create() {
    auto cell = std::make_shared<AlbumGroupViewCell>();
    cell->awakeFromNib();
    return cell;
}

AlbumGroupViewCell::AlbumGroupViewCell() : ui::TableViewCell(Style::Default, kReuseIdentifier) {}

void AlbumGroupViewCell::awakeFromNib() {
    const double width = ui::Screen::main().bounds().width();
    setFrame({0, 0, width, kHeight});
    setBackgroundColor(ui::Color::white());
    showImageView_ = std::make_shared<ui::ImageView>(ui::Rect{10, 5, kCoverSide, kCoverSide});
    showImageView_->setAccessibilityIdentifier("showImageView");
    showImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    showImageView_->setClipsToBounds(true);
    contentView()->addSubview(showImageView_);
    nameLab_ = std::make_shared<ui::Label>(ui::Rect{70, 10, width - 150, 40});
    nameLab_->setAccessibilityIdentifier("nameLab");
    nameLab_->setFont(ui::Font::systemFont(15));
    nameLab_->setTextColor(ui::Color::hex(0x333333));
    contentView()->addSubview(nameLab_);
    numberLab_ = std::make_shared<ui::Label>(ui::Rect{width - 80, 10, 60, 40});
    numberLab_->setAccessibilityIdentifier("numberLab");
    numberLab_->setFont(ui::Font::systemFont(13));
    numberLab_->setTextColor(ui::Color::hex(0x999999));
    numberLab_->setTextAlignment(ui::TextAlignment::Right);
    contentView()->addSubview(numberLab_);
}

void AlbumGroupViewCell::setAlbumGroupViewCellMessage(const AlbumGroup& group) {
    setSelectionStyle(SelectionStyle::None);
    nameLab_->setText(group.collection ? group.collection->localizedTitle : std::string());
    PhotokitController::imageView(showImageView_, {kCoverSide, kCoverSide}, group.asset, false);
}

}  // namespace zarv
