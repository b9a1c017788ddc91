/*
 * Builds a list row for one person, with picture, name, two counts and a follow button that
 * toggles the follow state. create lays the views out once for the screen's width;
 * setupFansMessageCell then fills them and may be called again for another person. A tap shows the
 * new state at once and sends the request, and a failure brings the previous state back. The
 * request state belongs to the person on show, so each fill resets it.
 */
#include "Profile/FansMessageCell.h"

#include "App/QAVLoginUtil.h"
#include "App/QAVNetworkUtil.h"
#include "Category/ColorHex.h"
#include "Category/SafeAccess.h"
#include "Profile/FollowButton.h"
#include "foundation/BindWeak.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Screen.h"

namespace zarv {

namespace {

std::shared_ptr<ui::Label> label(ui::Rect frame, double size, ui::Color color) {
    auto l = std::make_shared<ui::Label>(frame);
    l->setFont(ui::Font::systemFont(size));
    l->setTextColor(color);
    return l;
}

}  // namespace

FansMessageCell::FansMessageCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

// The constructor adds no subviews; they are made here, so a cell has to come from create before
// it can be filled.
std::shared_ptr<FansMessageCell> FansMessageCell::create() {
    auto cell = std::make_shared<FansMessageCell>();
    const double W = ui::Screen::main().bounds().width();
    cell->setFrame({0, 0, W, static_cast<double>(fansMessageCellHeight())});
    cell->contentView()->setFrame(cell->bounds());
    cell->contentView()->setBackgroundColor(ui::Color::white());
    cell->headImage_ = std::make_shared<ui::ImageView>(ui::Rect{15, 10, 45, 45});
    // Half of the 45-point side, which together with clipping makes the picture round.
    cell->headImage_->setCornerRadius(22.5);
    cell->headImage_->setClipsToBounds(true);
    cell->contentView()->addSubview(cell->headImage_);
    cell->nickLabel_ = label({70, 12, W - 170, 20}, 15, rgb(54, 54, 54));
    cell->contentView()->addSubview(cell->nickLabel_);
    auto fansCaption = label({70, 36, 28, 16}, 12, rgb(153, 153, 153));
    fansCaption->setText("粉丝");
    cell->contentView()->addSubview(fansCaption);
    cell->attenLab_ = label({98, 36, 50, 16}, 12, rgb(54, 54, 54));
    cell->contentView()->addSubview(cell->attenLab_);
    auto topicCaption = label({150, 36, 28, 16}, 12, rgb(153, 153, 153));
    topicCaption->setText("晒物");
    cell->contentView()->addSubview(topicCaption);
    cell->topicLab_ = label({178, 36, 50, 16}, 12, rgb(54, 54, 54));
    cell->contentView()->addSubview(cell->topicLab_);

    cell->followBtn_ = FollowButton::make({W - 80, 18});
    // The cell owns the button and the button keeps this handler, so the cell is bound weakly.
    cell->followBtn_->addAction(ui::TouchUpInside,
                                fnd::bindWeak(cell.get(), [](FansMessageCell& self, ui::Control&) { self.followAction(); }));
    cell->contentView()->addSubview(cell->followBtn_);
    cell->lineView_ = std::make_shared<ui::View>(ui::Rect{15, 64.5, W - 15, 0.5});
    cell->lineView_->setBackgroundColor(rgb(226, 226, 226));
    cell->contentView()->addSubview(cell->lineView_);
    return cell;
}

void FansMessageCell::setupFansMessageCell(const fnd::Value& user) {
    setSelectionStyle(SelectionStyle::None);
    userDic_ = user;
    follow_.cancel();  // an answer still out is for the record shown before
    requesting_ = false;
    // Set in both directions, because a reused cell may have shown the user's own row before.
    followBtn_->setHidden(longlongForKey(user, "uid") == QAVLoginUtil::selfUid());
    headImage_->setImageWithURL(stringValueForKey(user, "head"), ui::Image::named("默认图100.png"));
    nickLabel_->setText(stringValueForKey(user, "nick"));
    attenLab_->setText(std::to_string(intValueForKey(user, "fans")));
    topicLab_->setText(std::to_string(intValueForKey(user, "topic")));
    setupCare(intValueForKey(user, "isCare"));
}

// Any value other than 1 is shown as not following.
void FansMessageCell::setupCare(int32_t isCare) {
    isCare_ = isCare;
    FollowButton::setFollowing(*followBtn_, isCare == 1);
}

void FansMessageCell::followAction() {
    // A second tap before the answer is ignored; otherwise previous could be a state the server
    // has not confirmed.
    if (requesting_ || !userDic_.isDictionary()) return;
    if (!QAVLoginUtil::getLoginState()) return;
    const int32_t previous = isCare_;
    const int32_t now = previous == 1 ? 0 : 1;
    requesting_ = true;
    setupCare(now);
    const fnd::Value record = userDic_;  // shared with the list
    auto ticket = follow_.start();
    // Only the failure handler is wrapped whole in the ticket. If the cell has moved from person A
    // to B, a success must still update A's record, while B's button is left alone.
    QAVNetworkUtil::sharedInstance()->careTouid(
        longlongForKey(userDic_, "uid"), now,
        fnd::bindWeak(this, [ticket, previous, record, now](FansMessageCell& self, int64_t, const std::string&, const fnd::Value&) {
            record.set("isCare", now);  // the list's record follows, whatever the cell shows now
            if (ticket.current()) self.followAnswered(true, previous);
        }),
        ticket(fnd::bindWeak(this, [previous](FansMessageCell& self, int64_t, const std::string&, const fnd::Value&) {
            self.followAnswered(false, previous);
        })));
}

// Either outcome allows the next tap. After a success the state shown since the tap simply stays.
void FansMessageCell::followAnswered(bool ok, int32_t previous) {
    follow_.cancel();
    requesting_ = false;
    if (!ok) setupCare(previous);
}

}  // namespace zarv
