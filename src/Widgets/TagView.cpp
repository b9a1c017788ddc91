#include "Widgets/TagView.h"

#include "Category/SafeAccess.h"
#include "Core/Tag.h"

namespace zarv {

void TagView::setDict(const fnd::Value& dict) {
    dict_ = dict;
    const ui::Rect whole{0, 0, bounds().width(), bounds().height()};
    titleLab_ = std::make_shared<ui::Label>(whole);
    titleLab_->setAccessibilityIdentifier("titleLab");
    titleLab_->setText(Tag(dict).name());
    addSubview(titleLab_);
    clickBtn_ = std::make_shared<ui::Button>(whole);
    clickBtn_->setAccessibilityIdentifier("clickBtn");
    addSubview(clickBtn_);
}

}  // namespace zarv
