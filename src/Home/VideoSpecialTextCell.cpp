#include "Home/VideoSpecialTextCell.h"

#include <cmath>

#include "Category/VOZedor.h"
#include "Category/ViewFrame.h"
#include "Widgets/BoxLayout.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ViewOptions.h"
#include "ui/AttributedText.h"
#include "ui/Font.h"

namespace zarv {

namespace {

ui::Font textFont() { return ui::Font::systemFont(15); }

// The text's height at a width with spacing 6, unlimited lines; 0 without a text.
double measuredHeight(const VideoSpecialGroup& group, double width) {
    if (!group.hasContent()) return 0;
    return VOZedor::labSizeWithStr(fnd::Value(group.content()), textFont(), static_cast<int32_t>(width), 6, 0).height;
}

// The text under the head line (40 from the top with it, 20 without), 15 in from either side and
// 10 above the bottom, as tall as its lines. A single line (under 30 pt, or no text) goes without
// the spacing, and the row takes 6 back from it.
BoxLayout videoSpecialTextLayout(const VideoSpecialGroup& group, bool hasHeadLineView, double W,
                                 std::shared_ptr<ui::Label> label = nullptr) {
    BoxLayout box({.insets = {hasHeadLineView ? 40.0 : 20.0, 15, 10, 15}});
    const double h = measuredHeight(group, W - 30);
    box.add({.view = std::move(label), .size = BoxLayout::fixed(h)});
    if (h < 30) box.add({.size = BoxLayout::fixed(-6)});
    return box;
}

}  // namespace

VideoSpecialTextCell::VideoSpecialTextCell()
    : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<VideoSpecialTextCell> VideoSpecialTextCell::create() {
    auto cell = makeScreenWideCell<VideoSpecialTextCell>(60);
    const double W = cell->bounds().width();
    auto& content = *cell->contentView();
    cell->headLineView_ = kitView(content, {.frame = {0, 0, W, 20}, .background = Palette::groupBackground, .id = "head.divider"});
    cell->contentLab_ = kitLabel(content, {.frame = {15, 20, W - 30, 20}, .size = textFont().pointSize(), .color = Palette::ink,
                                           .lines = 0, .id = "row.body"});
    return cell;
}

void VideoSpecialTextCell::setupVideoSpecialTextCell(const VideoSpecialGroup& group, bool hasHeadLineView) {
    const double W = bounds().width();
    setSelectionStyle(SelectionStyle::None);
    headLineView_->setHidden(!hasHeadLineView);
    if (group.hasContent()) {
        const double spacing = measuredHeight(group, W - 30) < 30 ? 0 : 6;
        ui::AttributedText attributed(group.content());
        attributed.addLineSpacing(attributed.wholeRange(), spacing);
        contentLab_->setAttributedText(attributed);
    } else {
        contentLab_->setAttributedText(ui::AttributedText());
    }
    BoxLayout box = videoSpecialTextLayout(group, hasHeadLineView, W, contentLab_);
    setHeight(*this, static_cast<int32_t>(box.layout(W)));
    contentView()->setFrame(bounds());
}

int32_t VideoSpecialTextCell::videoSpecialTextCellHeight(const VideoSpecialGroup& group, bool hasHeadLineView, double W) {
    return static_cast<int32_t>(videoSpecialTextLayout(group, hasHeadLineView, W).preferredHeight(W));
}

}  // namespace zarv
