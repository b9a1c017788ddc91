#pragma once

#include <memory>

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

// The Me page's settings row (58 points): icon, "设置" and the disclosure arrow, each centred at
// y 34.5 (under the 10-point gap above the row).
class MyShezhiCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MyShezhiCell";
    static constexpr double kHeight = 58;

    static std::shared_ptr<MyShezhiCell> myShezhiCell();
    MyShezhiCell();

    void layoutSubviews() override;


private:
    std::shared_ptr<ui::Label> shezhiLabel_;
    std::shared_ptr<ui::ImageView> shezhiImage_, jinruImage_;
};

}  // namespace zarv
