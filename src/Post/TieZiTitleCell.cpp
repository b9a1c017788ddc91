#include "Post/TieZiTitleCell.h"

#include <cmath>

#include "Category/VOZedor.h"
#include "Widgets/BoxLayout.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "ui/Font.h"

namespace zarv {

namespace {

// The title's height at a width, with a line spacing of 6.
double tieZiTitleCellMeasure(const std::string& title, double width) {
    return VOZedor::labSizeWithStr(fnd::Value(title), ui::Font::boldSystemFont(21), static_cast<int32_t>(width), 6).height;
}

// The title 25 below the top and 25 above the bottom, 15 in from either side, as tall as its
// lines; a single line (under 30 pt) goes without the spacing, and the row takes 6 back from it.
BoxLayout tieZiTitleCellLayout(const std::string& title, double W, std::shared_ptr<ui::Label> label = nullptr) {
    BoxLayout box({.insets = {25, 15, 25, 15}});
    const double h = tieZiTitleCellMeasure(title, W - 30);
    box.add({.view = std::move(label), .size = BoxLayout::fixed(h)});
    if (h < 30) box.add({.size = BoxLayout::fixed(-6)});
    return box;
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
    ui::AttributedText text(title);
    text.addLineSpacing(text.wholeRange(), tieZiTitleCellMeasure(title, W - 30) < 30 ? 0 : 6);
    text.addFont(text.wholeRange(), ui::Font::boldSystemFont(21));
    titleLab_->setAttributedText(text);
    tieZiTitleCellLayout(title, W, titleLab_).layout(W);
}

int32_t TieZiTitleCell::tieZiTitleCellHeight(const std::string& title, double W) {
    return static_cast<int32_t>(tieZiTitleCellLayout(title, W).preferredHeight(W));
}

}  // namespace zarv
