#pragma once

#include <functional>
#include <memory>

#include "Core/OrderedItem.h"
#include "foundation/Value.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

// The shipping section of the order detail: state, latest logistics text and time, and the
// receiver. Touching the logistics area calls the cell's callback.
class LogisticsCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "LogisticsCell";
    static constexpr double kHeight = 240;
    using WuLiuView = std::function<void(LogisticsCell& cell)>;

    static std::shared_ptr<LogisticsCell> create();
    LogisticsCell();
    explicit LogisticsCell(const char* reuseIdentifier);

    static double setLogisticsCellHeight() { return kHeight; }
    void setWuLiuView(WuLiuView callback) { wuLiuView_ = std::move(callback); }
    // Fills what the record carries: `ostatus`, `express` {`name`, `expressno`}, `up`, and the
    // receiver `takeover` {`name`, `adress`, `mobile`}; what it does not carry stays empty.
    void setLogisticsCellWithDict(const OrderedItem& record);
    // The logistics area was touched.
    virtual void wuliuViewTapped();

    const std::shared_ptr<ui::View>& wuliuView() const { return wuliuView_; }

protected:
    // The section's views, laid out from the cell's own width, and the logistics area's tap
    // recogniser, reaching the cell weakly.
    void buildViews();

private:
    WuLiuView wuLiuView_;
    std::shared_ptr<ui::View> wuliuView_;
    std::shared_ptr<ui::Label> fahuozhuangtai_, daojishi_, wuliuxinxi_, timexinxi_, shouhuoren_, adress_, lianxiNum_;
};

}  // namespace zarv
