#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/View.h"

namespace zarv {

// The search kind bubble of the community search: "晒物" and "达人" under the kind button over a
// faint backdrop. A row calls the click block with its tag, title and button, then the bubble
// closes; a tap on the backdrop only closes it.
class QAVHeadAlertView : public ui::View {
public:
    using ActionBlock = std::function<void(int64_t tag, const std::string& title, ui::Button& button)>;
    using DismissBlock = std::function<void()>;

    static std::shared_ptr<QAVHeadAlertView> initWithClickBlock(ActionBlock action, DismissBlock dismiss);
    using ui::View::View;

    void showInView(const std::shared_ptr<ui::View>& view);
    void btnClick(ui::Button& button);
    void bjViewClick();
    // YES: the closed layout (all sizes 0); NO: the open one.
    void setSubViews(bool closed);

    const std::shared_ptr<ui::Button>& btn1() const { return btn1_; }
    const std::shared_ptr<ui::Button>& btn2() const { return btn2_; }

private:
    void setBtnWithBool();

    ActionBlock actionBlock_;
    DismissBlock dismissBlock_;
    std::shared_ptr<ui::View> bjView_, btnView_, lineView_;
    std::shared_ptr<ui::ImageView> imagView_;
    std::shared_ptr<ui::Button> btn1_, btn2_;
    bool closing_ = false;
};

}  // namespace zarv
