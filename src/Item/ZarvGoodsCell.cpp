#include "Item/ZarvGoodsCell.h"

#include "Category/SafeAccess.h"
#include "Widgets/ScreenWideCell.h"
#include "foundation/BindWeak.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

ZarvGoodsCell::ZarvGoodsCell() : ui::TableViewCell(Style::Default, kReuseIdentifier) {}

std::shared_ptr<ZarvGoodsCell> ZarvGoodsCell::create() {
    auto cell = makeScreenWideCell<ZarvGoodsCell>(setZarvGoodsCellHeight());
    const double W = cell->bounds().width();
    cell->setBackgroundColor(ui::Color::white());
    cell->goodsImage_ = std::make_shared<ui::ImageView>(ui::Rect{12, 11, 100, 100});
    cell->goodsImage_->setContentMode(ui::ContentMode::ScaleAspectFill);
    cell->goodsImage_->setClipsToBounds(true);
    cell->goodsImage_->setImage(ui::Image::named("默认图500.png"));
    cell->contentView()->addSubview(cell->goodsImage_);
    cell->goodsTitle_ = std::make_shared<ui::Label>(ui::Rect{124, 14, W - 136, 40});
    cell->goodsTitle_->setFont(ui::Font::systemFont(14));
    cell->goodsTitle_->setNumberOfLines(2);
    cell->goodsTitle_->setTextColor(ui::Color::rgba(23 / 255.0, 23 / 255.0, 23 / 255.0));
    cell->contentView()->addSubview(cell->goodsTitle_);
    cell->zarvPeople_ = std::make_shared<ui::Label>(ui::Rect{124, 58, W - 136, 16});
    cell->zarvPeople_->setFont(ui::Font::systemFont(11));
    cell->zarvPeople_->setTextColor(ui::Color::rgba(153 / 255.0, 153 / 255.0, 153 / 255.0));
    cell->contentView()->addSubview(cell->zarvPeople_);
    cell->userView_ = std::make_shared<ui::View>(ui::Rect{124, 78, 230, 30});
    cell->userView_->setAccessibilityIdentifier("userView");
    cell->contentView()->addSubview(cell->userView_);
    return cell;
}

void ZarvGoodsCell::setupZarvGoodsCellWithdict(const fnd::Value& dict) {
    for (auto& avatar : std::vector<std::shared_ptr<ui::View>>(userView_->subviews())) avatar->removeFromSuperview();
    const bool narrow = ui::Screen::main().bounds().width() <= 320;
    ui::Rect strip = userView_->frame();
    strip.size.width = narrow ? 190 : 230;
    userView_->setFrame(strip);
    const size_t most = narrow ? 5 : 6;
    const fnd::Value users = arrayForKey(dict, "");
    for (size_t i = 0; i < users.size() && i < most; ++i) {
        auto avatar = std::make_shared<UserImageView>(ui::Rect{35.0 * static_cast<double>(i), 0, 25, 30});
        avatar->setCenter({avatar->center().x, strip.height() / 2});
        avatar->setCornerRadius(15);
        avatar->setClipsToBounds(true);
        avatar->setDict(users.at(i));
        avatar->setUserInteractionEnabled(true);
        avatar->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
            fnd::bindWeak(this, [weak = std::weak_ptr<UserImageView>(avatar)](ZarvGoodsCell& self, ui::GestureRecognizer&) {
                if (auto view = weak.lock()) self.iViewClick(*view);
            })));
        userView_->addSubview(avatar);
    }
}

void ZarvGoodsCell::iViewClick(UserImageView& avatar) {
    if (expertBlock_) expertBlock_(avatar);
}

}  // namespace zarv
