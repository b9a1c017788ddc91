#pragma once

#include <memory>

#include "ui/TextField.h"

namespace zarv {

// A text field that closes the keyboard on the return key and can move a host view up so that
// the field stays above the keyboard.
class XYTextField : public ui::TextField {
public:
    static constexpr double kAnimationSeconds = 0.25;

    explicit XYTextField(ui::Rect frame = {});

    // Moves host so that the field's bottom is 10 points above a keyboard of that height, or
    // back to y 0 when it already is. The host page calls it when the keyboard opens for the field.
    void adjustTextFieldFrameWhenBeginEdtingWithView(const std::shared_ptr<ui::View>& host, double keyBoardHeight);


private:
    std::weak_ptr<ui::View> adjustView_;
};

}  // namespace zarv
