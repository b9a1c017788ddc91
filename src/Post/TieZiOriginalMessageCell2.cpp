/*
 * Shows a user with a level badge and a follow button whose state is kept by an OptimisticToggle.
 * create() makes the views and wires the toggle's hooks; each fill stores the user and the
 * environment those hooks use, lays out the name line and resets the toggle. A tap goes through
 * followBtnAction() to the toggle, on to the send hook with the user's id, and the confirmed hook
 * then redraws the button. The badge's picture arrives later and is matched to its fill by a
 * counter.
 */
#include "Post/TieZiOriginalMessageCell2.h"

#include "Core/AppEnvironment.h"
#include "Core/QAVLoginUtil.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/SafeAccess.h"
#include "Category/VOZedor.h"
#include "Category/ViewFrame.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "foundation/BindWeak.h"
#include "foundation/Utf16.h"
#include "ui/Image.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

TieZiOriginalMessageCell2::TieZiOriginalMessageCell2()
    : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<TieZiOriginalMessageCell2> TieZiOriginalMessageCell2::create() {
    auto cell = makeScreenWideCell<TieZiOriginalMessageCell2>(205);
    auto& c = *cell;
    const double W = c.bounds().width();
    auto content = c.contentView();
    c.writer_ = TieZiOriginalMessageRowParts::makeWriter(*content, W, 60, 25, 95);
    c.leveImageView_ = kitImageView(*c.writer_.userView, {.frame = {110, 3, 30, 16}, .id = "user.levelBadge"});
    c.foot_ = TieZiOriginalMessageRowParts::makeFoot(
        *content, W, 137, 204,
        fnd::bindWeak(cell.get(), [](TieZiOriginalMessageCell2& self, ui::Control&) { self.followBtnAction(); }));
    auto& button = *c.foot_.followBtn;
    button.setCornerRadius(1);
    button.setBorderWidth(0.5);
    button.setBackgroundImage(VOZedor::colorToImageWhitColor(ui::Color::white()));
    button.setBackgroundImage(VOZedor::colorToImageWhitColor(Palette::hairline), ui::Highlighted);
    // The toggle is a member of the cell, so its hooks hold the cell weakly; a strong pointer in
    // them would keep the cell alive through itself.
    c.follow_.setHooks(
        {.show = fnd::bindWeak(cell.get(),
                               [](TieZiOriginalMessageCell2& self, bool on, OptimisticToggle::Change why) {
                                   // The change made by a tap is not drawn here; the confirmed
                                   // hook draws it. Other changes, such as the reset of a fill,
                                   // are drawn at once.
                                   if (why != OptimisticToggle::Change::Tap) self.setupCare(on ? 1 : 0);
                               }),
         .send = fnd::bindWeak(cell.get(), [](TieZiOriginalMessageCell2& self, bool on, NetworkResultBlock done,
                                              NetworkResultBlock failed) {
             // 1 asks to follow and 0 to unfollow. The user and the environment are those of the
             // latest fill, and followBtnAction() starts nothing before there is a user.
             self.environment_->network()->careTouid(self.userDic_.uid(), on ? 1 : 0, std::move(done), std::move(failed));
         }),
         .confirmed = fnd::bindWeak(cell.get(), [](TieZiOriginalMessageCell2& self, bool on, const fnd::Value&) {
             self.setupCare(on ? 1 : 0);
         })});
    c.writer_.userView->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(cell.get(), [](TieZiOriginalMessageCell2& self, ui::GestureRecognizer&) { self.userClick(); })));
    return cell;
}

