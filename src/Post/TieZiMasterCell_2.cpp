#include "Post/TieZiMasterCell_2.h"

#include <cstdio>

#include "Core/PraiseInfo.h"
#include "Category/ColorHex.h"
#include "Category/QAV_TimeStampCless.h"
#include "Category/SafeAccess.h"
#include "Category/ScreenSize.h"
#include "Category/ViewFrame.h"
#include "Post/TieZiMasterRowParts.h"
#include "foundation/BindWeak.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

TieZiMasterCell_2::TieZiMasterCell_2() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<TieZiMasterCell_2> TieZiMasterCell_2::create() {
    auto cell = std::make_shared<TieZiMasterCell_2>();
    auto& c = *cell;
    const double W = screenWidth();
    cell->setFrame({0, 0, W, 119});
    auto content = cell->contentView();
    content->setFrame(cell->bounds());
    c.headLine_ = TieZiMasterRowParts::hairline({10, 0, W - 20, 0.5});
    content->addSubview(c.headLine_);
    c.userView_ = std::make_shared<ui::View>(ui::Rect{0, 10, W, 31});
    content->addSubview(c.userView_);
    c.headImageView_ = std::make_shared<ui::ImageView>(ui::Rect{10, 0, 30, 30});
    c.headImageView_->setAccessibilityIdentifier("headImageView");
    c.userView_->addSubview(c.headImageView_);
    c.nameLab_ = std::make_shared<ui::Label>(ui::Rect{48, 7, 200, 16});
    c.nameLab_->setAccessibilityIdentifier("nameLab");
    c.userView_->addSubview(c.nameLab_);
    c.timeLab_ = std::make_shared<ui::Label>(ui::Rect{W - 110, 8, 100, 14});
    c.timeLab_->setAccessibilityIdentifier("timeLab");
    c.timeLab_->setTextAlignment(ui::TextAlignment::Right);
    c.timeLab_->setTextColor(rgb(153, 153, 153));
    c.userView_->addSubview(c.timeLab_);
    c.band_ = TieZiMasterRowParts::makeBand(51, W);
    content->addSubview(c.band_.view);
    c.strip_ = TieZiMasterRowParts::makeHookedStrip(61, W);
    content->addSubview(c.strip_.view);
    cell->awakeFromNib();
    return cell;
}

void TieZiMasterCell_2::awakeFromNib() {
    const double W = screenWidth();
    setWidth(*headLine_, W - 20);
    setWidth(*userView_, W);
    headImageView_->setCornerRadius(width(*headImageView_) / 2);
    headImageView_->setClipsToBounds(true);
    headImageView_->setUserInteractionEnabled(true);
    headImageView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](TieZiMasterCell_2& self, ui::GestureRecognizer&) { self.actionUserHeadView(); })));
    nameLab_->setFont(ui::Font::systemFont(13));
    timeLab_->setFont(ui::Font::systemFont(10));
    setRight(*timeLab_, W - 10);
    setWidth(*band_.view, W);
    setWidth(*strip_.view, W);
    setWidth(*strip_.users, W - 60);
    strip_.count->setFont(ui::Font::systemFont(21));
}

void TieZiMasterCell_2::setupTieZiMasterCell_2User(const fnd::Value& user, const fnd::Value& praise,
                                                   int64_t praiseTotal, int64_t time, bool) {
    setSelectionStyle(SelectionStyle::None);
    userDic_ = user;
    headImageView_->setImageWithURL(User(user).head(), ui::Image::named("默认图100.png"));
    nameLab_->setText(User(user).nick());
    timeLab_->setText(QAV_TimeStampCless::qavTimeStampWith(0, time));
    oldPraiseTotal_ = praiseTotal;
    TieZiMasterRowParts::fillHookedStrip(strip_, praiseTotal < 0 ? 0 : praiseTotal, praise, false);
}

int32_t TieZiMasterCell_2::tieZiMasterCell_2HeightPraise(const fnd::Value& praise, bool showSplitLine) {
    const auto users = PraiseInfo(praise).usersValue();
    if (users.isArray() && users.size() > 0) return 119;
    return showSplitLine ? 61 : 51;
}

void TieZiMasterCell_2::actionUserHeadView() {
    if (userHeadAction_ && userDic_.isDictionary()) userHeadAction_(userDic_);
}

}  // namespace zarv
