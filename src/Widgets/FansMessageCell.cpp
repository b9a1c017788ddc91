#include "Widgets/FansMessageCell.h"

#include "Core/QAVLoginUtil.h"
#include "Core/User.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/ColorHex.h"
#include "Category/PlainLabel.h"
#include "Category/SafeAccess.h"
#include "Widgets/FollowButton.h"
#include "Widgets/ScreenWideCell.h"
#include "foundation/BindWeak.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Screen.h"

namespace zarv {

FansMessageCell::FansMessageCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<FansMessageCell> FansMessageCell::create() {
    auto cell = makeScreenWideCell<FansMessageCell>(static_cast<double>(fansMessageCellHeight()));
    const double W = cell->bounds().width();
    cell->contentView()->setBackgroundColor(ui::Color::white());
    cell->headImage_ = std::make_shared<ui::ImageView>(ui::Rect{15, 10, 45, 45});
    cell->headImage_->setAccessibilityIdentifier("headImage");
    cell->headImage_->setCornerRadius(22.5);
    cell->headImage_->setClipsToBounds(true);
    cell->contentView()->addSubview(cell->headImage_);
    cell->nickLabel_ = plainLabel({70, 12, W - 170, 20}, 15, rgb(54, 54, 54));
    cell->contentView()->addSubview(cell->nickLabel_);
    auto fansCaption = plainLabel({70, 36, 28, 16}, 12, rgb(153, 153, 153));
    fansCaption->setText("粉丝");
    cell->contentView()->addSubview(fansCaption);
    cell->attenLab_ = plainLabel({98, 36, 50, 16}, 12, rgb(54, 54, 54));
    cell->contentView()->addSubview(cell->attenLab_);
    auto topicCaption = plainLabel({150, 36, 28, 16}, 12, rgb(153, 153, 153));
    topicCaption->setText("晒物");
    cell->contentView()->addSubview(topicCaption);
    cell->topicLab_ = plainLabel({178, 36, 50, 16}, 12, rgb(54, 54, 54));
    cell->contentView()->addSubview(cell->topicLab_);

    cell->followBtn_ = FollowButton::make({W - 80, 18});
    cell->followBtn_->setAccessibilityIdentifier("followBtn");
    cell->followBtn_->addAction(ui::TouchUpInside,
                                fnd::bindWeak(cell.get(), [](FansMessageCell& self, ui::Control&) { self.followAction(); }));
    cell->contentView()->addSubview(cell->followBtn_);
    cell->follow_.setHooks(
        {.show = fnd::bindWeak(cell.get(), [](FansMessageCell& self, bool on, OptimisticToggle::Change) { self.setupCare(on ? 1 : 0); }),
         .send = fnd::bindWeak(cell.get(), [](FansMessageCell& self, bool on, NetworkResultBlock done, NetworkResultBlock failed) {
             const User record(self.userDic_);  // shared with the list
             QAVNetworkUtil::sharedInstance()->careTouid(
                 record.uid(), on ? 1 : 0,
                 [record, on, done](int64_t code, const std::string& message, const fnd::Value& data) {
                     record.setCare(on);  // the list's record follows, whatever the cell shows now
                     done(code, message, data);
                 },
                 std::move(failed));
         })});
    cell->lineView_ = std::make_shared<ui::View>(ui::Rect{15, 64.5, W - 15, 0.5});
    cell->lineView_->setBackgroundColor(rgb(226, 226, 226));
    cell->contentView()->addSubview(cell->lineView_);
    return cell;
}

void FansMessageCell::setupFansMessageCell(const fnd::Value& user) {
    setSelectionStyle(SelectionStyle::None);
    userDic_ = user;
    const User shown(user);
    followBtn_->setHidden(shown.uid() == QAVLoginUtil::selfUid());
    headImage_->setImageWithURL(shown.head(), ui::Image::named("默认图100.png"));
    nickLabel_->setText(shown.nick());
    attenLab_->setText(std::to_string(shown.fansCount()));
    topicLab_->setText(std::to_string(shown.topicCount()));
    follow_.reset(shown.isCare() == 1);  // an answer still out is for the record shown before
}

void FansMessageCell::setupCare(int32_t isCare) {
    FollowButton::setFollowing(*followBtn_, isCare == 1);
}

void FansMessageCell::followAction() {
    if (follow_.busy() || !userDic_.isDictionary()) return;
    if (!QAVLoginUtil::getLoginState()) return;
    follow_.toggle();
}

}  // namespace zarv
