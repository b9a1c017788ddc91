#pragma once

#include <memory>

#include "foundation/Value.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

// A row of the profile editor (45 points): "性别" and the gender: "男" for 1, "女" for 2, nothing for any other value.
class GenderCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "GenderCell";
    static constexpr double kHeight = 45;

    static std::shared_ptr<GenderCell> create();
    GenderCell();

    void setGenderCellWithDict(const fnd::Value& dict);
    const std::shared_ptr<ui::Label>& genderLabel() const { return genderLabel_; }

private:
    std::shared_ptr<ui::Label> genderLabel_;
};

}  // namespace zarv
