#pragma once

#include <memory>

#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

// A one-line row of the screening lists: one label, `contentLab`, in system 15 pt, 15 points in
// from either side; the row shows no selection highlight.
class ScreeningCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "ScreeningCell";

    static std::shared_ptr<ScreeningCell> create();
    ScreeningCell();

    const std::shared_ptr<ui::Label>& contentLab() const { return contentLab_; }

    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> contentLab_;
};

}  // namespace zarv
