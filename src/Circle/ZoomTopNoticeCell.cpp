/*
 * Shows one pinned post or notice as a tag, a title and a divider. create() builds the subviews
 * once, and setupZoomTopNoticeCell must run on such a cell, since the constructor alone leaves the
 * labels null. The setup runs again for each row shown, and the last-row flag decides both the
 * divider and the height.
 */
#include "Circle/ZoomTopNoticeCell.h"

#include "Category/SafeAccess.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/ViewOptions.h"

namespace zarv {

ZoomTopNoticeCell::ZoomTopNoticeCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<ZoomTopNoticeCell> ZoomTopNoticeCell::create() {
    auto cell = makeScreenWideCell<ZoomTopNoticeCell>(42);
    const double W = cell->bounds().width();
    auto& content = *cell->contentView();
    content.setBackgroundColor(ui::Color::white());
    cell->titleLab_ = kitLabel(content, {.frame = {10, 12, 34, 18}, .size = 11, .color = Palette::brand,
                                         .alignment = ui::TextAlignment::Center, .text = "置顶", .id = "notice.pinned"});
    cell->titleLab_->setBorderWidth(0.5);
    cell->titleLab_->setBorderColor(Palette::brand);
    cell->titleLab_->setCornerRadius(2);
    cell->contentLab_ = kitLabel(content, {.frame = {52, 11, W - 62, 20}, .size = 14, .color = Palette::dark, .id = "notice.title"});
    // Starts at y 42, just below an ordinary row, and its 9 make up the last row's height of 51.
    cell->lineView_ = kitView(content, {.frame = {0, 42, W, 9}, .background = Palette::groupBackground, .id = "row.divider"});
    return cell;
}

void ZoomTopNoticeCell::setupZoomTopNoticeCell(const ZoomNotice& notice, bool lastCell) {
    setSelectionStyle(SelectionStyle::None);
    switch (notice.identity()) {
    case 1: titleLab_->setText("置顶"); break;
    case 2: titleLab_->setText("公告"); break;
    default: break;  // the tag keeps what it showed
    }
    contentLab_->setText(notice.title());
    // Set both ways on each call, as a reused cell may have been the last row before.
    lineView_->setHidden(!lastCell);
    const double W = bounds().width();
    setFrame({0, 0, W, static_cast<double>(zoomTopNoticeCellHeightLastCell(lastCell))});
    contentView()->setFrame(bounds());
}

}  // namespace zarv
