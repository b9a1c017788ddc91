/*
 * Builds a goods row's fixed views once, in create, and on every setup rebuilds the strip of
 * avatars from the users of the goods. Each avatar carries its user and its own tap recognizer,
 * and a tap runs through iViewClick to the block, which receives the avatar view itself. Rows have
 * to come from create, because the plain constructor leaves the strip null and setup uses it
 * unchecked.
 */
#include "Item/ZarvGoodsCell.h"

#include "Category/SafeAccess.h"
#include "Core/BindWeakBoth.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/ViewOptions.h"
#include "ui/Image.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

ZarvGoodsCell::ZarvGoodsCell() : ui::TableViewCell(Style::Default, kReuseIdentifier) {}

std::shared_ptr<ZarvGoodsCell> ZarvGoodsCell::create() {
    // The height of 122 is the picture's 100 with 11 above and below.
    auto cell = makeScreenWideCell<ZarvGoodsCell>(setZarvGoodsCellHeight());
    const double W = cell->bounds().width();
    cell->setBackgroundColor(ui::Color::white());
    cell->goodsImage_ = kitImageView(*cell->contentView(), {.frame = {12, 11, 100, 100},
                                                            .image = ui::Image::named("默认图500.png"),
                                                            .contentMode = ui::ContentMode::ScaleAspectFill,
                                                            .clips = true});
    // The texts start 12 right of the picture (12 + 100 + 12 = 124) and end 12 before the edge,
    // 239 wide in a row of 375.
    cell->goodsTitle_ = kitLabel(*cell->contentView(), {.frame = {124, 14, W - 136, 40},
                                                        .size = 14,
                                                        .color = Palette::ink,
                                                        .lines = 2});
    cell->zarvPeople_ = kitLabel(*cell->contentView(), {.frame = {124, 58, W - 136, 16},
                                                        .size = 11,
                                                        .color = Palette::secondary});
    cell->userView_ = kitView(*cell->contentView(), {.frame = {124, 78, 230, 30}, .id = "goods.hookedUsers"});
    return cell;
}

void ZarvGoodsCell::setupZarvGoodsCellWithdict(const HookedGoods& dict) {
    // Walks a copy, since removing an avatar changes the strip's list of subviews.
    for (auto& avatar : std::vector<std::shared_ptr<ui::View>>(userView_->subviews())) avatar->removeFromSuperview();
    const bool narrow = bounds().width() <= 320;
    ui::Rect strip = userView_->frame();
    strip.size.width = narrow ? 190 : 230;
    userView_->setFrame(strip);
    // Avatars step by 35 and are 25 wide: five end at 165 within 190, six at 200 within 230. A new
    // count needs a matching strip width.
    const size_t most = narrow ? 5 : 6;
    const RecordList<User> users = dict.users();
    for (size_t i = 0; i < users.size() && i < most; ++i) {
        auto avatar = std::make_shared<UserImageView>(ui::Rect{35.0 * static_cast<double>(i), 0, 25, 30});
        // Centres the avatar vertically; x keeps the value from the frame.
        avatar->setCenter({avatar->center().x, strip.height() / 2});
        avatar->setCornerRadius(15);
        avatar->setClipsToBounds(true);
        avatar->setDict(users.at(i));
        // The recognizer added next needs touches to reach the avatar.
        avatar->setUserInteractionEnabled(true);
        // The avatar owns its recognizer, so a strong hold on the avatar or the cell in the
        // handler would keep them alive in a cycle.
        avatar->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
            bindWeakBoth(this, avatar, [](ZarvGoodsCell& self, UserImageView& view, ui::GestureRecognizer&) {
                self.iViewClick(view);
            })));
        userView_->addSubview(avatar);
    }
}

void ZarvGoodsCell::iViewClick(UserImageView& avatar) {
    // Calling an empty std::function throws, so a tap without a block ends here.
    if (expertBlock_) expertBlock_(avatar);
}

}  // namespace zarv
