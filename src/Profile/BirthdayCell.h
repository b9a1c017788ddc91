#pragma once

#include <memory>

#include "foundation/Value.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

// A row of the profile editor (45 points): "生日" and the birthday (`birthday`) as it is.
class BirthdayCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "BirthdayCell";
    static constexpr double kHeight = 45;

    static std::shared_ptr<BirthdayCell> create();
    BirthdayCell();

    void setBirthdayWithDict(const fnd::Value& dict);
    const std::shared_ptr<ui::Label>& birthdayLabel() const { return birthdayLabel_; }

private:
    std::shared_ptr<ui::Label> birthdayLabel_;
};

}  // namespace zarv
