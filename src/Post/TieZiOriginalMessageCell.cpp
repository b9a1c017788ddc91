#include "Post/TieZiOriginalMessageCell.h"

#include <cmath>

#include "Category/ColorHex.h"
#include "Category/SafeAccess.h"
#include "Category/ScreenSize.h"
#include "Category/VOZedor.h"
#include "Category/ViewFrame.h"
#include "foundation/BindWeak.h"
#include "ui/AttributedText.h"
#include "ui/Font.h"
#include "ui/Image.h"

namespace zarv {

namespace {
// Sizes a one-line label to its whole text, keeping its origin.
void tieZiOriginalMessageCellFitOneLine(ui::Label& label) {
    const auto s = label.sizeThatFits({0, 0});
    setSize(label, s);
}
}  // namespace

TieZiOriginalMessageCell::TieZiOriginalMessageCell()
    : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<TieZiOriginalMessageCell> TieZiOriginalMessageCell::create() {
    auto cell = std::make_shared<TieZiOriginalMessageCell>();
    auto& c = *cell;
    const double W = screenWidth();
    cell->setFrame({0, 0, W, 159});
    auto content = cell->contentView();
    content->setFrame(cell->bounds());
    c.headImageView_ = std::make_shared<ui::ImageView>(ui::Rect{(W - 50) / 2, 20, 50, 50});
    content->addSubview(c.headImageView_);
    c.userView_ = std::make_shared<ui::View>(ui::Rect{0, 80, W, 22});
    content->addSubview(c.userView_);
    c.nameLab1_ = std::make_shared<ui::Label>(ui::Rect{0, 0, 100, 22});
    c.nameLab1_->setTextColor(rgb(23, 23, 23));
    c.userView_->addSubview(c.nameLab1_);
    c.nameLab2_ = std::make_shared<ui::Label>(ui::Rect{105, 2, 100, 18});
    c.nameLab2_->setTextColor(rgb(153, 153, 153));
    c.userView_->addSubview(c.nameLab2_);
    c.contentLab_ = std::make_shared<ui::Label>(ui::Rect{60, 110, W - 120, 18});
    c.contentLab_->setNumberOfLines(2);
    content->addSubview(c.contentLab_);
    c.followBtn_ = std::make_shared<ui::Button>(ui::Rect{(W - 110) / 2, 0, 110, 25});
    c.followBtn_->setHidden(true);
    c.followBtn_->addAction(ui::TouchUpInside, fnd::bindWeak(cell.get(), [](TieZiOriginalMessageCell& self,
                                                                             ui::Control&) { self.followBtnAction(); }));
    content->addSubview(c.followBtn_);
    c.footLineView_ = std::make_shared<ui::View>(ui::Rect{50, 158, W - 100, 0.5});
    c.footLineView_->setBackgroundColor(rgb(226, 226, 226));
    content->addSubview(c.footLineView_);
    cell->awakeFromNib();
    return cell;
}

void TieZiOriginalMessageCell::awakeFromNib() {
    headImageView_->setCornerRadius(width(*headImageView_) / 2);
    headImageView_->setClipsToBounds(true);
    nameLab1_->setFont(ui::Font::systemFont(17));
    nameLab2_->setFont(ui::Font::systemFont(15));
    contentLab_->setFont(ui::Font::systemFont(15));
    setWidth(*footLineView_, screenWidth() - 100);
}

void TieZiOriginalMessageCell::setupTieZiOriginalMessageCell(const User& writer) {
    const double W = screenWidth();
    setSelectionStyle(SelectionStyle::None);
    userDic_ = writer;
    headImageView_->setImageWithURL(writer.head(), ui::Image::named("默认图100.png"));
    nameLab1_->setText(writer.nick());
    tieZiOriginalMessageCellFitOneLine(*nameLab1_);
    setLeft(*nameLab2_, right(*nameLab1_) + 5);
    nameLab2_->setText("·  " + writer.append());
    tieZiOriginalMessageCellFitOneLine(*nameLab2_);
    setWidth(*userView_, right(*nameLab2_));
    setCenterX(*userView_, W / 2);

    const auto des = writer.des();
    if (des.isString()) {
        const auto font = ui::Font::systemFont(15);
        const double h = VOZedor::labSizeWithStr(des, font, static_cast<int32_t>(W - 120), 6, 2).height;
        const double spacing = h < 35 ? 0 : 6;
        ui::AttributedText text(des.stringValue());
        text.addFont(text.wholeRange(), font);
        text.addColor(text.wholeRange(), rgb(23, 23, 23));
        text.addLineSpacing(text.wholeRange(), spacing);
        contentLab_->setAttributedText(text);
        contentLab_->setTextAlignment(ui::TextAlignment::Center);
    } else {
        contentLab_->setAttributedText(ui::AttributedText());
    }
    setWidth(*contentLab_, W - 120);
    contentLab_->sizeToFit();
    setWidth(*contentLab_, W - 120);
    setTop(*footLineView_, bottom(*contentLab_) + 40);
}

int32_t TieZiOriginalMessageCell::tieZiOriginalMessageCellHeight(const User& writer) {
    if (!writer.exists()) return 0;
    const double W = screenWidth();
    double h = VOZedor::labSizeWithStr(writer.des(), ui::Font::systemFont(15),
                                       static_cast<int32_t>(W - 120), 6, 0)
                   .height;
    if (h < 30) h -= 6;
    return static_cast<int32_t>(h + 105) + 60;
}

void TieZiOriginalMessageCell::setupCare(int32_t state) {
    const auto dark = VOZedor::colorToImageWhitColor(rgb(23, 23, 23));
    const auto white = VOZedor::colorToImageWhitColor(ui::Color::white());
    followBtn_->titleLabel()->setFont(ui::Font::systemFont(13));
    if (state != 0) {
        followBtn_->setImage(nullptr);
        followBtn_->setTitleEdgeInsets({0, 0, 0, 0});
        followBtn_->setTitle("已关注");
        followBtn_->setTitleColor(ui::Color::white());
        followBtn_->setTitleColor(ui::Color::white(), ui::Highlighted);
        followBtn_->setBackgroundImage(dark);
        followBtn_->setBackgroundImage(dark, ui::Highlighted);
    } else {
        followBtn_->setImage(ui::Image::named("关注按钮+"));
        followBtn_->setTitleEdgeInsets({0, 6, 0, 0});
        followBtn_->setTitle("关注");
        followBtn_->setTitleColor(rgb(23, 23, 23));
        followBtn_->setTitleColor(ui::Color::white(), ui::Highlighted);
        followBtn_->setBackgroundImage(white);
        followBtn_->setBackgroundImage(dark, ui::Highlighted);
    }
}

void TieZiOriginalMessageCell::followBtnAction() {
    if (actionFollowBtn_ && userDic_.exists()) actionFollowBtn_(userDic_.value());
}

}  // namespace zarv
