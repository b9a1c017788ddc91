#pragma once

#include <cstdint>
#include <memory>

#include "Core/SpecialTheme.h"
#include "foundation/Value.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

namespace zarv {

// The head of a goods special topic: the theme's picture, its title and its description.
class TableHeadViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "TableHeadViewCell";

    static std::shared_ptr<TableHeadViewCell> create();
    TableHeadViewCell();

    // Fills the row from a theme record (`head`, `title`, `des`); a missing record leaves it empty.
    void setUpHeadViewWithDict(const SpecialTheme& theme);
    // The row's height for the theme in a list W wide.
    static int32_t tabelHeadViewCellHeight(const SpecialTheme& theme, double W);

    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }

private:
    std::shared_ptr<ui::ImageView> headImage_;
    std::shared_ptr<ui::Label> titleLabel_, shuoMingLabel_;
    std::shared_ptr<ui::View> beiJingView_;
};

}  // namespace zarv
