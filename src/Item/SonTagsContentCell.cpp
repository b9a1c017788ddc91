/*
 * Lays out three equal boxes with a label in each and turns a tap on a label into a call of the
 * row's block. create builds the views once, and setupSonTagsContentCell then stores the tags and
 * shows or hides the boxes. The label's tag value links the two: it leads tagLabTapped from the
 * tapped view back to the stored tag.
 */
#include "Item/SonTagsContentCell.h"

#include <string>

#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

SonTagsContentCell::SonTagsContentCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<SonTagsContentCell> SonTagsContentCell::create() {
    auto cell = makeScreenWideCell<SonTagsContentCell>(sonTagsContentCellHeight());
    const double W = cell->bounds().width();
    const double gap = 10, side = 20;
    // Two side margins and two gaps come off before dividing: at W = 320 that is (320 - 40 - 20) /
    // 3, about 86.7 for each box, and the last one ends at 300.
    const double boxWidth = (W - 2 * side - 2 * gap) / 3;
    for (int i = 0; i < 3; ++i) {
        auto box = kitView(*cell->contentView(), {.frame = {side + i * (boxWidth + gap), 8, boxWidth, 34},
                                                  .cornerRadius = 3,
                                                  .borderWidth = 0.5,
                                                  .borderColor = Palette::secondary});
        auto label = kitLabel(*box, {.frame = box->bounds(),
                                     .size = 13,
                                     .color = ui::Color::rgba(0.3, 0.3, 0.3),
                                     .alignment = ui::TextAlignment::Center,
                                     .id = "tag.child" + std::to_string(i + 1)});
        label->setUserInteractionEnabled(true);
        // Values start at 1, so a view whose tag is 0 is turned away by tagLabTapped.
        label->setTag(i + 1);
        // The cell owns the label and the label its recognizer, so the handler binds the cell
        // weakly to avoid an ownership cycle.
        label->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
            fnd::bindWeak(cell.get(), [](SonTagsContentCell& self, ui::GestureRecognizer& g) {
                if (auto v = g.view()) self.tagLabTapped(v->tag());
            })));
        cell->containers_[static_cast<size_t>(i)] = box;
        cell->labels_[static_cast<size_t>(i)] = label;
    }
    return cell;
}

void SonTagsContentCell::setupSonTagsContentCell(const Tag& tagDic1, const Tag& tagDic2, const Tag& tagDic3) {
    setSelectionStyle(SelectionStyle::None);
    // All three slots are replaced, empty ones included, so a reused cell keeps no tag from its
    // earlier row.
    tagDics_ = {tagDic1, tagDic2, tagDic3};
    for (size_t i = 0; i < 3; ++i) {
        const bool has = tagDics_[i].exists();
        containers_[i]->setHidden(!has);
        labels_[i]->setText(has ? tagDics_[i].name() : "");
    }
}

void SonTagsContentCell::tagLabTapped(int64_t labelTag) {
    // Checked before the subtraction, since 0 - 1 cast to size_t would index far outside the
    // array.
    if (labelTag < 1 || labelTag > 3) return;
    const Tag& tag = tagDics_[static_cast<size_t>(labelTag - 1)];
    if (!tag.exists() || !tagLabAction_) return;
    tagLabAction_(tag);
}

}  // namespace zarv
