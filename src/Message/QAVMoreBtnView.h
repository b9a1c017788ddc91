#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace zarv {

// One key of the more panel: a quarter of the panel wide and 100 high, an icon (yellow without
// a picture) over a title; its type is its tag.
class QAVMoreBtnView : public ui::View {
public:
    static constexpr double kHeight = 100;

    static std::shared_ptr<QAVMoreBtnView> initWithTitle(const std::string& title, const std::string& icon, int64_t type,
                                                         double panelWidth);

    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    // Told the key's type when it is pressed.
    void setPressed(std::function<void(int64_t type)> pressed) { pressed_ = std::move(pressed); }

private:
    void build(const std::string& title, const std::string& icon, int64_t type, double panelWidth);

    std::shared_ptr<ui::ImageView> iconView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Button> button_;
    std::function<void(int64_t)> pressed_;
};

}  // namespace zarv
