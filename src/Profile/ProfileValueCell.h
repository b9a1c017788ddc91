#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Core/User.h"
#include "foundation/Value.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

// A plain row of the profile editor (45 points) on white: its title on the left, its value
// right-aligned before the arrow. Each row reads its value from the user record its own way.
class ProfileValueCell : public ui::TableViewCell {
public:
    static constexpr double kHeight = 45;

    // The value the user has just chosen when there is one, else the record's.
    void showValue(const std::optional<std::string>& chosen, const User& user);
    const std::shared_ptr<ui::Label>& valueLabel() const { return valueLabel_; }

protected:
    ProfileValueCell(const std::string& reuseIdentifier, const std::string& title);
    virtual std::string valueOf(const User& user) const = 0;

private:
    std::shared_ptr<ui::Label> valueLabel_;
};

}  // namespace zarv
