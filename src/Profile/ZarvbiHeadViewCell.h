#pragma once

#include <cstdint>
#include <memory>

#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

// The coin page's head row (90 points): the coin count.
class ZarvbiHeadViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "ZarvbiHeadViewCell";
    static constexpr double kHeight = 90;

    static std::shared_ptr<ZarvbiHeadViewCell> create();
    ZarvbiHeadViewCell();

    void setZarvbiHeadNum(int64_t count);

private:
    std::shared_ptr<ui::Label> numLabel_;
};

}  // namespace zarv
