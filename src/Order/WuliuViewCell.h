#pragma once

#include <memory>

#include "Order/LogisticsCell.h"

namespace zarv {

class WuliuViewCell;

// Told when the logistics area of a WuliuViewCell is touched. Held weakly.
class WuliuViewCellDelegate {
public:
    virtual ~WuliuViewCellDelegate() = default;
    virtual void wuliuViewCell(WuliuViewCell& cell, ui::View& logisticsArea) = 0;
};

// The logistics section of the order detail in its delegate form: the same views and filling as
// LogisticsCell, but a touch on the logistics area goes to the delegate.
class WuliuViewCell : public LogisticsCell {
public:
    static constexpr const char* kReuseIdentifier = "WuliuViewCell";

    static std::shared_ptr<WuliuViewCell> create();
    WuliuViewCell() : LogisticsCell(kReuseIdentifier) {}

    static double setWuliuViewCellHeight() { return kHeight; }
    void setDelegate(const std::weak_ptr<WuliuViewCellDelegate>& delegate) { delegate_ = delegate; }
    void wuliuViewTapped() override;

private:
    std::weak_ptr<WuliuViewCellDelegate> delegate_;
};

}  // namespace zarv
