#include "Profile/TadeHeadCell.h"

#include <algorithm>

#include "Core/QAVLoginUtil.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/ColorHex.h"
#include "Category/PlainLabel.h"
#include "Category/SafeAccess.h"
#include "Category/VOZedor.h"
#include "Widgets/FollowButton.h"
#include "foundation/BindWeak.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

TadeHeadCell::TadeHeadCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<TadeHeadCell> TadeHeadCell::create() {
    auto cell = std::make_shared<TadeHeadCell>();
    const double W = ui::Screen::main().bounds().width();
    cell->setFrame({0, 0, W, tadeHeadCellHeight()});
    cell->contentView()->setFrame(cell->bounds());
    cell->contentView()->setBackgroundColor(ui::Color::white());
    cell->setSelectionStyle(SelectionStyle::None);
    auto tap = [&cell](const std::shared_ptr<ui::View>& v, void (*f)(TadeHeadCell&)) {
        v->setUserInteractionEnabled(true);
        v->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
            fnd::bindWeak(cell.get(), [f](TadeHeadCell& self, ui::GestureRecognizer&) { f(self); })));
    };
    cell->headImage_ = std::make_shared<ui::ImageView>(ui::Rect{15, 15, 60, 60});
    cell->headImage_->setCornerRadius(30);
    cell->headImage_->setClipsToBounds(true);
    tap(cell->headImage_, [](TadeHeadCell& self) {
        if (auto d = self.delegate()) d->tadeHeadCell(self, *self.headImage_);
    });
    cell->contentView()->addSubview(cell->headImage_);
    cell->nickLabel_ = plainLabel({88, 18, W - 200, 22}, 17, rgb(54, 54, 54));
    cell->contentView()->addSubview(cell->nickLabel_);
    cell->leveImageView_ = std::make_shared<ui::ImageView>(ui::Rect{88, 44, 30, 15});
    cell->leveImageView_->setBackgroundColor(ui::Color::white());
    cell->leveImageView_->setHidden(true);
    tap(cell->leveImageView_, [](TadeHeadCell& self) {
        if (self.levelRuleBlock_) self.levelRuleBlock_();
    });
    cell->contentView()->addSubview(cell->leveImageView_);
    cell->loginLabel_ = plainLabel({88, 62, W - 200, 16}, 12, rgb(153, 153, 153));
    cell->contentView()->addSubview(cell->loginLabel_);
    cell->diquLabel_ = plainLabel({W - 110, 18, 95, 20}, 12, rgb(153, 153, 153));
    cell->diquLabel_->setTextAlignment(ui::TextAlignment::Right);
    cell->contentView()->addSubview(cell->diquLabel_);

    cell->fansView_ = std::make_shared<ui::View>(ui::Rect{15, 90, 80, 36});
    cell->fansLab_ = plainLabel({0, 0, 80, 18}, 15, rgb(54, 54, 54));
    cell->fansView_->addSubview(cell->fansLab_);
    auto fansCaption = plainLabel({0, 18, 80, 16}, 12, rgb(153, 153, 153));
    fansCaption->setText("粉丝");
    cell->fansView_->addSubview(fansCaption);
    tap(cell->fansView_, [](TadeHeadCell& self) {
        if (self.fansBlock_) self.fansBlock_();
    });
    cell->contentView()->addSubview(cell->fansView_);
    cell->careView_ = std::make_shared<ui::View>(ui::Rect{100, 90, 80, 36});
    cell->careLab_ = plainLabel({0, 0, 80, 18}, 15, rgb(54, 54, 54));
    cell->careView_->addSubview(cell->careLab_);
    auto careCaption = plainLabel({0, 18, 80, 16}, 12, rgb(153, 153, 153));
    careCaption->setText("关注");
    cell->careView_->addSubview(careCaption);
    tap(cell->careView_, [](TadeHeadCell& self) {
        if (self.careBlock_) self.careBlock_();
    });
    cell->contentView()->addSubview(cell->careView_);

    cell->talkBtn_ = std::make_shared<ui::Button>(ui::Rect{W - 155, 93, 65, 29});
    cell->talkBtn_->setTitle("私聊");
    cell->talkBtn_->titleLabel()->setFont(ui::Font::systemFont(13));
    cell->talkBtn_->setTitleColor(rgb(23, 23, 23));
    cell->talkBtn_->setBorderWidth(0.66);
    cell->talkBtn_->setBorderColor(rgb(23, 23, 23));
    cell->talkBtn_->setCornerRadius(1);
    cell->talkBtn_->addAction(ui::TouchUpInside,
                              fnd::bindWeak(cell.get(), [](TadeHeadCell& self, ui::Control&) { self.siLiaoClick(); }));
    cell->contentView()->addSubview(cell->talkBtn_);
    cell->followBtn_ = FollowButton::make({W - 80, 93});
    cell->followBtn_->addAction(ui::TouchUpInside,
                                fnd::bindWeak(cell.get(), [](TadeHeadCell& self, ui::Control&) { self.followClick(); }));
    cell->contentView()->addSubview(cell->followBtn_);
    cell->follow_.setHooks(
        {.show = fnd::bindWeak(cell.get(), &TadeHeadCell::showFollow),
         .send = fnd::bindWeak(cell.get(),
                               [](TadeHeadCell& self, bool on, NetworkResultBlock done, NetworkResultBlock failed) {
                                   QAVNetworkUtil::sharedInstance()->careTouid(longlongForKey(self.userDic_, "uid"), on ? 1 : 0,
                                                                               std::move(done), std::move(failed));
                               }),
         .confirmed = fnd::bindWeak(cell.get(), [](TadeHeadCell& self, bool on, const fnd::Value&) {
             if (self.followChanged_) self.followChanged_(on ? 1 : 0, self.myFans_);
         })});
    cell->setupCare(0);
    return cell;
}

