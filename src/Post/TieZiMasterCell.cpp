#include "Post/TieZiMasterCell.h"

#include <algorithm>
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

namespace {
// W × 0.15 as the single-precision factor gives it.
double itemSide(double W) { return W * static_cast<double>(0.15f); }
void removeAll(ui::View& view) {
    while (!view.subviews().empty()) view.subviews().back()->removeFromSuperview();
}
}  // namespace

TieZiMasterCell::TieZiMasterCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<TieZiMasterCell> TieZiMasterCell::create() {
    auto cell = std::make_shared<TieZiMasterCell>();
    auto& c = *cell;
    const double W = screenWidth();
    cell->setFrame({0, 0, W, 266});
    auto content = cell->contentView();
    content->setFrame(cell->bounds());
    c.headLine_ = TieZiMasterRowParts::hairline({10, 0, W - 20, 0.5});
    content->addSubview(c.headLine_);
    c.userView_ = std::make_shared<ui::View>(ui::Rect{10, 10, W - 20, 30});
    content->addSubview(c.userView_);
    c.headImageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 5, 20, 20});
    c.headImageView_->setAccessibilityIdentifier("headImageView");
    c.userView_->addSubview(c.headImageView_);
    c.nameLab_ = std::make_shared<ui::Label>(ui::Rect{28, 8, 200, 14});
    c.nameLab_->setAccessibilityIdentifier("nameLab");
    c.userView_->addSubview(c.nameLab_);
    c.timeLab_ = std::make_shared<ui::Label>(ui::Rect{W - 130, 8, 100, 14});
    c.timeLab_->setAccessibilityIdentifier("timeLab");
    c.timeLab_->setTextAlignment(ui::TextAlignment::Right);
    c.timeLab_->setTextColor(rgb(153, 153, 153));
    c.userView_->addSubview(c.timeLab_);

    c.buildRenZhengRow(W);
    c.buildCommunityRow(W);

    c.band_ = TieZiMasterRowParts::makeBand(120, W);
    content->addSubview(c.band_.view);

    c.strip_ = TieZiMasterRowParts::makeHookedStrip(130, W);
    content->addSubview(c.strip_.view);
    c.gouZarvLine_ = TieZiMasterRowParts::hairline({0, 57.5, W, 0.5});
    c.strip_.view->addSubview(c.gouZarvLine_);
    cell->awakeFromNib();
    return cell;
}

// The verification line, with its icon and the pictures under it.
void TieZiMasterCell::buildRenZhengRow(double W) {
    renZhengView_ = std::make_shared<ui::View>(ui::Rect{0, 40, W, 23});
    renZhengView_->setAccessibilityIdentifier("renZhengView");
    contentView()->addSubview(renZhengView_);
    renZhengLab_ = std::make_shared<ui::Label>(ui::Rect{10, 0, 200, 16});
    renZhengLab_->setAccessibilityIdentifier("renZhengLab");
    renZhengLab_->setFont(ui::Font::systemFont(12));
    renZhengView_->addSubview(renZhengLab_);
    renZhengIcon_ = std::make_shared<ui::ImageView>(ui::Rect{0, 2, 12, 12});
    renZhengView_->addSubview(renZhengIcon_);
    renZhengIamgeView_ = std::make_shared<ui::View>(ui::Rect{10, 26, W - 20, 60});
    renZhengIamgeView_->setAccessibilityIdentifier("renZhengIamgeView");
    renZhengView_->addSubview(renZhengIamgeView_);
}

// The community the post is in: its head, its name and an arrow.
void TieZiMasterCell::buildCommunityRow(double W) {
    comView_ = std::make_shared<ui::View>(ui::Rect{0, 63, W, 57});
    contentView()->addSubview(comView_);
    comLine_ = TieZiMasterRowParts::hairline({10, 0, W - 20, 0.5});
    comView_->addSubview(comLine_);
    comHeadView_ = std::make_shared<ui::ImageView>(ui::Rect{10, 13, 30, 30});
    comView_->addSubview(comHeadView_);
    comNameLab_ = std::make_shared<ui::Label>(ui::Rect{50, 20, W - 100, 16});
    comNameLab_->setAccessibilityIdentifier("comNameLab");
    comView_->addSubview(comNameLab_);
    comArrow_ = std::make_shared<ui::ImageView>(ui::Rect{W - 18, 22, 8, 13});
    comView_->addSubview(comArrow_);
}

