/*
 * Builds a settings row from a white band, an icon, a label and an arrow, placing them in two
 * stages. myShezhiCell() creates the views with their final sizes and x positions but leaves the
 * last three at y 0; layoutSubviews() then centres those vertically. The factory asks for a layout
 * pass before returning, so the row is handed out already arranged.
 */
#include "Profile/MyShezhiCell.h"

#include "Category/ColorHex.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ViewOptions.h"
#include "ui/Image.h"
#include "Widgets/ScreenWideCell.h"

namespace zarv {

MyShezhiCell::MyShezhiCell() : ui::TableViewCell(Style::Default, kReuseIdentifier) {}

std::shared_ptr<MyShezhiCell> MyShezhiCell::myShezhiCell() {
    auto cell = makeScreenWideCell<MyShezhiCell>(kHeight);
    const double W = cell->bounds().width();
    cell->setBackgroundColor(rgb(241, 239, 239));
    cell->setSelectionStyle(SelectionStyle::None);
    // The white band under a 10-point gap.
    kitView(*cell->contentView(), {.frame = {0, 10, W, kHeight - 10}, .background = ui::Color::white()});
    cell->shezhiImage_ = kitImageView(*cell->contentView(), {.frame = {15, 0, 20, 20}, .image = ui::Image::named("设置Icon"),
                                                             .id = "me.settingsIcon"});
    cell->shezhiLabel_ = kitLabel(*cell->contentView(), {.frame = {45, 0, 120, 20}, .size = 15, .color = Palette::ink,
                                                         .text = "设置", .id = "me.settings"});
    cell->jinruImage_ = kitImageView(*cell->contentView(), {.frame = {W - 23, 0, 8, 16}, .image = ui::Image::named("右箭头进入"),
                                                            .id = "me.settingsChevron"});
    cell->setNeedsLayout();
    cell->layoutIfNeeded();
    return cell;
}

void MyShezhiCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    // Keeps the content view's coordinates equal to the row's, which the fixed centre line below
    // relies on.
    contentView()->setFrame(bounds());
    for (ui::View* v : {static_cast<ui::View*>(shezhiLabel_.get()), static_cast<ui::View*>(shezhiImage_.get()),
                        static_cast<ui::View*>(jinruImage_.get())}) {
        ui::Rect f = v->frame();
        // Centres each view by its own height: the 20-point icon and label land at y 24.5, the
        // 16-point arrow at 26.5. Only y is changed, so repeated passes give the same result.
        f.origin.y = 34.5 - f.height() / 2;
        v->setFrame(f);
    }
}

}  // namespace zarv
