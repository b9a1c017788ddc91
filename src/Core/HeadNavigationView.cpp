/*
 * Builds a page's top bar and keeps its buttons, title, spinner, unread badge and slide-away cover
 * in step. The factory stores the page weakly and then builds the child views, which the other
 * methods use unchecked. Taps go through one dispatcher to the page's delegate, and the bar falls
 * back to its own behaviour when the page does not answer. Pictures are kept as given and redrawn
 * for the current style, so a style change reapplies them. The badge is fed by a notification, and
 * a reloader held in the environment asks for fresh counts.
 */
#include "Core/HeadNavigationView.h"

#include <cmath>
#include <mutex>

#include "Category/ColorHex.h"
#include "Category/SafeAccess.h"
#include "Category/ScreenSize.h"
#include "Category/StringExtension.h"
#include "Core/AppEnvironment.h"
#include "Core/BarImage.h"
#include "Core/HeadNavigationDelegate.h"
#include "Core/QAVReadHintView.h"
#include "foundation/BindWeak.h"
#include "foundation/Device.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "ui/Animation.h"
#include "ui/NavigationController.h"
#include "ui/TextMeasurer.h"

namespace zarv {

namespace {

// Measures in a box so wide that ordinary button text stays on one line, so the width is that of
// the unwrapped text.
double headNavigationViewTextWidth(const std::string& text, const ui::Font& font) {
    return ui::TextMeasurer::boundingSize(text, font, {1e6, 1e6}).width;
}

// Installed by the message centre; dropped with the process state, like the centre itself.
struct HeadNavigationUnreadReloader {
    // Empty until one is installed, so callers test it before calling.
    std::function<void()> reload;
};

}  // namespace

// Returns a reference into the environment's store, so the setter below assigns through it and
// setupHintView reads the same function.
std::function<void()>& AppEnvironment::unreadCountReloader() { return store<HeadNavigationUnreadReloader>()->reload; }

double HeadNavigationView::barHeight() {
    std::string version = fnd::Device::systemVersion();
    return isOlderVersionThan(version, "7") ? 45 : 65;
}

void HeadNavigationView::setUnreadCountReloader(std::function<void()> reload) { env().unreadCountReloader() = std::move(reload); }

// Makes a bare view with no children. Use initWithDelegate for a working bar, since the setters
// dereference views that only build creates.
HeadNavigationView::HeadNavigationView() : ui::View(ui::Rect{}) {}

HeadNavigationView::~HeadNavigationView() = default;

std::shared_ptr<HeadNavigationView> HeadNavigationView::initWithDelegate(
    const std::shared_ptr<ui::ViewController>& delegate, const std::string& title, HeadNavigationStyle style) {
    auto bar = std::make_shared<HeadNavigationView>();
    bar->selfDelegate_ = delegate;
    bar->build(title, style);
    return bar;
}

// Lays everything out from the bottom edge, so both bar heights share one set of offsets: with H =
// 65 the back button spans 21 to 65 and the title 29 to 54. The style comes last because
// changeStyle touches the line, both buttons, the title and the cover.
void HeadNavigationView::build(const std::string& title, HeadNavigationStyle style) {
    const double H = barHeight();
    height_ = H;
    setFrame({0, 0, screenWidth(), H});
    const double W = bounds().width();

    lineView_ = std::make_shared<ui::View>(ui::Rect{0, H - 0.5, W, 0.5});
    ui::View::addSubview(lineView_);

    headBtnLeft_ = std::make_shared<ui::Button>(ui::Rect{0, H - 44, 40, 44}, ui::ButtonType::Custom);
    headBtnLeft_->setAccessibilityIdentifier("nav.back");
    leftImage_ = ui::Image::named("导航返回icon");
    headBtnLeft_->setAdjustsImageWhenHighlighted(false);
    headBtnLeft_->titleLabel()->setFont(ui::Font::boldSystemFont(16));
    headBtnLeft_->addAction(ui::TouchUpInside,
                            fnd::bindWeak(this, [](HeadNavigationView& self, ui::Control&) { self.btnLeft(); }));
    ui::View::addSubview(headBtnLeft_);

    // Created hidden and not yet added to the bar. The setupRight methods attach and show it once
    // the page gives it content.
    headBtnRight_ = std::make_shared<ui::Button>(ui::Rect{W - 56, H - 45, 55, 45}, ui::ButtonType::Custom);
    headBtnRight_->setAccessibilityIdentifier("nav.action");
    headBtnRight_->setCornerRadius(2);
    headBtnRight_->setClipsToBounds(true);
    headBtnRight_->titleLabel()->setFont(ui::Font::boldSystemFont(16));
    headBtnRight_->setHidden(true);
    headBtnRight_->addAction(ui::TouchUpInside,
                             fnd::bindWeak(this, [](HeadNavigationView& self, ui::Control&) { self.btnRight(); }));

    titleLab_ = std::make_shared<ui::Label>(ui::Rect{80, H - 36, W - 160, 25});
    titleLab_->setTextAlignment(ui::TextAlignment::Center);
    // The label has to accept touches for the double-tap recogniser added below.
    titleLab_->setUserInteractionEnabled(true);
    headTapGesture_ = std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](HeadNavigationView& self, ui::GestureRecognizer&) { self.btnHead(); }));
    headTapGesture_->setNumberOfTapsRequired(2);
    titleLab_->addGestureRecognizer(headTapGesture_);
    ui::View::addSubview(titleLab_);

    indecateView_ = std::make_shared<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::White);
    placeIndicator();
    indecateView_->stopAnimating();
    ui::View::addSubview(indecateView_);

    // The strip cover is transparent until the bar slides away. It is the last child added here,
    // and addSubview keeps it in front afterwards.
    makeView_ = std::make_shared<ui::View>(ui::Rect{0, H - 20, W, 20});
    makeView_->setAlpha(0);
    ui::View::addSubview(makeView_);

    titleStr_ = title;
    titleLab_->setText(title);
    changeStyle(style);
}

