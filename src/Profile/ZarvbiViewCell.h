#pragma once

#include <memory>

#include "Core/CoinRecord.h"
#include "foundation/Value.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

// One coin record (40 points): why, how many, when. Earned coins (flag 1) in the normal colours,
// spent ones (flag 10) in red; a record of any other flag leaves the reason and amount empty.
class ZarvbiViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "ZarvbiViewCell";
    static constexpr double kHeight = 40;

    static std::shared_ptr<ZarvbiViewCell> create();
    ZarvbiViewCell();

    void setZarvbiViewCellWithDict(const CoinRecord& record);


private:
    std::shared_ptr<ui::Label> typeLabel_, numLabel_, timeLabel_;
};

}  // namespace zarv
