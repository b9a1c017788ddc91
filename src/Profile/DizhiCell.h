#pragma once

#include <memory>

#include "foundation/Value.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

// A row of the profile editor (45 points): "城市" and the city (`city`) as it is.
class DizhiCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "DizhiCell";
    static constexpr double kHeight = 45;

    static std::shared_ptr<DizhiCell> create();
    DizhiCell();

    void setdizhiCellWithDict(const fnd::Value& dict);
    const std::shared_ptr<ui::Label>& dizhiLabel() const { return dizhiLabel_; }

private:
    std::shared_ptr<ui::Label> dizhiLabel_;
};

}  // namespace zarv
