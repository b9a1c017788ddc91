#pragma once

#include <memory>
#include <string>

#include "Profile/ProfileValueCell.h"

namespace zarv {

// A row of the profile editor: "生日" and the birthday (`birthday`) as it is.
class BirthdayCell : public ProfileValueCell {
public:
    static constexpr const char* kReuseIdentifier = "BirthdayCell";

    static std::shared_ptr<BirthdayCell> create();
    BirthdayCell();

protected:
    std::string valueOf(const User& user) const override;
};

}  // namespace zarv
