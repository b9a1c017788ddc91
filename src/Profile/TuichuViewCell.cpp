/*
 * Builds the logout row and passes a tap on its button through `tuichuBtnClick` to the delegate.
 */
#include "Profile/TuichuViewCell.h"

#include "Profile/SettingsRowParts.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/Palette.h"
#include "foundation/BindWeak.h"

namespace zarv {

TuichuViewCell::TuichuViewCell() : ui::TableViewCell(Style::Default, kReuseIdentifier) {}

std::shared_ptr<TuichuViewCell> TuichuViewCell::create() {
    auto cell = std::make_shared<TuichuViewCell>();
    const double W = SettingsRowParts::prepare(*cell, kHeight);
    // The cell owns the button and the button its action, so the action holds the cell weakly; a
    // strong hold would form a cycle and keep the row alive.
    cell->tuichuBtn_ = kitButton(*cell->contentView(),
                                 {.frame = {20, 40, W - 40, 44}, .title = "退出登录", .titleColor = ui::Color::white(), .size = 16,
                                  .background = Palette::brand, .cornerRadius = 4,
                                  .action = fnd::bindWeak(cell.get(), [](TuichuViewCell& self) { self.tuichuBtnClick(*self.tuichuBtn_); }),
                                  .id = "settings.signOut"});
    return cell;
}

void TuichuViewCell::tuichuBtnClick(ui::Button& sender) {
    // Locking keeps the delegate alive during the call; with none set, or one already gone, the
    // tap has no effect.
    if (auto d = delegate()) d->tuichuViewCellBtnClick(*this, sender);
}

}  // namespace zarv