// Puts the spinner directly left of the title's frame, not of its text: a title at x = 80 gives a
// spinner at x = 50.
void HeadNavigationView::placeIndicator() {
    ui::Rect t = titleLab_->frame();
    indecateView_->setFrame({t.x() - 30, t.y(), 30, 25});
}

void HeadNavigationView::addSubview(const std::shared_ptr<ui::View>& view) {
    ui::View::addSubview(view);
    // While build is still running the cover may not exist or not be attached yet, hence both
    // checks.
    if (makeView_ && makeView_->superview().get() == this) bringSubviewToFront(makeView_);
}

void HeadNavigationView::showBackOnly() {
    headBtnLeft_->setHidden(false);
    // Compares by identity, so whatever the page added is hidden along with the right button and
    // the badge. Nothing records what was visible before, so each view must be shown again by its
    // owner.
    for (const auto& child : subviews())
        if (child != lineView_ && child != headBtnLeft_ && child != titleLab_ && child != indecateView_ && child != makeView_)
            child->setHidden(true);
}

void HeadNavigationView::changeStyle(HeadNavigationStyle style) {
    // Must be set before the pictures are shown below, because readableImage picks its colour from
    // myStyle_.
    myStyle_ = style;
    const bool light = style == kHeadNavigationStyleLight;
    const ui::Color background = light ? rgb(246, 246, 246) : ui::Color::black().withAlpha(0.8);
    const ui::Color buttonTitle = light ? rgb(70, 70, 70) : ui::Color::white();
    setBackgroundColor(background);
    titleLab_->setTextColor(light ? rgb(71, 71, 71) : ui::Color::white());
    if (light) lineView_->setBackgroundColor(rgb(153, 153, 153));
    headBtnLeft_->setTitleColor(buttonTitle);
    // Once setupRightEnabled has been called, the right button's colours belong to it and a style
    // change leaves its title colour alone.
    if (!rightEnabled_) headBtnRight_->setTitleColor(buttonTitle);
    makeView_->setBackgroundColor(background);
    if (leftImage_) showImage(*headBtnLeft_, leftImage_);
    if (rightImage_) showImage(*headBtnRight_, rightImage_);
}

ui::ImagePtr HeadNavigationView::readableImage(const ui::ImagePtr& image) const { return readableBarImage(image, myStyle_); }

void HeadNavigationView::showImage(ui::Button& button, const ui::ImagePtr& image) {
    auto shown = readableImage(image);
    button.setImage(shown, ui::Normal);
    button.setImage(shown, ui::Highlighted);
}

