#pragma once

#include <memory>
#include <string>

#include "Profile/ProfileValueCell.h"

namespace zarv {

// A row of the profile editor: "城市" and the city (`city`) as it is.
class DizhiCell : public ProfileValueCell {
public:
    static constexpr const char* kReuseIdentifier = "DizhiCell";

    static std::shared_ptr<DizhiCell> create();
    DizhiCell();

protected:
    std::string valueOf(const User& user) const override;
};

}  // namespace zarv
