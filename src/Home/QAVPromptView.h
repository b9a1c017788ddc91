#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace zarv {

// The card that greets a user who has been away: how many days were missed and how many posts
// the editors picked, a button that opens them (the creator's callback) and a close button.
class QAVPromptView : public ui::View {
public:
    using RightNowAction = std::function<void(const fnd::Value& dictR, ui::Button& button)>;

    static std::shared_ptr<QAVPromptView> promptView();
    explicit QAVPromptView(ui::Rect frame = {});

    // The message is measured against the prompt's width: set the frame first.
    void setPromptViewWithMisstopic(int32_t misstopic, int32_t missdate);
    // Adds the prompt to the view and lets it grow in.
    void willShowSelfInView(const std::shared_ptr<ui::View>& view);
    // Fades the prompt out and removes it.
    void dismissSelf();
    void rightNowBtnClick(ui::Button& button);
    void closeBtnClick();

    void setRightNowBtnClick(RightNowAction action) { rightNowBtnClick_ = std::move(action); }


    void layoutSubviews() override;

private:
    void build();

    std::shared_ptr<ui::Button> rightNowBtn_;
    std::shared_ptr<ui::Button> closeBtn_;
    std::shared_ptr<ui::ImageView> headImage_;
    std::shared_ptr<ui::View> fatherView_;
    std::shared_ptr<ui::View> bjView_;
    std::shared_ptr<ui::Label> promptLabel_;
    // Handed whole to the button's action; the prompt reads nothing from it.
    fnd::Value dictR_;
    RightNowAction rightNowBtnClick_;
};

}  // namespace zarv
