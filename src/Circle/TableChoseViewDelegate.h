#pragma once

#include <cstdint>

namespace ui {
class Button;
}

namespace zarv {

class TableChoseView;

// The owner of the community tab's sort bar: a sort button was pressed, or one of the entries at
// the right (its theme id and kind).
class TableChoseViewDelegate {
public:
    virtual ~TableChoseViewDelegate() = default;
    virtual void tableChoseViewZiXinBtnClick(TableChoseView& view, ui::Button& button) = 0;
    virtual void tableChoseViewContentId(int64_t contentId, int32_t type) = 0;
};

}  // namespace zarv
