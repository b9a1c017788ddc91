#pragma once

#include <memory>

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace zarv {

class AppEnvironment;

class FenxiangCell;

class FenxiangCelldelegate {
public:
    virtual ~FenxiangCelldelegate() = default;
    virtual void fenXiangCell(FenxiangCell&, ui::View& fenXiangView) {}
    virtual void shouCangBtnDidClick(FenxiangCell&, ui::Button& shouCangBtn) {}
    virtual void buyBtnDidClick(FenxiangCell&, ui::Button& buyBtn) {}
};

// The bar at the bottom of the goods editorial page: share (only while the goods are online),
// favourite and buy.
class FenxiangCell : public ui::View {
public:
    static constexpr double kHeight = 50;

    // The bar, `width` wide, built with its share area shown or hidden by the `Products_Online` flag
    // of env (its page's).
    static std::shared_ptr<FenxiangCell> fenXiangCell(AppEnvironment& env, double width);

    void setDelegate(const std::weak_ptr<FenxiangCelldelegate>& d) { delegate_ = d; }
    const std::shared_ptr<ui::Button>& shouCangBtn() const { return shouCangBtn_; }

private:
    std::shared_ptr<ui::View> fenXiangView_;
    std::shared_ptr<ui::Button> shouCangBtn_, buyBtn_;
    std::weak_ptr<FenxiangCelldelegate> delegate_;
};

}  // namespace zarv
