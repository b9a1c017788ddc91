#pragma once

#include <memory>
#include <string>

#include "Profile/ProfileValueCell.h"

namespace zarv {

// A row of the profile editor: "昵称" and the nickname (`nick`) as it is.
class NameCell : public ProfileValueCell {
public:
    static constexpr const char* kReuseIdentifier = "NameCell";

    static std::shared_ptr<NameCell> create();
    NameCell();

    const std::shared_ptr<ui::Label>& nameLabel() const { return valueLabel(); }

protected:
    std::string valueOf(const User& user) const override;
};

}  // namespace zarv