void HeadNavigationView::setTitle(const std::string& title) {
    if (title == titleStr_) return;
    titleStr_ = title;
    titleLab_->setFrame({80, height_ - 36, bounds().width() - 160, 25});
    titleLab_->setText(title);
    placeIndicator();
    // A wide left button can reach under the spinner. With the spinner at x = 50, a text button 60
    // wide covers it and the spinner is hidden, while the standard 40-wide back button leaves it
    // visible.
    double left = indecateView_->frame().x();
    bool underBack = !headBtnLeft_->isHidden() && left < headBtnLeft_->frame().maxX();
    if (left <= 0 || underBack) indecateView_->setHidden(true);
}

void HeadNavigationView::setupLeftImage(const ui::ImagePtr& image) {
    headBtnLeft_->setHidden(false);
    leftImage_ = image;
    showImage(*headBtnLeft_, image);
    headBtnLeft_->setTitle("");
    if (!headBtnLeft_->superview()) addSubview(headBtnLeft_);
}

void HeadNavigationView::setupLeftImage(const ui::ImagePtr& image, const ui::Rect& newRect, const std::string& identifier) {
    headBtnLeft_->setFrame(newRect);
    headBtnLeft_->setAccessibilityIdentifier(identifier);
    setupLeftImage(image);
}

void HeadNavigationView::setupLeftStr(const std::string& text) {
    if (text.empty()) return;
    // Forgetting the picture keeps a later changeStyle from drawing it again behind the text.
    leftImage_ = nullptr;
    showImage(*headBtnLeft_, nullptr);
    double w = headNavigationViewTextWidth(text, ui::Font::boldSystemFont(16));
    headBtnLeft_->setFrame({0, height_ - 44, w + 20, 44});
    headBtnLeft_->setTitle(text);
    // Removing and adding again puts the button above the bar's other children, with only the
    // cover in front.
    headBtnLeft_->removeFromSuperview();
    addSubview(headBtnLeft_);
}

void HeadNavigationView::setupRightImage(const ui::ImagePtr& image) {
    if (!image) return;
    headBtnRight_->setHidden(false);
    rightImage_ = image;
    showImage(*headBtnRight_, image);
    headBtnRight_->setTitle("");
    if (!headBtnRight_->superview()) addSubview(headBtnRight_);
}

void HeadNavigationView::setupRightStr(const std::string& text) {
    if (text.empty()) return;
    // Ten points of padding on each side, rounded down to a whole width. Text 32.4 wide gives 52,
    // so on a 320-wide bar the button starts at 320 - 8 - 52 = 260.
    double w = std::floor(headNavigationViewTextWidth(text, ui::Font::boldSystemFont(16)) + 20);
    headBtnRight_->setFrame({bounds().width() - 8 - w, height_ - 44, w, 44});
    headBtnRight_->setTitle(text);
    headBtnRight_->setHidden(false);
    if (!headBtnRight_->superview()) addSubview(headBtnRight_);
}

void HeadNavigationView::setupRightEnabled(bool enabled) {
    // Set for either argument: it marks that this method has taken over the button's colours, not
    // that the button is enabled.
    rightEnabled_ = true;
    ui::Rect f = headBtnRight_->frame();
    headBtnRight_->setFrame({bounds().width() - 8 - f.width(), 27, f.width(), 25});
    headBtnRight_->titleLabel()->setFont(ui::Font::systemFont(enabled ? 14 : 13));
    if (enabled) {
        headBtnRight_->setTitleColor(ui::Color::white());
        headBtnRight_->setBackgroundColor(rgb(23, 23, 23));
    } else {
        headBtnRight_->setTitleColor(rgb(153, 153, 153));
        headBtnRight_->setBackgroundColor(ui::Color::clear());
    }
}

// Only the first of several overlapping shows starts the spinner. After two shows, one hide leaves
// the count at 1 and the spinner running; the second hide stops it.
void HeadNavigationView::showActivityIndicatorView() {
    if (selfActivityReturnCount_ == 0) {
        indecateView_->setHidden(false);
        indecateView_->startAnimating();
    }
    ++selfActivityReturnCount_;
}

