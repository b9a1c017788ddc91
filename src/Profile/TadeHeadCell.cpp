/*
 * Lays out the header of another user's page and runs its follow button, which shows the new state
 * before the server answers. create() builds the views and wires the hooks of follow_;
 * setUpTadeHeadWithDict then supplies the user and the environment, without which no follow is
 * sent. A tap runs from followClick through follow_ to showFollow, which repaints the count and
 * the button, and to the request; a success goes on to followChanged_. The other taps end in a
 * block or the delegate and do nothing when none is set.
 */
#include "Profile/TadeHeadCell.h"

#include <algorithm>

#include "Core/AppEnvironment.h"
#include "Core/QAVLoginUtil.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/SafeAccess.h"
#include "Category/VOZedor.h"
#include "Core/User.h"
#include "Widgets/FollowButton.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "foundation/BindWeak.h"
#include "ui/Image.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

TadeHeadCell::TadeHeadCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<TadeHeadCell> TadeHeadCell::create() {
    // The taps are bound weakly to the cell, which takes a cell already owned by a shared_ptr, so
    // the views are built here and not in the constructor.
    auto cell = makeScreenWideCell<TadeHeadCell>(tadeHeadCellHeight());
    cell->contentView()->setBackgroundColor(ui::Color::white());
    cell->setSelectionStyle(SelectionStyle::None);
    cell->buildUserViews();
    cell->buildCountViews();
    cell->buildButtons();
    // followBtn_ is made in buildButtons, so this has to come after it.
    cell->setupCare(0);
    return cell;
}

// The action is a plain function pointer, so only lambdas without captures fit. They get the cell
// as an argument, and the view's recognizer never holds its own cell strongly.
void TadeHeadCell::onTap(const std::shared_ptr<ui::View>& view, void (*action)(TadeHeadCell&)) {
    view->setUserInteractionEnabled(true);
    view->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [action](TadeHeadCell& self, ui::GestureRecognizer&) { action(self); })));
}

// The avatar, the nick, the level badge, the kind and the city.
void TadeHeadCell::buildUserViews() {
    const double W = bounds().width();
    auto& content = *contentView();
    headImage_ = kitImageView(content, {.frame = {15, 15, 60, 60}, .cornerRadius = 30, .clips = true, .id = "user.avatar"});
    onTap(headImage_, [](TadeHeadCell& self) {
        if (auto d = self.delegate()) d->tadeHeadCell(self, *self.headImage_);
    });
    nickLabel_ = kitLabel(content, {.frame = {88, 18, W - 200, 22}, .size = 17, .color = Palette::dark});
    leveImageView_ = kitImageView(content, {.frame = {88, 44, 30, 15}, .background = ui::Color::white(), .id = "user.levelBadge"});
    // Stays hidden until a level picture has arrived and proved to have a usable height.
    leveImageView_->setHidden(true);
    onTap(leveImageView_, [](TadeHeadCell& self) {
        if (self.levelRuleBlock_) self.levelRuleBlock_();
    });
    loginLabel_ = kitLabel(content, {.frame = {88, 62, W - 200, 16}, .size = 12, .color = Palette::secondary, .id = "user.loginKind"});
    diquLabel_ = kitLabel(content, {.frame = {W - 110, 18, 95, 20}, .size = 12, .color = Palette::secondary,
                                    .alignment = ui::TextAlignment::Right});
}

// The fans' and the followed counts under their captions.
void TadeHeadCell::buildCountViews() {
    // Fills the two members passed by reference; the caller adds the finished view to the content.
    auto count = [](double x, const char* caption, std::shared_ptr<ui::View>& view, std::shared_ptr<ui::Label>& number) {
        view = std::make_shared<ui::View>(ui::Rect{x, 90, 80, 36});
        number = kitLabel(*view, {.frame = {0, 0, 80, 18}, .size = 15, .color = Palette::dark});
        kitLabel(*view, {.frame = {0, 18, 80, 16}, .size = 12, .color = Palette::secondary, .text = caption});
    };
    count(15, "粉丝", fansView_, fansLab_);
    onTap(fansView_, [](TadeHeadCell& self) {
        if (self.fansBlock_) self.fansBlock_();
    });
    contentView()->addSubview(fansView_);
    count(100, "关注", careView_, careLab_);
    onTap(careView_, [](TadeHeadCell& self) {
        if (self.careBlock_) self.careBlock_();
    });
    contentView()->addSubview(careView_);
}

