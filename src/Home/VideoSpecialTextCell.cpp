#include "Home/VideoSpecialTextCell.h"

#include <cmath>

#include "Category/VOZedor.h"
#include "Category/ViewFrame.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ViewOptions.h"
#include "ui/AttributedText.h"
#include "ui/Font.h"

namespace zarv {

namespace {

ui::Font textFont() { return ui::Font::systemFont(15); }

// The text's height in a row W wide (the text 30 narrower) with spacing 6, unlimited lines; 0
// without a text.
double measuredHeight(const VideoSpecialGroup& group, double W) {
    if (!group.hasContent()) return 0;
    return VOZedor::labSizeWithStr(fnd::Value(group.content()), textFont(), static_cast<int32_t>(W - 30), 6, 0).height;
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
    contentLab_->setFrame({15, hasHeadLineView ? 40.0 : 20.0, W - 30, height(*contentLab_)});
    if (group.hasContent()) {
        const double spacing = measuredHeight(group, W) < 30 ? 0 : 6;
        ui::AttributedText attributed(group.content());
        attributed.addLineSpacing(attributed.wholeRange(), spacing);
        contentLab_->setAttributedText(attributed);
    } else {
        contentLab_->setAttributedText(ui::AttributedText());
    }
    contentLab_->sizeToFit();
    setWidth(*contentLab_, W - 30);
    setHeight(*this, videoSpecialTextCellHeight(group, hasHeadLineView, W));
    contentView()->setFrame(bounds());
}

int32_t VideoSpecialTextCell::videoSpecialTextCellHeight(const VideoSpecialGroup& group, bool hasHeadLineView, double W) {
    double h = measuredHeight(group, W);
    if (h < 30) h -= 6;
    return static_cast<int32_t>((hasHeadLineView ? 40 : 20) + h + 10);
}

}  // namespace zarv
