/*
 * Shows a caption with a row of round user pictures and an icon at the right, all inside one
 * tappable view that covers the cell. create() builds a fixed set of picture views, and
 * setUpRenZhengCell() only refills or hides them, so a reused cell needs no new views. A tap goes
 * to a weakly held delegate.
 */
#include "Item/RenZhengCell.h"

#include "Category/SafeAccess.h"
#include "Category/ScreenSize.h"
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

// The caption's bottom; the heads start 8 below it.
constexpr double kCaptionBottom = 30;
// The page's margin, where its text starts.
constexpr double kMargin = 15;

}  // namespace

RenZhengCell::RenZhengCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

// Head size plus 58: 38 above the heads and 20 below. The head size (W - 78) / 5 is the same as
// `s` in create(), so both must change together. At W = 375 a head is 59.4 and the row 117.4.
double RenZhengCell::renZhengCellHeight(double W) { return (W - 78) / 5 + 58; }

std::shared_ptr<RenZhengCell> RenZhengCell::create() {
    auto cell = makeWhiteScreenWideCell<RenZhengCell>(renZhengCellHeight(screenWidth()));
    const double W = cell->bounds().width();

    cell->taoLunView_ = kitView(*cell->contentView(), {.frame = cell->bounds()});
    // Both the cell and the delegate are reached weakly; with no delegate alive the tap does
    // nothing.
    cell->taoLunView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(cell.get(), [](RenZhengCell& self, ui::GestureRecognizer&) {
            if (auto d = self.delegate_.lock()) d->renZhengCell(self, *self.taoLunView_);
        })));

    cell->renZhengLabel_ = kitLabel(*cell->taoLunView_, {.frame = {kMargin, 8, W - 2 * kMargin, kCaptionBottom - 8},
                                                         .size = 14,
                                                         .color = Palette::muted,
                                                         .id = "verified.text"});

    // Round heads, as every person's picture in the app, from the page's margin.
    const double s = (W - 28 - 50) / 5;
    // At W = 375 the heads start 66.4 apart and the last one ends at 340, which leaves 20 before
    // the right margin for the icon.
    for (size_t i = 0; i < kHeads; ++i) {
        cell->userHeadArr_.push_back(kitImageView(*cell->taoLunView_,
                                                  {.frame = {kMargin + static_cast<double>(i) * (s + 7), kCaptionBottom + 8, s, s},
                                                   .contentMode = ui::ContentMode::ScaleAspectFill,
                                                   .cornerRadius = s / 2,
                                                   .clips = true}));
    }
    cell->padView_ = std::make_shared<ui::ImageView>(ui::Image::named("更多icon"));
    cell->padView_->setAccessibilityIdentifier("verified.more");
    const ui::Size icon = cell->padView_->frame().size;
    // Keeps the icon's own size, sets it against the right margin and centres it on the heads.
    cell->padView_->setFrame({W - kMargin - icon.width, kCaptionBottom + 8 + (s - icon.height) / 2, icon.width, icon.height});
    cell->taoLunView_->addSubview(cell->padView_);
    return cell;
}

void RenZhengCell::setUpRenZhengCell(const Goods& goods) {
    renZhengLabel_->setText(goods.verifiedText());
    const RecordList<User> users = goods.verifiedUsers();
    // Goes over all the heads, not just the users, so that pictures left from an earlier filling
    // get hidden. With three users, heads 0 to 2 show and 3 and 4 are hidden; users past the fifth
    // are not shown.
    for (size_t i = 0; i < userHeadArr_.size(); ++i) {
        auto& head = userHeadArr_[i];
        head->setBackgroundColor(ui::Color::black());
        head->setHidden(i >= users.size());
        if (i < users.size())
            head->setImageWithURL(users.at(i).head(), ui::Image::named("默认图100.png"));
    }
}

}  // namespace zarv
