#pragma once

#include <memory>
#include <string>

#include "Core/Order.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

class AppEnvironment;

// The shipment of an order on its way: courier, tracking number, shipping time and the button that
// asks the order pager for the courier's tracking page.
class LogisticsViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "LogisticsViewCell";
    static constexpr double kHeight = 58;

    static std::shared_ptr<LogisticsViewCell> create();
    LogisticsViewCell();

    static double setupLogisticsViewCellHeight() { return kHeight; }
    void setupLogisticsViewCellWithDict(const Order& order, std::shared_ptr<AppEnvironment> environment);
    void lookLogistBtnClick();

private:
    std::shared_ptr<AppEnvironment> environment_;  // the page's: its taps post there
    // The row's views, laid out from the cell's own width.
    void buildViews();

    std::string logisMessage_;
    std::shared_ptr<ui::Button> lookLogistBtn_;
    std::shared_ptr<ui::Label> logistName_, logistNum_, logistTime_;
};

}  // namespace zarv
