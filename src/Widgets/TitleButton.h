#pragma once

#include <memory>

#include "foundation/Value.h"
#include "ui/Button.h"

namespace zarv {

// A title of the goods pages' section strip: the record's `name` in grey with an underline view
// along its bottom that the owner colours or hides to mark the chosen title.
class TitleButton : public ui::Button {
public:
    using ui::Button::Button;

    // Stores the record, sets the title and adds a new underline at (13, height − 2, width − 26,
    // 2) for the button's size now. A second call adds another underline; the earlier one stays.
    void setDict(const fnd::Value& dict);
    const fnd::Value& dict() const { return dict_; }
    const std::shared_ptr<ui::View>& huaView() const { return huaView_; }

private:
    fnd::Value dict_;
    std::shared_ptr<ui::View> huaView_;
};

}  // namespace zarv
