/*
 * Shows a sideways scrolling row of tag chips and reports a touched chip to a delegate.
 * sectionHeaderView() makes the strip, addButtonWithArray() clears and refills it for each new set
 * of tags, and btnClick() passes the touch on.
 */
#include "Item/SectionHeaderView.h"

#include <vector>

#include "Category/SafeAccess.h"
#include "Core/Tag.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/SidewaysStrip.h"
#include "Widgets/ViewOptions.h"
#include "foundation/Utf16.h"
#include "Item/XuanzeButton.h"
#include "foundation/BindWeak.h"
#include "ui/Image.h"
#include "ui/ImageView.h"

namespace zarv {

SectionHeaderView::SectionHeaderView(ui::Rect frame) : ui::View(frame) {}

// The strip is made here and not in the constructor, while layoutSubviews() and
// addButtonWithArray() use it unchecked, so a bar has to come from this function.
std::shared_ptr<SectionHeaderView> SectionHeaderView::sectionHeaderView(double width) {
    auto bar = std::make_shared<SectionHeaderView>(ui::Rect{0, 0, width, 45});
    bar->setBackgroundColor(ui::Color::white());
    bar->xuanzeBar_ = addSidewaysStrip(*bar, bar->bounds());
    bar->xuanzeBar_->setAccessibilityIdentifier("tags.strip");
    kitView(*bar, {.frame = {0, 44.5, bar->bounds().width(), 0.5}, .background = Palette::hairline});
    return bar;
}

void SectionHeaderView::layoutSubviews() {
    ui::View::layoutSubviews();
    xuanzeBar_->setFrame(bounds());
}

void SectionHeaderView::addButtonWithArray(const RecordList<Tag>& tags) {
    const size_t n = tags.size();
    if (n > 0) isHaveBtn_ = true;
    // Loops over a copy of the list, because removing a view changes the strip's own list. The tag
    // mark goes too and is added again below.
    for (auto& sub : std::vector<std::shared_ptr<ui::View>>(xuanzeBar_->subviews())) sub->removeFromSuperview();
    double right = 24;  // the first chip goes at 32
    for (size_t i = 0; i < n; ++i) {
        if (i == 0) {
            kitImageView(*xuanzeBar_, {.frame = {10, 16, 12, 12}, .image = ui::Image::named("标签")});
        }
        const Tag tag = tags.at(i);
        const int64_t length = fnd::Utf16::length(tag.name());
        // Names under 3 UTF-16 units get a fixed 40, longer ones 10 a unit plus 20. Names of 2 and
        // 4 units give chips at 32 to 72 and 80 to 140, and a content width of 155.
        const double width = length < 3 ? 40 : 10.0 * static_cast<double>(length) + 20;
        auto chip = std::make_shared<XuanzeButton>(ui::Rect{right + 8, 12.5, width, kChipHeight});
        chip->setDict(tag);
        chip->addAction(ui::TouchUpInside, fnd::bindWeak(this, [](SectionHeaderView& self, ui::Control& c) {
                            self.btnClick(static_cast<XuanzeButton&>(c));
                        }));
        xuanzeBar_->addSubview(chip);
        btn_ = chip;
        right = chip->frame().maxX();
    }
    // No tags means no content width, so nothing is left to scroll.
    xuanzeBar_->setContentSize({n > 0 ? right + 15 : 0, bounds().height()});
}

void SectionHeaderView::btnClick(XuanzeButton& chip) {
    if (auto d = delegate()) d->sectionHeaderView(*this, chip);
}

}  // namespace zarv
