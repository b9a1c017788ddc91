/*
 * Builds a row for one user and keeps its follow button in step with the server. create lays out
 * the views and wires the hooks once; setupFansMessageCell then supplies the record and
 * environment, which the send hook needs. A tap passes through followAction to follow_, which
 * works through two hooks: one draws the button, the other sends the request.
 */
#include "Widgets/FansMessageCell.h"

#include "Core/AppEnvironment.h"
#include "Core/QAVLoginUtil.h"
#include "Core/User.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/SafeAccess.h"
#include "Widgets/FollowButton.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "ui/Image.h"
#include "ui/Screen.h"

namespace zarv {

FansMessageCell::FansMessageCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<FansMessageCell> FansMessageCell::create() {
    auto cell = makeScreenWideCell<FansMessageCell>(static_cast<double>(fansMessageCellHeight()));
    const double W = cell->bounds().width();
    auto& content = *cell->contentView();
    content.setBackgroundColor(ui::Color::white());
    cell->headImage_ = kitImageView(content, {.frame = {15, 10, 45, 45}, .cornerRadius = 22.5, .clips = true, .id = "user.avatar"});
    // The name ends at W - 100, 20 points short of the follow button at W - 80.
    cell->nickLabel_ = kitLabel(content, {.frame = {70, 12, W - 170, 20}, .size = 15, .color = Palette::dark});
    kitLabel(content, {.frame = {70, 36, 28, 16}, .size = 12, .color = Palette::secondary, .text = "粉丝"});
    cell->attenLab_ = kitLabel(content, {.frame = {98, 36, 50, 16}, .size = 12, .color = Palette::dark});
    kitLabel(content, {.frame = {150, 36, 28, 16}, .size = 12, .color = Palette::secondary, .text = "晒物"});
    cell->topicLab_ = kitLabel(content, {.frame = {178, 36, 50, 16}, .size = 12, .color = Palette::dark});

    cell->followBtn_ = FollowButton::make({W - 80, 18});
    cell->followBtn_->setAccessibilityIdentifier("user.follow");
    cell->followBtn_->addAction(ui::TouchUpInside,
                                fnd::bindWeak(cell.get(), [](FansMessageCell& self, ui::Control&) { self.followAction(); }));
    content.addSubview(cell->followBtn_);
    // The hooks are bound weakly because follow_ is a member of the cell and would otherwise hold
    // its own owner.
    cell->follow_.setHooks(
        {.show = fnd::bindWeak(cell.get(), [](FansMessageCell& self, bool on, OptimisticToggle::Change) { self.setupCare(on ? 1 : 0); }),
         .send = fnd::bindWeak(cell.get(), [](FansMessageCell& self, bool on, NetworkResultBlock done, NetworkResultBlock failed) {
             // Taken out of the cell now and captured by the answer, because a reused cell may
             // hold another user in userDic_ by the time the answer comes.
             const User record = self.userDic_;  // shared with the list
             self.environment_->network()->careTouid(
                 record.uid(), on ? 1 : 0,
                 [record, on, done](int64_t code, const std::string& message, const fnd::Value& data) {
                     record.setCare(on);  // the list's record follows, whatever the cell shows now
                     done(code, message, data);
                 },
                 std::move(failed));
         })});
    cell->lineView_ = kitView(content, {.frame = {15, 64.5, W - 15, 0.5}, .background = Palette::hairline});
    return cell;
}

void FansMessageCell::setupFansMessageCell(const User& shown, std::shared_ptr<AppEnvironment> environment) {
    setSelectionStyle(SelectionStyle::None);
    userDic_ = shown;
    environment_ = std::move(environment);
    // The user's own row offers no follow button. The environment is read here without a check, so
    // it must not be null.
    followBtn_->setHidden(shown.uid() == environment_->selfUid());
    headImage_->setImageWithURL(shown.head(), ui::Image::named("默认图100.png"));
    nickLabel_->setText(shown.nick());
    attenLab_->setText(std::to_string(shown.fansCount()));
    topicLab_->setText(std::to_string(shown.topicCount()));
    follow_.reset(shown.isCare() == 1);  // an answer still out is for the record shown before
}

// Only 1 counts as following; any other value draws the button as not following.
void FansMessageCell::setupCare(int32_t isCare) {
    FollowButton::setFollowing(*followBtn_, isCare == 1);
}

void FansMessageCell::followAction() {
    // Ignores taps while an earlier change is still out, so requests do not overlap, and taps on a
    // cell with no record.
    if (follow_.busy() || !userDic_.exists()) return;
    // Stops before the toggle when the login state is false, so the button does not change and
    // nothing is sent.
    if (!QAVLoginUtil::getLoginState()) return;
    follow_.toggle();
}

}  // namespace zarv
