#pragma once

#include <memory>

#include "Circle/DropDownPanel.h"

namespace zarv {

// The community tab's title drop-down: a dimmed backdrop and a white panel with "全部" and
// "关注的人", the current mode's row in black. A row calls the click block with its tag, title and
// button, then the drop-down closes; a tap on the backdrop only closes it.
class CustomTitleView : public DropDownPanel {
public:
    static constexpr double kRowHeight = 64;

    static std::shared_ptr<CustomTitleView> initWithClickBlock(ClickBlock click, DismissBlock dismiss, bool isQuanBu);
    using DropDownPanel::DropDownPanel;

    void setBtnWithBool(bool isQuanBu);
    void showViewInView(const std::shared_ptr<ui::View>& view);

protected:
    void fold() override;
};

}  // namespace zarv
