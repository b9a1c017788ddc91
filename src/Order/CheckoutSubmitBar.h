#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace zarv {

// The bar at the foot of a checkout: the total on the left and "提交订单" on the right, whose
// button is off while an order is out.
class CheckoutSubmitBar {
public:
    static constexpr double kHeight = 50;

    CheckoutSubmitBar() = default;
    // Lays the bar along the bottom of `page`; the button calls `submit` (bind it weakly).
    CheckoutSubmitBar(ui::View& page, std::function<void()> submit);

    void setTotalText(const std::string& text);
    void setBusy(bool busy);

private:
    std::shared_ptr<ui::Label> totalPriceLab_;
    std::shared_ptr<ui::Button> nextBtn_;
};

}  // namespace zarv
