#include "Item/SonTagsContentCell.h"

#include <string>

#include "Category/SafeAccess.h"
#include "Core/Tag.h"
#include "Widgets/ScreenWideCell.h"
#include "foundation/BindWeak.h"
#include "ui/Font.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

SonTagsContentCell::SonTagsContentCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<SonTagsContentCell> SonTagsContentCell::create() {
    auto cell = makeScreenWideCell<SonTagsContentCell>(sonTagsContentCellHeight());
    const double W = cell->bounds().width();
    const double gap = 10, side = 20;
    const double boxWidth = (W - 2 * side - 2 * gap) / 3;
    const ui::Color grey = ui::Color::rgba(0.6, 0.6, 0.6);
    for (int i = 0; i < 3; ++i) {
        auto box = std::make_shared<ui::View>(ui::Rect{side + i * (boxWidth + gap), 8, boxWidth, 34});
        box->setBorderWidth(0.5);
        box->setBorderColor(grey);
        box->setCornerRadius(3);
        auto label = std::make_shared<ui::Label>(box->bounds());
        label->setFont(ui::Font::systemFont(13));
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setTextColor(ui::Color::rgba(0.3, 0.3, 0.3));
        label->setUserInteractionEnabled(true);
        label->setTag(i + 1);
        label->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
            fnd::bindWeak(cell.get(), [](SonTagsContentCell& self, ui::GestureRecognizer& g) {
                if (auto v = g.view()) self.tagLabTapped(v->tag());
            })));
        box->addSubview(label);
        cell->contentView()->addSubview(box);
        cell->containers_[static_cast<size_t>(i)] = box;
        cell->labels_[static_cast<size_t>(i)] = label;
        label->setAccessibilityIdentifier("sonTagLab" + std::to_string(i + 1));
    }
    return cell;
}

void SonTagsContentCell::setupSonTagsContentCell(const fnd::Value& tagDic1, const fnd::Value& tagDic2,
                                                 const fnd::Value& tagDic3) {
    setSelectionStyle(SelectionStyle::None);
    const std::array<const fnd::Value*, 3> dics = {&tagDic1, &tagDic2, &tagDic3};
    for (size_t i = 0; i < 3; ++i) {
        tagDics_[i] = *dics[i];
        const bool has = dics[i]->isDictionary();
        containers_[i]->setHidden(!has);
        labels_[i]->setText(has ? Tag(*dics[i]).name() : "");
    }
}

void SonTagsContentCell::tagLabTapped(int64_t labelTag) {
    if (labelTag < 1 || labelTag > 3) return;
    const fnd::Value& tag = tagDics_[static_cast<size_t>(labelTag - 1)];
    if (!tag.isDictionary() || !tagLabAction_) return;
    tagLabAction_(tag);
}

}  // namespace zarv