void TieZiOriginalMessageCell2::setupTieZiOriginalMessageCell2(const User& user,
                                                               std::shared_ptr<AppEnvironment> environment) {
    const double W = bounds().width();
    setSelectionStyle(SelectionStyle::None);
    ++fillCount_;
    userDic_ = user;
    environment_ = std::move(environment);
    TieZiOriginalMessageRowParts::fillWriter(writer_, user);
    // The cap leaves room beside a long name: in a row 375 wide a name of 400 is cut to 275.
    if (width(*writer_.name) > W - 100) setWidth(*writer_.name, W - 100);

    const auto levelpic = user.levelPicture();
    // A string longer than 5 UTF-16 units counts as a picture's address. Anything else gives no
    // badge, and its gap and width become 0 so that the name is centred alone.
    const bool badge = levelpic.isString() && fnd::Utf16::length(levelpic.stringValue()) > 5;
    setLeft(*leveImageView_, right(*writer_.name) + (badge ? 10 : 0));
    leveImageView_->setImage(nullptr);
    if (badge) {
        const double G = VOZedor::levelPicHeightWithPicURL(levelpic);
        leveImageView_->setHidden(false);
        // The callback carries the number of the fill that started it. If fill 4 asks for a
        // picture and the row is filled again, fillCount_ is 5 when the picture comes and it is
        // dropped.
        const uint64_t fill = fillCount_;
        leveImageView_->setImageWithURL(
            levelpic.stringValue(), nullptr,
            fnd::bindWeak(this, [G, fill](TieZiOriginalMessageCell2& self, ui::ImagePtr image, const std::string&,
                                          const std::string&) {
                if (self.fillCount_ == fill) self.levelLoaded(image, G);
            }));
    } else {
        // A load begun for an earlier user is stopped as well, since this fill starts none to
        // replace it.
        leveImageView_->cancelImageLoad();
        setWidth(*leveImageView_, 0);
    }
    setCenterY(*leveImageView_, centerY(*writer_.name));
    setWidth(*writer_.userView, right(*leveImageView_));
    setCenterX(*writer_.userView, W / 2);
    setTop(*foot_.followBtn, bottom(*writer_.userView) + 20);
    setTop(*foot_.footLine, bottom(*foot_.followBtn) + 50);
    follow_.reset(user.isCare() != 0);  // an answer still out is for the user shown before
}

// Takes the loaded badge picture. A missing or empty one hides the badge and returns before its
// size is used; otherwise the height is G and the width keeps the picture's proportions, so 60 ×
// 30 with a G of 16 becomes 32 × 16. The name line is then widened to the badge's new right edge.
void TieZiOriginalMessageCell2::levelLoaded(const ui::ImagePtr& image, double G) {
    leveImageView_->setBackgroundColor(ui::Color::white());
    if (!image || image->empty()) {
        leveImageView_->setHidden(true);
        return;
    }
    const auto s = image->size();
    setHeight(*leveImageView_, G);
    setWidth(*leveImageView_, s.width / s.height * G);
    setWidth(*writer_.userView, right(*leveImageView_));
    // Centred after the height is set, because the centre depends on it; a badge higher than 15
    // sits one point up.
    setCenterY(*leveImageView_, centerY(*writer_.name) - (G > 15 ? 1 : 0));
    leveImageView_->setHidden(false);
}

void TieZiOriginalMessageCell2::setupCare(int32_t state) {
    auto& button = *foot_.followBtn;
    TieZiOriginalMessageRowParts::setupFollowTitle(button, state);
    // Pressed and normal titles share one colour, so a press shows through the highlighted
    // background set in create().
    const ui::Color color = state != 0 ? Palette::secondary : Palette::ink;
    button.setBorderColor(color);
    button.setTitleColor(color);
    button.setTitleColor(color, ui::Highlighted);
}

void TieZiOriginalMessageCell2::followBtnAction() {
    if (!userDic_.exists() || follow_.busy()) return;
    // Asked last, so a tap that could do nothing anyway does not reach the login check.
    if (!QAVLoginUtil::getLoginState()) return;
    follow_.toggle();
}

void TieZiOriginalMessageCell2::userClick() {
    if (userAction_ && userDic_.exists()) userAction_(userDic_);
}

}  // namespace zarv
