/*
 * Makes an option chip that sizes itself to its label and reports taps. initTitle builds the view,
 * and setupMessage attaches the option and the action, which a tap then receives with the new
 * state. Setting the state from code changes the colours but does not run the action, so a sheet
 * can unselect chips without being called back.
 */
#include "Mall/BuySelectView.h"

#include <algorithm>

#include "Category/VOZedorLabel.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "foundation/BindWeak.h"
#include "ui/Font.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

BuySelectView::BuySelectView() : ui::View(ui::Rect{0, 0, 40, 30}) {}

std::shared_ptr<BuySelectView> BuySelectView::initTitle(const std::string& title) {
    auto chip = std::make_shared<BuySelectView>();
    const ui::Font font = ui::Font::systemFont(13);
    // A text 52 wide gives a chip of 62; one 20 wide would give 30 and is raised to 40.
    const double width = std::max(40.0, VOZedorLabel::labSizeWithStr(fnd::Value(title), font, 200).width + 10);
    chip->setFrame({0, 0, width, 30});
    chip->setBackgroundColor(ui::Color::white());
    chip->setBorderWidth(1);
    chip->setCornerRadius(2);
    chip->setClipsToBounds(true);
    chip->titleLab_ = kitLabel(*chip, {.frame = chip->bounds(), .size = 13, .alignment = ui::TextAlignment::Center, .text = title});
    // Comes after the label is made, so that the label gets its unselected colour too.
    chip->setIsSelect(false);
    chip->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(chip.get(), [](BuySelectView& self, ui::GestureRecognizer&) { self.tapped(); })));
    return chip;
}

void BuySelectView::setupMessage(const GoodsOption& message, Action action) {
    message_ = message;
    action_ = std::move(action);
}

void BuySelectView::setIsSelect(bool select) {
    isSelect_ = select;
    setBorderColor(select ? Palette::brand : Palette::charcoal);
    // There is no label on a chip made by the constructor alone.
    if (titleLab_) titleLab_->setTextColor(select ? Palette::brand : Palette::charcoal);
}

void BuySelectView::tapped() {
    setIsSelect(!isSelect_);
    // The action may rebuild the sheet; keep what it needs.
    auto action = action_;
    auto message = message_;
    if (action) action(isSelect_, message);
}

}  // namespace zarv
