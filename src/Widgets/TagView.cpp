#include "Widgets/TagView.h"

#include "Category/SafeAccess.h"
#include "Core/Tag.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/LabelOptions.h"

namespace zarv {

void TagView::setDict(const fnd::Value& dict) {
    dict_ = dict;
    const ui::Rect whole{0, 0, bounds().width(), bounds().height()};
    titleLab_ = kitLabel(*this, {.frame = whole, .text = Tag(dict).name(), .id = "titleLab"});
    clickBtn_ = kitButton(*this, {.frame = whole, .id = "clickBtn"});
}

}  // namespace zarv
