#include "Home/TableHeadViewCell.h"

#include <cmath>

#include "Category/ColorHex.h"
#include "Category/ScreenSize.h"
#include "Category/VOZedor.h"
#include "Category/ViewFrame.h"
#include "Widgets/ScreenWideCell.h"
#include "ui/AttributedText.h"
#include "ui/Font.h"
#include "ui/Image.h"

namespace zarv {

namespace {

ui::Font desFont() { return ui::Font::systemFont(16); }
int32_t desWidth() { return static_cast<int32_t>(screenWidth() - 60); }
int32_t tableHeadViewCellTitleWidth() { return static_cast<int32_t>(screenWidth() - 70); }

}  // namespace

TableHeadViewCell::TableHeadViewCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<TableHeadViewCell> TableHeadViewCell::create() {
    const double W = screenWidth();
    auto cell = makeScreenWideCell<TableHeadViewCell>(W * 0.75 + 104);
    cell->contentView()->setBackgroundColor(rgb(226, 226, 226));
    cell->setSelectionStyle(SelectionStyle::None);
    cell->headImage_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, W, W * 0.75});
    cell->headImage_->setAccessibilityIdentifier("headImage");
    cell->headImage_->setBackgroundColor(ui::Color::black());
    cell->headImage_->setContentMode(ui::ContentMode::ScaleAspectFill);
    cell->headImage_->setClipsToBounds(true);
    cell->contentView()->addSubview(cell->headImage_);
    cell->beiJingView_ = std::make_shared<ui::View>(ui::Rect{0, W * 0.75, W, 84});
    cell->beiJingView_->setBackgroundColor(ui::Color::white());
    cell->contentView()->addSubview(cell->beiJingView_);
    cell->titleLabel_ = std::make_shared<ui::Label>(ui::Rect{35, W * 0.75 + 23, W - 70, 0});
    cell->titleLabel_->setFont(ui::Font::boldSystemFont(20));
    cell->titleLabel_->setNumberOfLines(0);
    cell->titleLabel_->setTextColor(rgb(23, 23, 23));
    cell->titleLabel_->setTextAlignment(ui::TextAlignment::Center);
    cell->contentView()->addSubview(cell->titleLabel_);
    cell->shuoMingLabel_ = std::make_shared<ui::Label>(ui::Rect{30, W * 0.75 + 33, W - 60, 0});
    cell->shuoMingLabel_->setFont(desFont());
    cell->shuoMingLabel_->setNumberOfLines(0);
    cell->shuoMingLabel_->setTextColor(rgb(94, 94, 94));
    cell->contentView()->addSubview(cell->shuoMingLabel_);
    return cell;
}

void TableHeadViewCell::setUpHeadViewWithDict(const SpecialTheme& theme) {
    const double W = screenWidth();
    const auto head = theme.head();
    headImage_->setImageWithURL(head.isString() ? head.stringValue() : std::string(), ui::Image::named("默认图500.png"));

    const auto title = theme.titleValue();
    titleLabel_->setText(title.isString() ? title.stringValue() : std::string());
    titleLabel_->setFrame({35, W * 0.75 + 23, static_cast<double>(tableHeadViewCellTitleWidth()), 0});
    titleLabel_->sizeToFit();
    setWidth(*titleLabel_, tableHeadViewCellTitleWidth());

    const auto des = theme.des();
    if (des.isString()) {
        // One line needs no spacing.
        const double h = VOZedor::labSizeWithStr(des, desFont(), desWidth(), 9, 2).height;
        ui::AttributedText text(des.stringValue());
        text.addLineSpacing(text.wholeRange(), h < 30 ? 0 : 9);
        shuoMingLabel_->setAttributedText(text);
    } else {
        shuoMingLabel_->setAttributedText(ui::AttributedText());
    }
    shuoMingLabel_->setFrame({30, bottom(*titleLabel_) + 10, static_cast<double>(desWidth()), 0});
    shuoMingLabel_->sizeToFit();
    setWidth(*shuoMingLabel_, desWidth());

    setHeight(*this, tabelHeadViewCellHeight(theme));
    contentView()->setFrame(bounds());
    beiJingView_->setFrame({0, W * 0.75, W, height(*this) - W * 0.75 - 20});
}

int32_t TableHeadViewCell::tabelHeadViewCellHeight(const SpecialTheme& theme) {
    const double W = screenWidth();
    double d = VOZedor::labSizeWithStr(theme.des(), desFont(), desWidth(), 9).height;
    if (d < 30) d -= 9;
    const double t = VOZedor::labSizeWithStr(theme.titleValue(), ui::Font::systemFont(20), tableHeadViewCellTitleWidth()).height;
    return static_cast<int32_t>(d + W * 0.75 + t + 113);
}

}  // namespace zarv
