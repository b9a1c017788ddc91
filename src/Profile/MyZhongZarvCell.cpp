/*
 * Shows records as picture-and-name slots and reports taps on the pictures. create() builds the
 * slots once; setUpMyZhongZarvWithArray() stores the records and refills or hides those same
 * slots, so refilling a cell adds no views. tap() turns the touched picture back into an index and
 * looks that up in the stored records, so the stored list and the displayed slots have to change
 * together.
 */
#include "Profile/MyZhongZarvCell.h"

#include <algorithm>

#include "Core/HookedItemEntry.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "foundation/BindWeak.h"
#include "ui/Image.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

MyZhongZarvCell::MyZhongZarvCell() : ui::TableViewCell(Style::Default, kReuseIdentifier) {}

double MyZhongZarvCell::myZhongZarvCellHeight(double W) { return W * static_cast<double>(0.33125f); }

std::shared_ptr<MyZhongZarvCell> MyZhongZarvCell::create() {
    const double H = myZhongZarvCellHeight(screenWidth());
    auto cell = makeWhiteScreenWideCell<MyZhongZarvCell>(H);
    const double W = cell->bounds().width();
    // Three equal slots with 12-point margins: a square picture and the name under it.
    const double side = std::min((W - 48) / 3, H - 26);
    // At a width of 320 the height is 106 and a slot is 90.67 wide, so the side is min(90.67, 80)
    // = 80 and the slots start at x 12, 114.67 and 217.33. The 26 points taken from the height
    // cover 4 above the slot, 4 above the name, 16 for the name and 2 below it.
    for (size_t i = 0; i < 3; ++i) {
        const double x = 12 + static_cast<double>(i) * ((W - 48) / 3 + 12);
        auto slot = std::make_shared<ui::View>(ui::Rect{x, 4, (W - 48) / 3, H - 4});
        auto picture = kitImageView(*slot, {.frame = {((W - 48) / 3 - side) / 2, 0, side, side}});
        auto name = kitLabel(*slot, {.frame = {0, side + 4, (W - 48) / 3, 16}, .size = 12, .color = Palette::ink,
                                     .alignment = ui::TextAlignment::Center});
        cell->contentView()->addSubview(slot);
        cell->myViews_[i] = slot;
        cell->myImageViews_[i] = picture;
        cell->myLabels_[i] = name;
    }
    // Setup as after loading.
    cell->contentView()->setFrame(cell->bounds());
    for (auto& picture : cell->myImageViews_) {
        picture->setUserInteractionEnabled(true);
        picture->setContentMode(ui::ContentMode::ScaleAspectFill);
        picture->setClipsToBounds(true);
        // The cell owns the pictures and they hold the recognizers, so a strong capture of the
        // cell here would form a cycle.
        picture->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
            fnd::bindWeak(cell.get(), [](MyZhongZarvCell& self, ui::GestureRecognizer& g) { self.tap(g); })));
    }
    return cell;
}

void MyZhongZarvCell::setUpMyZhongZarvWithArray(const RecordList<HookedItemEntry>& entries) {
    entries_ = entries;
    const size_t count = entries.size();
    // An empty list hides the row and leaves the slots as they were; a later list with entries
    // shows it again.
    setHidden(count == 0);
    if (count == 0) return;
    // Sets all three slots each time, so a slot hidden by a shorter list reappears. With two
    // entries only the third is hidden.
    for (size_t i = 0; i < 3; ++i) myViews_[i]->setHidden(i >= count);
    for (size_t i = 0; i < std::min<size_t>(count, 3); ++i) {
        const RelatedItem item = entries.at(i).item();
        myImageViews_[i]->setImageWithURL(item.head(), ui::Image::named("默认图500.png"));
        myLabels_[i]->setText(item.name());
    }
}

void MyZhongZarvCell::tap(ui::GestureRecognizer& recognizer) {
    auto view = recognizer.view();
    for (size_t i = 0; i < 3; ++i) {
        if (view != myImageViews_[i]) continue;
        const HookedItemEntry entry = entries_.at(i);
        // A nil entry ends the tap without telling the delegate.
        if (entry.isNil()) return;
        if (auto d = delegate()) d->myZhongZarvCellDelegate(*this, *myImageViews_[i], entry);
        return;
    }
}

}  // namespace zarv
