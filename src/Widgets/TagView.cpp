/*
 * Fills a tag view from a tag record.
 */
#include "Widgets/TagView.h"

#include "Category/SafeAccess.h"
#include "Core/Tag.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/LabelOptions.h"

namespace zarv {

void TagView::setDict(const Tag& tag) {
    tag_ = tag;
    // Computed from the size at the time of the call, so the view should have its size before
    // setDict.
    const ui::Rect whole{0, 0, bounds().width(), bounds().height()};
    titleLab_ = kitLabel(*this, {.frame = whole, .text = tag.name(), .id = "tag.name"});
    clickBtn_ = kitButton(*this, {.frame = whole, .id = "tag.tapArea"});
}

}  // namespace zarv
