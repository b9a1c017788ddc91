/*
 * Builds a 50 high row with one centred button and passes its taps to a handler that the owner
 * sets afterwards. The button is wired in create(), before any handler exists, so the action looks
 * the handler up at each tap.
 */
#include "Item/OpenAllViewCell.h"

#include "Category/ColorHex.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "foundation/BindWeak.h"
#include "ui/Screen.h"

namespace zarv {

OpenAllViewCell::OpenAllViewCell() : ui::TableViewCell(Style::Default, kReuseIdentifier) {}

std::shared_ptr<OpenAllViewCell> OpenAllViewCell::create() {
    auto cell = makeWhiteScreenWideCell<OpenAllViewCell>(50);
    const double W = cell->bounds().width();
    // The cell holds the button and the button holds its action, so the action refers to the cell
    // weakly; a strong reference would be a cycle that keeps both alive.
    cell->openAllBtn_ = kitButton(*cell->contentView(), {.frame = {W / 2 - 80, 10, 160, 30},
                                                         .title = "查看全部中Zarv物品",
                                                         .titleColor = Palette::plum,
                                                         .size = 13,
                                                         .cornerRadius = 15,
                                                         .borderWidth = 0.5,
                                                         .borderColor = rgb(204, 204, 204),
                                                         .action = fnd::bindWeak(cell.get(), [](OpenAllViewCell& self) {
                                                             // Without a handler the tap does nothing; calling an
                                                             // empty std::function would throw.
                                                             if (self.allBtnClick_) self.allBtnClick_();
                                                         }),
                                                         .id = "row.openAll"});
    return cell;
}

}  // namespace zarv
