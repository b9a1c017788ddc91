#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ui/Button.h"
#include "ui/View.h"

namespace zarv {

// The community tab's title drop-down: a dimmed backdrop and a white panel with "全部" and
// "关注的人", the current mode's row in black. A row calls the click block with its tag, title and
// button, then the drop-down closes; a tap on the backdrop only closes it.
class CustomTitleView : public ui::View {
public:
    using ClickBlock = std::function<void(int64_t tag, const std::string& title, ui::Button& button)>;
    using DismissBlock = std::function<void()>;
    static constexpr double kRowHeight = 64;

    static std::shared_ptr<CustomTitleView> initWithClickBlock(ClickBlock click, DismissBlock dismiss, bool isQuanBu);
    using ui::View::View;

    void setBtnWithBool(bool isQuanBu);
    void showViewInView(const std::shared_ptr<ui::View>& view);
    void btnClick(ui::Button& button);
    void bjViewClick();


private:
    ClickBlock customBlock_;
    DismissBlock dismissBlock_;
    std::shared_ptr<ui::View> bjView_, btnView_;
    bool closing_ = false;
};

}  // namespace zarv
