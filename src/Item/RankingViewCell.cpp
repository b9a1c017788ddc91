/*
 * Draws a fixed banner, a rounded panel with a title and a line below it, built once in create()
 * with nothing to fill in later.
 */
#include "Item/RankingViewCell.h"

#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/ViewOptions.h"

namespace zarv {

RankingViewCell::RankingViewCell() : ui::TableViewCell(Style::Default, kReuseIdentifier) {}

std::shared_ptr<RankingViewCell> RankingViewCell::create() {
    // The panel starts at 10 and is 115 high, so a row of 135 leaves 10 below it; change these
    // numbers together.
    auto cell = makeScreenWideCell<RankingViewCell>(setRankingViewCellHeight());
    const double W = cell->bounds().width();
    cell->setBackgroundColor(ui::Color::white());
    auto banner = kitView(*cell->contentView(), {.frame = {12, 10, W - 24, 115},
                                                 .background = Palette::plum,
                                                 .cornerRadius = 4});
    // Label frames count from the banner's corner. The banner is W - 24 wide, so W - 64 leaves 20
    // on both sides.
    kitLabel(*banner, {.frame = {20, 36, W - 64, 26},
                       .size = 20,
                       .weight = FontWeight::Bold,
                       .color = ui::Color::white(),
                       .text = "本周中Zarv排行"});
    kitLabel(*banner, {.frame = {20, 66, W - 64, 18}, .size = 12, .color = ui::Color::white(1, 0.8), .text = "看看大家这周都中了什么"});
    return cell;
}

}  // namespace zarv