// The chat and follow buttons, and the follow's optimistic toggle.
void TadeHeadCell::buildButtons() {
    const double W = bounds().width();
    talkBtn_ = kitButton(*contentView(), {.frame = {W - 155, 93, 65, 29}, .title = "私聊", .titleColor = Palette::ink, .size = 13,
                                          .cornerRadius = 1, .borderWidth = 0.66, .borderColor = Palette::ink,
                                          .action = fnd::bindWeak(this, &TadeHeadCell::siLiaoClick), .id = "user.privateChat"});
    followBtn_ = FollowButton::make({W - 80, 93});
    followBtn_->setAccessibilityIdentifier("user.follow");
    followBtn_->addAction(ui::TouchUpInside, fnd::bindWeak(this, [](TadeHeadCell& self, ui::Control&) { self.followClick(); }));
    contentView()->addSubview(followBtn_);
    // The hooks are stored in follow_, a member of this cell, so a strong capture would make the
    // cell keep itself alive.
    follow_.setHooks(
        {.show = fnd::bindWeak(this, &TadeHeadCell::showFollow),
         .send = fnd::bindWeak(this,
                               [](TadeHeadCell& self, bool on, NetworkResultBlock done, NetworkResultBlock failed) {
                                   // environment_ is set together with user_, and followClick
                                   // stops while no user exists, so whoever sets a user must pass
                                   // a live environment with it.
                                   self.environment_->network()->careTouid(self.user_.uid(), on ? 1 : 0, std::move(done),
                                                                           std::move(failed));
                               }),
         .confirmed = fnd::bindWeak(this, [](TadeHeadCell& self, bool on, const fnd::Value&) {
             if (self.followChanged_) self.followChanged_(on ? 1 : 0, self.myFans_);
         })});
}

void TadeHeadCell::setUpTadeHeadWithDict(const User& user, std::shared_ptr<AppEnvironment> environment) {
    user_ = user;
    environment_ = std::move(environment);
    headImage_->setImageWithURL(user.head(), ui::Image::named("默认图100.png"));
    const std::string city = user.city();
    diquLabel_->setHidden(city.empty());
    diquLabel_->setText(city);
    loginLabel_->setText(user.loginKind());
    nickLabel_->setText(user.nick());
    const fnd::Value levelpic = user.levelPicture();
    const double H = VOZedor::levelPicHeightWithPicURL(levelpic);
    // A reused cell may still show the last user's badge, so it is hidden until the new picture is
    // there.
    leveImageView_->setHidden(true);
    // A level picture taller than the badge's place pushes the kind text down below it.
    const auto badge = leveImageView_->frame();
    const auto kind = loginLabel_->frame();
    // The kind text keeps at least y 62. A badge at y 44 with H 15 gives 44 + 15 + 3 = 62, the
    // normal place; with H 25 the text moves to 72.
    loginLabel_->setFrame({kind.x(), std::max(62.0, badge.y() + H + 3), kind.width(), kind.height()});
    if (levelpic.isString() && !levelpic.stringValue().empty())
        leveImageView_->setImageWithURL(
            levelpic.stringValue(), nullptr,
            fnd::bindWeak(this, [H](TadeHeadCell& self, ui::ImagePtr image, const std::string&, const std::string&) {
                // Covers a failed load and also keeps the division by the height below from
                // dividing by zero.
                if (!image || image->size().height <= 0) {
                    self.leveImageView_->setHidden(true);
                    return;
                }
                auto f = self.leveImageView_->frame();
                // The height is fixed at H and the width keeps the picture's proportions: 60 by 30
                // with H 15 becomes 30 by 15.
                self.leveImageView_->setFrame({f.x(), f.y(), image->size().width / image->size().height * H, H});
                self.leveImageView_->setHidden(false);
            }));
    // Only the value 1 counts as following. This is a starting state and not a tap, so the fans
    // count must not move.
    follow_.reset(user.isCare() == 1);
}

void TadeHeadCell::setupFans(int64_t fans, int64_t care) {
    // A negative fans count is held at 0, also when showFollow takes one away; the followed count
    // is kept as given.
    myFans_ = std::max<int64_t>(fans, 0);
    myCare_ = care;
    fansLab_->setText(std::to_string(myFans_));
    careLab_->setText(std::to_string(myCare_));
}

void TadeHeadCell::setupCare(int32_t isCare) { FollowButton::setFollowing(*followBtn_, isCare == 1); }

// With 10 fans a follow shows 11, and a refusal, coming in with on false, brings back 10. Going
// through setupFans also updates myFans_, the number that followChanged_ later reports.
void TadeHeadCell::showFollow(bool on, OptimisticToggle::Change why) {
    // The fans count moves with a tap and back with a refusal.
    if (why != OptimisticToggle::Change::Reset) setupFans(myFans_ + (on ? 1 : -1), myCare_);
    setupCare(on ? 1 : 0);
}

void TadeHeadCell::followClick() {
    // These checks come before the login state, so a tap that would be ignored anyway never
    // reaches it. Without a login nothing is toggled and the count stays.
    if (follow_.busy() || !user_.exists()) return;
    if (!QAVLoginUtil::getLoginState()) return;
    follow_.toggle();
}

void TadeHeadCell::siLiaoClick() {
    // The argument's type picks the delegate's method: the button means private chat, while the
    // avatar's tap passes an image view.
    if (auto d = delegate()) d->tadeHeadCell(*this, *talkBtn_);
}

}  // namespace zarv
