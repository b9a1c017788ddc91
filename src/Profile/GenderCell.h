#pragma once

#include <memory>
#include <string>

#include "Profile/ProfileValueCell.h"

namespace zarv {

// A row of the profile editor: "性别" and the gender: "男" for 1, "女" for 2, nothing for any other value.
class GenderCell : public ProfileValueCell {
public:
    static constexpr const char* kReuseIdentifier = "GenderCell";

    static std::shared_ptr<GenderCell> create();
    GenderCell();

    const std::shared_ptr<ui::Label>& genderLabel() const { return valueLabel(); }

protected:
    std::string valueOf(const User& user) const override;
};

}  // namespace zarv