void HeadNavigationView::hiddenActivityIndicatorView() {
    // An unmatched hide must not leave the count owing, or the next show would not show.
    if (selfActivityReturnCount_ == 0) return;
    if (--selfActivityReturnCount_ == 0) {
        indecateView_->setHidden(true);
        indecateView_->stopAnimating();
    }
}

void HeadNavigationView::setupHintView() {
    if (hintView_) return;
    hintView_ = QAVReadHintView::readHintViewWithCenterPoint({bounds().width() - 15, 32});
    hintView_->setIsShine(true);
    addSubview(hintView_);
    // Subscribe before asking for the reload, so that a count posted during the reload call still
    // reaches the new badge.
    unreadObserver_ = env().notifications().addObserver(
        kMessagePageUnReadCountChange, fnd::bindWeak(this, &HeadNavigationView::messagePageUnReadCountChange));
    if (auto& reload = env().unreadCountReloader()) reload();
}

void HeadNavigationView::changeHintViewCount(int32_t count) {
    if (hintView_) hintView_->setNumberInt(count);
}

// A notification whose object is not a dictionary leaves the badge's number as it was.
void HeadNavigationView::messagePageUnReadCountChange(const fnd::Notification& notification) {
    if (!notification.object.isDictionary()) return;
    changeHintViewCount(intValueForKey(notification.object, "unReadCount"));
}

void HeadNavigationView::setupHiddenSelfAndAnimateDo(const std::function<void()>& animations) {
    slideBottomTo(65, 20, animations);
}

void HeadNavigationView::setupShowSelfAndAnimateDo(const std::function<void()>& animations) {
    slideBottomTo(20, 65, animations);
}

// The exact match with `from` makes a repeated hide or show a no-op, and then the page's callback
// does not run either. Hiding a 65-high bar moves it to y = -45 and puts the cover at 45 inside
// it, which is 0 to 20 in the superview. Showing returns it to y = 0 and collapses the cover at
// its bottom edge.
void HeadNavigationView::slideBottomTo(double from, double to, const std::function<void()>& animations) {
    if (frame().maxY() != from) return;
    const bool hiding = to < from;
    ui::Animation::animateWithDuration(0.3, 0, ui::AnimationOptionCurveEaseOut,
                                       fnd::bindWeak(this, [animations, to, hiding](HeadNavigationView& self) {
                                           ui::Rect f = self.frame();
                                           self.setFrame({f.x(), to - f.height(), f.width(), f.height()});
                                           self.makeView_->setAlpha(hiding ? 1 : 0);
                                           self.makeView_->setFrame(hiding ? ui::Rect{0, f.height() - 20, f.width(), 20}
                                                                           : ui::Rect{0, f.height(), f.width(), 0});
                                           if (animations) animations();
                                       }));
}

// True means nothing is left for the bar to do: the page answered or is gone. False means the page
// is alive but is no HeadNavigationDelegate or does not override this operation, so the caller
// applies its default.
bool HeadNavigationView::tell(int op) {
    auto page = selfDelegate_.lock();
    if (!page) return true;  // the page went away: nothing to do
    auto d = std::dynamic_pointer_cast<HeadNavigationDelegate>(page);
    return d && d->perform(static_cast<HeadNavigationDelegate::Operation>(op));
}

void HeadNavigationView::btnLeft() {
    if (tell(static_cast<int>(HeadNavigationDelegate::Operation::Left))) return;
    // Locked again because the page is held weakly and tell has already released its own
    // reference.
    if (auto page = selfDelegate_.lock())
        if (auto nav = page->navigationController()) nav->popViewController(true);
}

void HeadNavigationView::btnRight() {
    if (tell(static_cast<int>(HeadNavigationDelegate::Operation::Right))) return;
    if (auto page = selfDelegate_.lock()) fnd::Log::info("btnRight is not implemented by " + page->className());
}

// Reached by a double tap on the title. A page that does not answer it only causes a log line.
void HeadNavigationView::btnHead() {
    if (tell(static_cast<int>(HeadNavigationDelegate::Operation::Head))) return;
    if (auto page = selfDelegate_.lock()) fnd::Log::info("btnHead is not implemented by " + page->className());
}

}  // namespace zarv
