#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Widgets/MyOrderTopTabBarDelegate.h"
#include "Widgets/SecondPageTbar.h"

namespace zarv {

// The top tab bar of the design of SecondPageTbar in the order pages' colours, with TabButton
// titles (no pressed look), a thicker underline and a slower slide.
class MyOrderTopTabBar : public SecondPageTbar {
public:
    static std::shared_ptr<MyOrderTopTabBar> tabbar();
    static std::shared_ptr<MyOrderTopTabBar> initWithArray(const std::vector<std::string>& titles);
    using SecondPageTbar::SecondPageTbar;

    std::shared_ptr<MyOrderTopTabBarDelegate> orderDelegate() const { return orderDelegate_.lock(); }
    void setDelegate(const std::weak_ptr<MyOrderTopTabBarDelegate>& d) { orderDelegate_ = d; }

protected:
    Look look() const override;
    std::shared_ptr<ui::Button> makeButton() const override;
    bool isBarButton(const ui::View& view) const override;
    void tellDelegate(int64_t index) override;

private:
    std::weak_ptr<MyOrderTopTabBarDelegate> orderDelegate_;
};

}  // namespace zarv
