#include "Profile/TadeHeadCell.h"

#include <algorithm>

#include "App/QAVLoginUtil.h"
#include "App/QAVNetworkUtil.h"
#include "Category/ColorHex.h"
#include "Category/SafeAccess.h"
#include "Category/VOZedor.h"
#include "Profile/FollowButton.h"
#include "foundation/BindWeak.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

namespace {

std::shared_ptr<ui::Label> label(ui::Rect frame, double size, ui::Color color) {
    auto l = std::make_shared<ui::Label>(frame);
    l->setFont(ui::Font::systemFont(size));
    l->setTextColor(color);
    return l;
}

}  // namespace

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
    cell->nickLabel_ = label({88, 18, W - 200, 22}, 17, rgb(54, 54, 54));
    cell->contentView()->addSubview(cell->nickLabel_);
    cell->leveImageView_ = std::make_shared<ui::ImageView>(ui::Rect{88, 44, 30, 15});
    cell->leveImageView_->setBackgroundColor(ui::Color::white());
    cell->leveImageView_->setHidden(true);
    tap(cell->leveImageView_, [](TadeHeadCell& self) {
        if (self.levelRuleBlock_) self.levelRuleBlock_();
    });
    cell->contentView()->addSubview(cell->leveImageView_);
    cell->loginLabel_ = label({88, 62, W - 200, 16}, 12, rgb(153, 153, 153));
    cell->contentView()->addSubview(cell->loginLabel_);
    cell->diquLabel_ = label({W - 110, 18, 95, 20}, 12, rgb(153, 153, 153));
    cell->diquLabel_->setTextAlignment(ui::TextAlignment::Right);
    cell->contentView()->addSubview(cell->diquLabel_);

    cell->fansView_ = std::make_shared<ui::View>(ui::Rect{15, 90, 80, 36});
    cell->fansLab_ = label({0, 0, 80, 18}, 15, rgb(54, 54, 54));
    cell->fansView_->addSubview(cell->fansLab_);
    auto fansCaption = label({0, 18, 80, 16}, 12, rgb(153, 153, 153));
    fansCaption->setText("粉丝");
    cell->fansView_->addSubview(fansCaption);
    tap(cell->fansView_, [](TadeHeadCell& self) {
        if (self.fansBlock_) self.fansBlock_();
    });
    cell->contentView()->addSubview(cell->fansView_);
    cell->careView_ = std::make_shared<ui::View>(ui::Rect{100, 90, 80, 36});
    cell->careLab_ = label({0, 0, 80, 18}, 15, rgb(54, 54, 54));
    cell->careView_->addSubview(cell->careLab_);
    auto careCaption = label({0, 18, 80, 16}, 12, rgb(153, 153, 153));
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
    cell->setupCare(0);
    return cell;
}

void TadeHeadCell::setUpTadeHeadWithDict(const fnd::Value& user) {
    userDic_ = user;
    requesting_ = false;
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
    setupCare(intValueForKey(user, "isCare"));
}

void TadeHeadCell::setupFans(int64_t fans, int64_t care) {
    myFans_ = std::max<int64_t>(fans, 0);
    myCare_ = care;
    fansLab_->setText(std::to_string(myFans_));
    careLab_->setText(std::to_string(myCare_));
}

void TadeHeadCell::setupCare(int32_t isCare) {
    isCare_ = isCare;
    FollowButton::setFollowing(*followBtn_, isCare == 1);
}

void TadeHeadCell::followClick() {
    if (requesting_ || !userDic_.isDictionary()) return;
    if (!QAVLoginUtil::getLoginState()) return;
    const int32_t previous = isCare_;
    const int32_t now = previous == 1 ? 0 : 1;
    requesting_ = true;
    // Shown at once; taken back when refused.
    setupCare(now);
    setupFans(myFans_ + (now == 1 ? 1 : -1), myCare_);
    QAVNetworkUtil::sharedInstance()->careTouid(
        longlongForKey(userDic_, "uid"), now,
        fnd::bindWeak(this, [previous](TadeHeadCell& self, int64_t, const std::string&, const fnd::Value&) {
            self.followAnswered(true, previous);
        }),
        fnd::bindWeak(this, [previous](TadeHeadCell& self, int64_t, const std::string&, const fnd::Value&) {
            self.followAnswered(false, previous);
        }));
}

void TadeHeadCell::followAnswered(bool ok, int32_t previous) {
    requesting_ = false;
    if (ok) {
        if (followChanged_) followChanged_(isCare_, myFans_);
        return;
    }
    setupFans(myFans_ + (previous == 1 ? 1 : -1), myCare_);
    setupCare(previous);
}

void TadeHeadCell::siLiaoClick() {
    if (auto d = delegate()) d->tadeHeadCell(*this, *talkBtn_);
}

}  // namespace zarv
