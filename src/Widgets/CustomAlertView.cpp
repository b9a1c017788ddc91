/*
 * Lays out, shows and dismisses two kinds of popup that share one view class, a menu and a card.
 * The menu is built at alpha 0 and waits for showViewInView to add it to a host and animate it in,
 * while the card is built, sized and shown in one call. Once built, bjView_ tells them apart:
 * willMoveToSuperview lays a backdrop only while it is null. A shown popup may be owned by its
 * superview alone, so code that removes it or runs a callback first takes a strong reference where
 * it still needs the object.
 */
#include "Widgets/CustomAlertView.h"
#include "Widgets/DimBackdrop.h"

#include "Category/ViewFrame.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Window.h"

namespace zarv {

const ui::Color CustomAlertView::kButtonColor = Palette::ink;

CustomAlertView::CustomAlertView(ui::Rect frame) : ui::View(frame) {}

std::shared_ptr<ui::Button> CustomAlertView::darkButton(const ui::Rect& frame, const std::string& title, FontWeight weight) {
    auto button = makeKitButton({.frame = frame, .title = title, .titleColor = ui::Color::white(), .size = 13, .weight = weight,
                                 .background = kButtonColor, .cornerRadius = 2.5, .clips = true});
    return button;
}

// Menu -----------------------------------------------------------------------------------------

std::shared_ptr<CustomAlertView> CustomAlertView::initWithBtnMessage(const std::vector<std::string>& titles,
                                                                     ClickBlock clickBlock, Block dismissBlock) {
    // The frame is given at construction because buildMenu takes the backdrop's size and the
    // panel's centre from bounds().
    auto menu = std::make_shared<CustomAlertView>(ui::Screen::main().bounds());
    menu->customBlock_ = std::move(clickBlock);
    menu->dismissBlock_ = std::move(dismissBlock);
    menu->buildMenu(titles);
    return menu;
}

// Adds the backdrop before the panel, because later subviews lie on top: the other way round the
// backdrop would cover the buttons and take their taps.
void CustomAlertView::buildMenu(const std::vector<std::string>& titles) {
    const ui::Rect screen = bounds();  // the menu covers the screen
    bjView_ = addDimBackdrop(*this, screen, fnd::bindWeak(this, &CustomAlertView::bjViewClick));
    bjView_->setAccessibilityIdentifier("dim.backdrop");

    // The height of 100 is provisional. setBtn ends by fitting the panel to its column, so three
    // titles make it 54 + 3 × 45 + 5 = 194.
    btnView_ = kitView(*this, {.frame = {0, 0, kPanelWidth, 100}, .background = ui::Color::white(), .id = "menu.panel"});
    btnView_->setAlpha(0);
    // Centres the provisional panel, which puts its top 50 points above the middle. On a screen
    // 800 points high the top is at 350, and a panel of three buttons then reaches down to 544.
    btnView_->setCenter({bounds().midX(), bounds().midY()});
    kitImageView(*btnView_, {.frame = {(kPanelWidth - 28) / 2, 15, 28, 24}, .image = ui::Image::named("弹窗三角")});
    setBtn(titles);
}

// The maker may capture plain `this`, because addPopupChoices calls it only before returning. The
// tap handler outlives the call and is held by the menu's own buttons, so it is bound weakly to
// avoid an ownership cycle.
void CustomAlertView::setBtn(const std::vector<std::string>& titles) {
    // The panel grows downwards: its top stays where the first 100-point panel put it.
    auto buttons = addPopupChoices(
        *btnView_, titles,
        [this](ui::Rect frame, const std::string& title) { return darkButton(frame, title, FontWeight::Regular); },
        fnd::bindWeak(this, &CustomAlertView::btnClick));
    menuButtons_.insert(menuButtons_.end(), buttons.begin(), buttons.end());
}

void CustomAlertView::showViewInView(const std::shared_ptr<ui::View>& host) {
    if (!host) return;
    // Adding the menu runs willMoveToSuperview, which returns early because bjView_ is set.
    host->addSubview(shared_from_this());
    setHidden(false);
    popInOverBackdrop(*bjView_, *btnView_, 0.5);
}

void CustomAlertView::btnClick(ui::Button& button) {
    // The tag is the title's index, set by addPopupChoices, so the second button reports 1. A copy
    // is called, so the running function does not depend on the menu's member.
    if (auto click = customBlock_) click(button.tag(), button.currentTitle());
    // A choice leaves by the same way as a backdrop tap, so the dismissal callback follows the
    // click callback. If the click callback has already dismissed the menu, this call finds no
    // superview and does nothing.
    bjViewClick();
}

// Ends the menu for a choice and for a backdrop tap alike. The superview check makes a second call
// harmless, and it also means that a menu never added to a host does not run its dismissal
// callback.
void CustomAlertView::bjViewClick() {
    if (!superview()) return;  // dismissed already
    // The menu leaves at once; the dismissal callback waits for the fade, so it is carried by the
    // animation rather than by the menu.
    ui::Animation::animateWithDuration(
        0.3,
        fnd::bindWeak(this,
                      [](CustomAlertView& self) {
                          self.btnView_->setAlpha(0);
                          self.bjView_->setAlpha(0);
                      }),
        [dismiss = dismissBlock_](bool) {
            if (dismiss) dismiss();
        });
    // Holds the menu until this function returns: the superview's reference may be the last one,
    // and it is dropped while removeFromSuperview is still running on this object.
    auto keep = shared_from_this();
    // Walks a copy of the list, since each removal changes subviews() and would upset a loop over
    // the live one.
    for (auto sub : std::vector<std::shared_ptr<ui::View>>(subviews())) sub->removeFromSuperview();
    removeFromSuperview();
}

// Card -----------------------------------------------------------------------------------------

void CustomAlertView::popViewWithBool(bool isMyPage, bool showFirst, const std::string& firstButtonTitle,
                                      const std::string& secondButtonTitle, const std::string& thirdButtonTitle,
                                      Block firstBlock, Block secondBlock, Block thirdBlock, Block dismissBlock) {
    auto card = std::make_shared<CustomAlertView>();
    card->firstBlock_ = std::move(firstBlock);
    card->secondBlock_ = std::move(secondBlock);
    card->thirdBlock_ = std::move(thirdBlock);
    card->isMyPage_ = isMyPage;
    card->isShowFirst_ = showFirst;
    card->dismissBlock_ = std::move(dismissBlock);
    // The two flags must be set by now: buildCard takes the button positions from them, and
    // resetFrame the height.
    card->buildCard(firstButtonTitle, secondButtonTitle, thirdButtonTitle);
    card->resetFrame();
    // From here the page's view owns the card. If no page is found, the card is released when this
    // function returns.
    card->show();
}

void CustomAlertView::buildCard(const std::string& first, const std::string& second, const std::string& third) {
    setBackgroundColor(ui::Color::white());
    // The left edge is (230 - 25) / 2 = 102.5, which centres the picture.
    headImgView_ = kitImageView(*this, {.frame = {102.5, 15, 25, 25}, .image = ui::Image::named("缓冲1")});
    // Tops of the three buttons by which are shown.
    double firstY = 54, secondY = 100, thirdY = 146;
    // With both flags set the defaults stand, and the third button ends at 146 + 36 = 182 in a
    // card of 200. With one flag the two visible buttons start at 54 and 100 and end at 136 of
    // 155. With neither, the second button stands alone from 74 to 110.
    if (isShowFirst_ && !isMyPage_) {
        secondY = 100;
    } else if (!isShowFirst_ && isMyPage_) {
        secondY = 54;
        thirdY = 100;
    } else if (!isShowFirst_ && !isMyPage_) {
        secondY = 74;
    }
    // The handler is passed as a member pointer so that one builder wires all three buttons. It is
    // bound weakly because the card owns the buttons. The margins of 32 on both sides of 166 fill
    // the 230 points.
    auto make = [&](double y, const std::string& title, void (CustomAlertView::*action)(), const char* id) {
        auto button = darkButton({32, y, 166, 36}, title, FontWeight::Bold);
        button->addAction(ui::TouchUpInside, fnd::bindWeak(this, [action](CustomAlertView& self, ui::Control&) { (self.*action)(); }));
        button->setAccessibilityIdentifier(id);
        addSubview(button);
        return button;
    };
    firstBtn_ = make(firstY, first, &CustomAlertView::firstBtnClicked, "alert.firstButton");
    secondBtn_ = make(secondY, second, &CustomAlertView::secondBtnClicked, "alert.secondButton");
    thirdBtn_ = make(thirdY, third, &CustomAlertView::thirdBtnClicked, "alert.thirdButton");
    // All three buttons are created and the unwanted ones hidden, so the second is the one that
    // shows in every combination.
    firstBtn_->setHidden(!isShowFirst_);
    thirdBtn_->setHidden(!isMyPage_);
}

// Three buttons need 200 points; one or two fit in 155.
double CustomAlertView::cardHeight() const { return isShowFirst_ && isMyPage_ ? 200 : 155; }

// Centres the card on the screen: at 375 × 667 with a height of 155 it starts at (72.5, 256).
// willMoveToSuperview centres it again in the page's view and keeps only the height chosen here.
void CustomAlertView::resetFrame() {
    const ui::Rect screen = ui::Screen::main().bounds();
    const double h = cardHeight();
    setFrame({(screen.width() - kPanelWidth) / 2, (screen.height() - h) / 2, kPanelWidth, h});
}

// Returns null when there is no key window or it has no root controller; both callers then leave
// the page untouched.
std::shared_ptr<ui::ViewController> CustomAlertView::appRootViewController() {
    auto window = ui::Application::shared().keyWindow();
    auto root = window ? window->rootViewController() : nullptr;
    return root ? root->topPresentedViewController() : nullptr;
}

void CustomAlertView::show() {
    if (auto page = appRootViewController()) page->view()->addSubview(shared_from_this());
}

void CustomAlertView::willMoveToSuperview(ui::View* newSuperview) {
    if (!newSuperview) {
        // Leaving: the backdrop goes first.
        if (backImageView_) {
            backImageView_->removeFromSuperview();
            // Dropping the reference makes a later showing build a new backdrop with that page's
            // bounds.
            backImageView_.reset();
        }
        return;
    }
    if (bjView_) return;  // a menu has no card backdrop
    auto page = appRootViewController();
    if (!page) return;
    auto pageView = page->view();
    if (!backImageView_) {
        backImageView_ = makeKitView({.frame = pageView->bounds(), .background = ui::Color::black(), .id = "alert.backdrop"});
        backImageView_->setAlpha(0.66);
        backImageView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
            fnd::bindWeak(this, [](CustomAlertView& self, ui::GestureRecognizer&) { self.handleTapPress(); })));
    }
    // The card is not yet a subview at this point, so the backdrop ends up beneath it.
    pageView->addSubview(backImageView_);
    setTransform(ui::AffineTransform::identity());
    // Relies on resetFrame having run, since a card starts with an empty frame.
    const double h = bounds().height();
    setFrame({(pageView->bounds().width() - kPanelWidth) / 2, (pageView->bounds().height() - h) / 2, kPanelWidth, h});
}

void CustomAlertView::handleTapPress() { dismissAlert(); }

// Removing the card is enough, as willMoveToSuperview is then called with null and takes the
// backdrop out.
void CustomAlertView::dismissAlert() { removeFromSuperview(); }

// Without a callback it returns before dismissing, so the card stays up. Otherwise the callback
// runs first and the card goes afterwards.
void CustomAlertView::cardButtonClicked(const Block& block) {
    if (!block) return;
    auto keep = shared_from_this();
    auto call = block;  // the callback may be what drops the card
    call();
    dismissAlert();
}

void CustomAlertView::firstBtnClicked() { cardButtonClicked(firstBlock_); }
void CustomAlertView::secondBtnClicked() { cardButtonClicked(secondBlock_); }
void CustomAlertView::thirdBtnClicked() { cardButtonClicked(thirdBlock_); }

}  // namespace zarv
