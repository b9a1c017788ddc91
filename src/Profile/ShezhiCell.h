#pragma once

#include <memory>
#include <string>

#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

// A settings row (51.5 points): its text in white over the dark sheet, with the arrow.
class ShezhiCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "ShezhiCell";

    static std::shared_ptr<ShezhiCell> create();
    ShezhiCell();

    static double shezhiCellHeight() { return 51.5; }
    void setShezhiCellTitle(const std::string& title);
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }

private:
    std::shared_ptr<ui::Label> titleLabel_;
};

}  // namespace zarv
