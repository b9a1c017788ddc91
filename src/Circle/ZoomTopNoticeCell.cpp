#include "Circle/ZoomTopNoticeCell.h"

#include "Category/ColorHex.h"
#include "Category/SafeAccess.h"
#include "Widgets/ScreenWideCell.h"
#include "ui/Font.h"
#include "ui/Screen.h"

namespace zarv {

ZoomTopNoticeCell::ZoomTopNoticeCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<ZoomTopNoticeCell> ZoomTopNoticeCell::create() {
    auto cell = makeScreenWideCell<ZoomTopNoticeCell>(42);
    const double W = cell->bounds().width();
    cell->contentView()->setBackgroundColor(ui::Color::white());
    cell->titleLab_ = std::make_shared<ui::Label>(ui::Rect{10, 12, 34, 18});
    cell->titleLab_->setAccessibilityIdentifier("titleLab");
    cell->titleLab_->setFont(ui::Font::systemFont(11));
    cell->titleLab_->setTextColor(rgb(237, 78, 23));
    cell->titleLab_->setTextAlignment(ui::TextAlignment::Center);
    cell->titleLab_->setBorderWidth(0.5);
    cell->titleLab_->setBorderColor(rgb(237, 78, 23));
    cell->titleLab_->setCornerRadius(2);
    cell->titleLab_->setText("置顶");
    cell->contentView()->addSubview(cell->titleLab_);
    cell->contentLab_ = std::make_shared<ui::Label>(ui::Rect{52, 11, W - 62, 20});
    cell->contentLab_->setAccessibilityIdentifier("contentLab");
    cell->contentLab_->setFont(ui::Font::systemFont(14));
    cell->contentLab_->setTextColor(rgb(54, 54, 54));
    cell->contentView()->addSubview(cell->contentLab_);
    cell->lineView_ = std::make_shared<ui::View>(ui::Rect{0, 42, W, 9});
    cell->lineView_->setAccessibilityIdentifier("lineView");
    cell->lineView_->setBackgroundColor(rgb(240, 239, 239));
    cell->contentView()->addSubview(cell->lineView_);
    return cell;
}

void ZoomTopNoticeCell::setupZoomTopNoticeCell(const fnd::Value& notice, bool lastCell) {
    setSelectionStyle(SelectionStyle::None);
    switch (intValueForKey(notice, "identity")) {
    case 1: titleLab_->setText("置顶"); break;
    case 2: titleLab_->setText("公告"); break;
    default: break;  // the tag keeps what it showed
    }
    contentLab_->setText(stringValueForKey(notice, "title"));
    lineView_->setHidden(!lastCell);
    const double W = ui::Screen::main().bounds().width();
    setFrame({0, 0, W, static_cast<double>(zoomTopNoticeCellHeightLastCell(lastCell))});
    contentView()->setFrame(bounds());
}

}  // namespace zarv
