#pragma once

#include <memory>

#include "foundation/Value.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

// A row of the profile editor (45 points): "昵称" and the nickname (`nick`) as it is.
class NameCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "NameCell";
    static constexpr double kHeight = 45;

    static std::shared_ptr<NameCell> create();
    NameCell();

    void setNameCellWithDict(const fnd::Value& dict);
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }

private:
    std::shared_ptr<ui::Label> nameLabel_;
};

}  // namespace zarv