void TieZiMasterCell::awakeFromNib() {
    const double W = screenWidth();
    setWidth(*headLine_, W - 20);
    setWidth(*userView_, W - 20);
    headImageView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](TieZiMasterCell& self, ui::GestureRecognizer&) { self.actionUserHeadView(); })));
    headImageView_->setUserInteractionEnabled(true);
    headImageView_->setCornerRadius(10);
    headImageView_->setClipsToBounds(true);
    nameLab_->setFont(ui::Font::systemFont(10));
    timeLab_->setFont(ui::Font::systemFont(10));
    setRight(*timeLab_, W - 30);
    setWidth(*renZhengView_, W);
    setWidth(*comView_, W);
    comView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](TieZiMasterCell& self, ui::GestureRecognizer&) { self.actionComZoom(); })));
    comView_->setUserInteractionEnabled(true);
    comNameLab_->setFont(ui::Font::systemFont(12));
    comHeadView_->setCornerRadius(15);
    comHeadView_->setClipsToBounds(true);
    setRight(*comArrow_, W - 10);
    setWidth(*band_.view, W);
    setHeight(*band_.top, 0.5);
    setTop(*band_.top, 0);
    setWidth(*band_.top, W);
    setHeight(*band_.bottom, 0.5);
    setBottom(*band_.bottom, 10);
    setWidth(*band_.bottom, W);
    setWidth(*strip_.view, W);
    setWidth(*strip_.users, W - 60);
    strip_.count->setFont(ui::Font::systemFont(21));
}

void TieZiMasterCell::setupTieZiMasterCellUser(const fnd::Value& user, uint64_t zarvTotal, const fnd::Value& zarvs,
                                               const fnd::Value& praise, uint64_t praiseTotal, const fnd::Value& comDic,
                                               int64_t time, bool showSplitLine) {
    const double W = screenWidth();
    setSelectionStyle(SelectionStyle::None);
    comMessageDic_ = comDic;
    userDic_ = user;
    headImageView_->setImageWithURL(User(user).head(), ui::Image::named("默认图100.png"));
    nameLab_->setText(User(user).nick());
    timeLab_->setText(QAV_TimeStampCless::qavTimeStampWith(0, time));

    setWidth(*renZhengLab_, 200);
    char text[64];
    if (zarvTotal != 0)
        std::snprintf(text, sizeof text, "Ta的认证Zarv(%lu)", static_cast<unsigned long>(zarvTotal));
    else
        std::snprintf(text, sizeof text, "Ta暂无认证Zarv");
    renZhengLab_->setText(text);
    setSize(*renZhengLab_, renZhengLab_->sizeThatFits({0, 0}));
    setLeft(*renZhengIcon_, right(*renZhengLab_) + 3);
    removeAll(*renZhengIamgeView_);
    zarvsArray_ = zarvs;
    const size_t count = zarvs.isArray() ? zarvs.size() : 0;
    if (count > 0) {
        const double S = static_cast<int64_t>(itemSide(W));
        setHeight(*renZhengView_, S + 46);
        setHeight(*renZhengIamgeView_, S);
        const double gap = static_cast<int64_t>((W - 20 - 15 - 5 * S) * 0.25);
        for (size_t i = 0; i < std::min<size_t>(count, 5); ++i) {
            auto item = std::make_shared<ui::ImageView>(ui::Rect{static_cast<double>(i) * (S + gap), 0, S, S});
            item->setImageWithURL(User(zarvs.at(i)).head(), ui::Image::named("默认图500.png"));
            item->setTag(static_cast<int64_t>(i));
            item->addGestureRecognizer(
                std::make_shared<ui::TapGestureRecognizer>(fnd::bindWeak(this, &TieZiMasterCell::actionZarvHeadView)));
            item->setUserInteractionEnabled(true);
            renZhengIamgeView_->addSubview(item);
        }
    } else {
        setHeight(*renZhengView_, 23);
    }
    setTop(*comView_, bottom(*renZhengView_));
    comHeadView_->setImageWithURL(User(comDic).head(), ui::Image::named("默认图100.png"));
    comNameLab_->setText(User(comDic).nick());
    setTop(*band_.view, bottom(*comView_));
    band_.view->setHidden(!showSplitLine);
    setTop(*strip_.view, bottom(*band_.view));

    oldPraiseTotal_ = praiseTotal;
    TieZiMasterRowParts::fillHookedStrip(strip_, static_cast<int64_t>(praiseTotal), praise, true);
}

int32_t TieZiMasterCell::tieZiMasterCellHeightZarvs(const fnd::Value& zarvs, const fnd::Value& praise,
                                                    bool showSplitLine) {
    const bool items = zarvs.isArray() && zarvs.size() > 0;
    double h = items ? itemSide(screenWidth()) + 14 + 70 + 57 + 10 + 59 : 196;
    const auto users = PraiseInfo(praise).usersValue();
    if (!(users.isArray() && users.size() > 0)) h -= showSplitLine ? 58 : 68;
    return static_cast<int32_t>(h);
}

void TieZiMasterCell::actionUserHeadView() {
    if (userHeadAction_ && userDic_.isDictionary()) userHeadAction_(userDic_);
}

void TieZiMasterCell::actionZarvHeadView(ui::GestureRecognizer& recognizer) {
    auto view = recognizer.view();
    if (!view || !zarvHeadAction_) return;
    const int64_t i = view->tag();
    if (i >= 0 && static_cast<size_t>(i) < zarvsArray_.size()) zarvHeadAction_(zarvsArray_.at(static_cast<size_t>(i)));
}

void TieZiMasterCell::actionComZoom() {
    if (actionComZoom_ && comMessageDic_.isDictionary()) actionComZoom_(comMessageDic_);
}

}  // namespace zarv
