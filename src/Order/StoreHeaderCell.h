#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Core/OrderStatus.h"
#include "Core/Store.h"
#include "foundation/Value.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

class AppEnvironment;

// The store header of an order in the order lists: the shop's picture and name and the order's
// status. A tap on the row asks the order pager for the shop page.
class StoreHeaderCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "StoreHeaderCell";
    static constexpr double kHeight = 68;

    static std::shared_ptr<StoreHeaderCell> create();
    StoreHeaderCell();

    static double setupStoreHeaderCellHeight() { return kHeight; }
    // The order's `store` and its status: 0 "待付款", 100 "待发货", 200 "待收货", 300 "已完成";
    // any other status leaves the label empty.
    void setupStoreHeaderCellWithDict(const Store& store, OrderStatus classNum, std::shared_ptr<AppEnvironment> environment);
    void tap();

    const std::string& storeId() const { return storeId_; }

private:
    std::shared_ptr<AppEnvironment> environment_;  // the page's: its taps post there
    // The row's views, laid out from the cell's own width.
    void buildViews();

    std::string storeId_;
    std::shared_ptr<ui::ImageView> storeHeadImage_;
    std::shared_ptr<ui::Label> storeName_, payClassLab_;
};

}  // namespace zarv
