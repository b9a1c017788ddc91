#pragma once

#include <memory>

#include "foundation/Value.h"
#include "ui/TableViewCell.h"

namespace zarv {

// The banner of the weekly hooked ranking.
class RankingViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "RankingViewCell";

    static std::shared_ptr<RankingViewCell> create();
    RankingViewCell();

    // The banner has no data yet: filling it changes nothing.
    static double setRankingViewCellHeight() { return 135; }
};

}  // namespace zarv
