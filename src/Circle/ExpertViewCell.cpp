/*
 * Shows a caption, a strip of round user heads and an arrow in a cell as wide as the screen.
 * create() builds the fixed views once, while setExpertCellWithArray refills the strip on each
 * call and wires a tap on each head through iViewClick to the block.
 */
#include "Circle/ExpertViewCell.h"

#include <algorithm>

#include "Category/ViewAddition.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "ui/Image.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

namespace {
constexpr double kExpertViewCellHeadSide = 30;
}  // namespace

ExpertViewCell::ExpertViewCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<ExpertViewCell> ExpertViewCell::create() {
    auto cell = makeScreenWideCell<ExpertViewCell>(setExpertCellHeight());
    const double W = cell->bounds().width();
    auto& content = *cell->contentView();
    content.setBackgroundColor(ui::Color::white());
    cell->expertLabel_ = kitLabel(content, {.frame = {10, 14, 90, 20}, .size = 14, .color = Palette::dark, .id = "expert.text"});
    cell->expertView_ = kitView(content, {.frame = {W - 30 - 230, 0, 230, setExpertCellHeight()}, .id = "expert.box"});
    cell->enterImg_ = kitImageView(content, {.frame = {W - 22, 17, 8, 14}, .image = ui::Image::named("右箭头进入"),
                                             .contentMode = ui::ContentMode::ScaleAspectFit});
    return cell;
}

void ExpertViewCell::setExpertCellWithArray(const RecordList<User>& users, const std::string& expertName) {
    const double W = bounds().width();
    expertLabel_->setText(expertName + "达人");
    // The cell can be filled again with other users, so the old heads have to go before new ones
    // are added.
    removeAllSubviews(*expertView_);
    const bool narrow = W <= 320;
    const double viewWidth = narrow ? 190 : 230;
    // On a 320-wide cell the strip starts at 320 - 30 - 190 = 100, exactly where the caption's
    // frame ends (10 + 90).
    expertView_->setFrame({W - 30 - viewWidth, 0, viewWidth, setExpertCellHeight()});
    // Heads stand 40 apart and are 30 wide: five end at 4 * 40 + 30 = 190 and six at 230, which
    // are the two strip widths.
    const size_t limit = narrow ? 5 : 6;
    const size_t count = std::min(users.size(), limit);
    for (size_t i = 0; i < count; ++i) {
        // The vertical offset is (48 - 30) / 2 = 9, which centres the head in the row.
        auto head = std::make_shared<UserImageView>(ui::Rect{static_cast<double>(i) * 40,
                                                             (setExpertCellHeight() - kExpertViewCellHeadSide) / 2, kExpertViewCellHeadSide,
                                                             kExpertViewCellHeadSide});
        head->setDict(users.at(i));
        head->setCornerRadius(kExpertViewCellHeadSide / 2);
        head->setClipsToBounds(true);
        head->setUserInteractionEnabled(true);
        // The head owns this recognizer, so a strong hold on the head inside the handler would
        // keep both alive after removal from the strip.
        head->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
            fnd::bindWeak(this, head.get(), [](ExpertViewCell& self, UserImageView& h, ui::GestureRecognizer&) { self.iViewClick(h); })));
        expertView_->addSubview(head);
    }
}

void ExpertViewCell::iViewClick(UserImageView& head) {
    if (expertBlock_) expertBlock_(head);
}

}  // namespace zarv
