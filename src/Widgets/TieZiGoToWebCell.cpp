#include "Widgets/TieZiGoToWebCell.h"

#include "Category/SafeAccess.h"
#include "Category/VOZedor.h"
#include "Category/ViewFrame.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "foundation/BindWeak.h"
#include "ui/Font.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

TieZiGoToWebCell::TieZiGoToWebCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<TieZiGoToWebCell> TieZiGoToWebCell::create() {
    auto cell = makeScreenWideCell<TieZiGoToWebCell>(68);
    const double W = cell->bounds().width();
    cell->gotoWebLab_ = kitLabel(*cell->contentView(), {.frame = {(W - 40) / 2, 0, 40, 28}, .size = 13,
                                                        .color = ui::Color::white(),
                                                        .alignment = ui::TextAlignment::Center, .background = Palette::brand,
                                                        .id = "post.webLink"});
    cell->gotoWebLab_->setCornerRadius(2);
    cell->gotoWebLab_->setClipsToBounds(true);
    cell->gotoWebLab_->setUserInteractionEnabled(true);
    cell->gotoWebLab_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(cell.get(), [](TieZiGoToWebCell& self, ui::GestureRecognizer&) { self.labAction(); })));
    return cell;
}

void TieZiGoToWebCell::setupTieZiGoToWebCell(const PostBlock& block) {
    setSelectionStyle(SelectionStyle::None);
    messageDic_ = block;
    if (!block.exists()) return;
    const double W = bounds().width();
    const std::string b = block.linkLabel();
    gotoWebLab_->setText(b);
    const double textWidth =
        VOZedor::labSizeWithStr(fnd::Value(b), ui::Font::systemFont(13), static_cast<double>(static_cast<int>(W - 70))).width;
    gotoWebLab_->setFrame({0, 0, textWidth + 40, 28});
    setCenterX(*gotoWebLab_, W / 2);
}

void TieZiGoToWebCell::labAction() {
    if (openWEBAction_ && messageDic_.exists()) openWEBAction_(messageDic_.content());
}

}  // namespace zarv
