#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Core/OrderLine.h"
#include "foundation/Value.h"
#include "ui/Geometry.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

class AppEnvironment;

// One goods line of an order in the order lists: picture, title, quantity and the chosen
// options as tags ("颜色:" then the value) that wrap into lines 20 pt apart. A tap on the row
// asks the order pager for the goods page.
class OrderDetailCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "OrderDetailCell";
    static constexpr double kBaseHeight = 93;
    static constexpr double kTagHeight = 12;
    static constexpr double kLineStep = 20;
    static constexpr double kTagGap = 20;

    // Where each tag of a `standards` list goes in a row W wide, and its two labels' widths.
    struct Tag {
        std::string name, value;  // "颜色:", "曜石黑"
        double nameWidth = 0, valueWidth = 0;
        ui::Rect frame;
    };
    static std::vector<Tag> layoutTags(const RecordList<OrderLine::Standard>& standards, double W);

    static std::shared_ptr<OrderDetailCell> create();
    OrderDetailCell();

    // 0 for no goods; else 93 plus the y of the tags' last line in a list W wide.
    static double setupOrderDetailCellHeight(const OrderLine& goods, double W);
    void setupOrderDetailCellWithDict(const OrderLine& goods, std::shared_ptr<AppEnvironment> environment);
    void tap();

    const std::string& productId() const { return productId_; }
    double productViewHeight() const { return productView_->frame().height(); }

private:
    std::shared_ptr<AppEnvironment> environment_;  // the page's: its taps post there
    // The row's views, laid out from the cell's own width.
    void buildViews();

    std::string productId_;
    std::shared_ptr<ui::ImageView> productImage_;
    std::shared_ptr<ui::Label> productName_, productNum_;
    std::shared_ptr<ui::View> productView_;
};

}  // namespace zarv
