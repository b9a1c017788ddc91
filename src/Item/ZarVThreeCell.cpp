/*
 * Lays out a row of three tappable places once, in create, and refills them whenever the row is
 * set up for new items. A setup writes each item into its place's views and into topics_ together,
 * and a tap finds its item in topics_ by the sender's tag, so the item handed on is the one on
 * show. The block is set apart from the items, and without one a tap does nothing.
 */
#include "Item/ZarVThreeCell.h"

#include "Category/SafeAccess.h"
#include "Category/ScreenSize.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "foundation/BindWeak.h"
#include "ui/Image.h"

namespace zarv {

ZarVThreeCell::ZarVThreeCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

// Cut to whole points: 375 wide gives 351 / 3 + 2 = 119, and 320 wide gives 100.67, so 100.
int32_t ZarVThreeCell::zarVThreeHeight(double W) { return static_cast<int32_t>((W - 24) / 3 + 2); }

std::shared_ptr<ZarVThreeCell> ZarVThreeCell::create() {
    auto cell = makeWhiteScreenWideCell<ZarVThreeCell>(zarVThreeHeight(screenWidth()));
    const double W = cell->bounds().width(), H = cell->bounds().height();
    // At 375 wide the step is 118: places 116 wide start at 10, 128 and 246, with 2 between them.
    const double w = (W - 24) / 3 + 1;
    // The 48 is 6 above the picture, 4 below it, 18 for the name, 14 for the count and 6 at the
    // bottom.
    const double picture = H - 48;
    for (size_t i = 0; i < 3; ++i) {
        Place& p = cell->places_[i];
        p.view = kitButton(*cell->contentView(), {.frame = {10 + w * static_cast<double>(i), 0, w - 2, H}});
        p.view->setTag(static_cast<int64_t>(i));
        // Bound weakly because the cell owns the button that keeps this action; a strong hold
        // would be a cycle.
        p.view->addAction(ui::TouchUpInside,
                          fnd::bindWeak(cell.get(), [](ZarVThreeCell& self, ui::Control& sender) { self.zarVAction(sender); }));
        p.image = kitImageView(*p.view, {.frame = {(w - 2 - picture) / 2, 6, picture, picture},
                                         .contentMode = ui::ContentMode::ScaleAspectFill,
                                         .cornerRadius = 4,
                                         .clips = true});
        p.name = kitLabel(*p.view, {.frame = {2, picture + 10, w - 6, 18},
                                    .size = 13,
                                    .color = Palette::dark,
                                    .alignment = ui::TextAlignment::Center});
        p.count = kitLabel(*p.view, {.frame = {2, picture + 28, w - 6, 14},
                                     .size = 11,
                                     .color = Palette::secondary,
                                     .alignment = ui::TextAlignment::Center});
    }
    return cell;
}

void ZarVThreeCell::fill(size_t place, const Item& item) {
    Place& p = places_[place];
    topics_[place] = item;
    p.view->setHidden(false);
    p.image->setImageWithURL(item.head(), ui::Image::named("默认图500.png"));
    p.name->setText(item.name());
    p.count->setText(std::to_string(item.attention()) + "人中Zarv");
}

void ZarVThreeCell::setupZarVThreeCellDic(const Item& dic1, const Item& dic2, const Item& dic3) {
    fill(0, dic1);
    if (missing(dic2)) {
        for (size_t i : {1, 2}) {
            // A reused cell still holds the items of its former row, so hiding goes with clearing
            // the topic; fill shows the place again.
            places_[i].view->setHidden(true);
            topics_[i] = Item();
        }
        return;
    }
    fill(1, dic2);
    if (missing(dic3)) {
        places_[2].view->setHidden(true);
        topics_[2] = Item();
    } else {
        fill(2, dic3);
    }
}

void ZarVThreeCell::zarVAction(ui::Control& sender) {
    const int64_t tag = sender.tag();
    // The tag becomes an array index below, so values outside 0 to 2 stop here.
    if (tag < 0 || tag > 2 || !actionOneZarVBtn_) return;
    const Item item = topics_[static_cast<size_t>(tag)];
    if (missing(item)) return;
    actionOneZarVBtn_(item);
}

}  // namespace zarv
