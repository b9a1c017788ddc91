#pragma once

#include <memory>

#include "Circle/DropDownPanel.h"
#include "ui/ImageView.h"

namespace zarv {

// The search kind bubble of the community search: "晒物" and "达人" under the kind button over a
// faint backdrop. A row calls the click block with its tag, title and button, then the bubble
// closes; a tap on the backdrop only closes it.
class QAVHeadAlertView : public DropDownPanel {
public:
    using ActionBlock = ClickBlock;

    static std::shared_ptr<QAVHeadAlertView> initWithClickBlock(ActionBlock action, DismissBlock dismiss);
    using DropDownPanel::DropDownPanel;

    void showInView(const std::shared_ptr<ui::View>& view);
    // YES: the closed layout (all sizes 0); NO: the open one.
    void setSubViews(bool closed);

protected:
    void fold() override;

private:
    void setBtnWithBool();

    std::shared_ptr<ui::View> lineView_;
    std::shared_ptr<ui::ImageView> imagView_;
    std::shared_ptr<ui::Button> btn1_, btn2_;
};

}  // namespace zarv