void TadeHeadCell::setUpTadeHeadWithDict(const fnd::Value& user) {
    userDic_ = user;
    headImage_->setImageWithURL(stringValueForKey(user, "head"), ui::Image::named("默认图100.png"));
    const std::string city = stringValueForKey(user, "city");
    diquLabel_->setHidden(city.empty());
    diquLabel_->setText(city);
    loginLabel_->setText(stringValueForKey(user, "type"));
    nickLabel_->setText(stringValueForKey(user, "nick"));
    const fnd::Value levelpic = safeObjectForKey(user, "levelpic");
    const double H = VOZedor::levelPicHeightWithPicURL(levelpic);
    leveImageView_->setHidden(true);
    // A level picture taller than the badge's place pushes the kind text down below it.
    const auto badge = leveImageView_->frame();
    const auto kind = loginLabel_->frame();
    loginLabel_->setFrame({kind.x(), std::max(62.0, badge.y() + H + 3), kind.width(), kind.height()});
    if (levelpic.isString() && !levelpic.stringValue().empty())
        leveImageView_->setImageWithURL(
            levelpic.stringValue(), nullptr,
            fnd::bindWeak(this, [H](TadeHeadCell& self, ui::ImagePtr image, const std::string&, const std::string&) {
                if (!image || image->size().height <= 0) {
                    self.leveImageView_->setHidden(true);
                    return;
                }
                auto f = self.leveImageView_->frame();
                self.leveImageView_->setFrame({f.x(), f.y(), image->size().width / image->size().height * H, H});
                self.leveImageView_->setHidden(false);
            }));
    follow_.reset(intValueForKey(user, "isCare") == 1);
}

void TadeHeadCell::setupFans(int64_t fans, int64_t care) {
    myFans_ = std::max<int64_t>(fans, 0);
    myCare_ = care;
    fansLab_->setText(std::to_string(myFans_));
    careLab_->setText(std::to_string(myCare_));
}

void TadeHeadCell::setupCare(int32_t isCare) { FollowButton::setFollowing(*followBtn_, isCare == 1); }

void TadeHeadCell::showFollow(bool on, OptimisticToggle::Change why) {
    // The fans count moves with a tap and back with a refusal.
    if (why != OptimisticToggle::Change::Reset) setupFans(myFans_ + (on ? 1 : -1), myCare_);
    setupCare(on ? 1 : 0);
}

void TadeHeadCell::followClick() {
    if (follow_.busy() || !userDic_.isDictionary()) return;
    if (!QAVLoginUtil::getLoginState()) return;
    follow_.toggle();
}

void TadeHeadCell::siLiaoClick() {
    if (auto d = delegate()) d->tadeHeadCell(*this, *talkBtn_);
}

}  // namespace zarv
