#include "Post/TieZiTitleCell.h"

#include <cmath>

#include "Category/VOZedor.h"
#include "Category/ViewFrame.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "ui/Font.h"

namespace zarv {

namespace {

// The title's height in a row W wide (the title 30 narrower).
double tieZiTitleCellMeasure(const std::string& title, double W) {
    return VOZedor::labSizeWithStr(fnd::Value(title), ui::Font::boldSystemFont(21), static_cast<int32_t>(W - 30), 6).height;
}

}  // namespace

TieZiTitleCell::TieZiTitleCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<TieZiTitleCell> TieZiTitleCell::create() {
    auto cell = makeScreenWideCell<TieZiTitleCell>(80);
    const double W = cell->bounds().width();
    cell->titleLab_ = kitLabel(*cell->contentView(), {.frame = {15, 25, W - 30, 30}, .size = 21, .weight = FontWeight::Bold,
                                                      .color = Palette::ink, .lines = 0, .id = "row.title"});
    return cell;
}

void TieZiTitleCell::setupTieZiTitleCell(const std::string& title) {
    setSelectionStyle(SelectionStyle::None);
    const double W = bounds().width();
    titleLab_->setFrame({15, 25, W - 30, 30});
    const double h = tieZiTitleCellMeasure(title, W);
    ui::AttributedText text(title);
    text.addLineSpacing(text.wholeRange(), h < 30 ? 0 : 6);
    text.addFont(text.wholeRange(), ui::Font::boldSystemFont(21));
    titleLab_->setAttributedText(text);
    titleLab_->sizeToFit();
    setWidth(*titleLab_, W - 30);
}

int32_t TieZiTitleCell::tieZiTitleCellHeight(const std::string& title, double W) {
    const double h = tieZiTitleCellMeasure(title, W);
    return static_cast<int32_t>((h < 30 ? h - 6 : h) + 25 + 25);
}

}  // namespace zarv
