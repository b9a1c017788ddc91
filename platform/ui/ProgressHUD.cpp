/*
 * Builds, lays out and takes down a progress overlay on a host view. The setters mostly store
 * values and ask for layout; layoutSubviews() then copies the texts into the labels, measures them
 * and sizes the box around them. Hiding goes through hide() to finishHide(), at once or after the
 * fade. A delayed hide and a running fade share timer_, so at most one of them is pending, and
 * show() cancels either.
 */
#include "ui/ProgressHUD.h"

#include <chrono>

#include "foundation/BindWeak.h"
#include "ui/ActivityIndicator.h"
#include "ui/Label.h"

namespace ui {

namespace {

fnd::Duration progressHUDSeconds(double s) {
    return std::chrono::duration_cast<fnd::Duration>(std::chrono::duration<double>(s));
}

}  // namespace

ProgressHUD::ProgressHUD(Rect frame) : View(frame) {}

ProgressHUD::~ProgressHUD() {
    if (timer_) timer_->invalidate();
}

std::shared_ptr<ProgressHUD> ProgressHUD::showHUDAddedTo(const std::shared_ptr<View>& view, bool animated) {
    if (!view) return nullptr;
    auto hud = std::make_shared<ProgressHUD>(view->bounds());
    view->addSubview(hud);
    hud->show(animated);
    return hud;
}

std::shared_ptr<ProgressHUD> ProgressHUD::HUDForView(const std::shared_ptr<View>& view) {
    if (!view) return nullptr;
    auto& subs = view->subviews();
    // Searches from the last subview back, among direct subviews only. A HUD that is fading out is
    // still a subview but has showing_ false, so it is passed over.
    for (auto it = subs.rbegin(); it != subs.rend(); ++it)
        if (auto hud = std::dynamic_pointer_cast<ProgressHUD>(*it); hud && hud->showing_) return hud;
    return nullptr;
}

bool ProgressHUD::hideHUDForView(const std::shared_ptr<View>& view, bool animated) {
    auto hud = HUDForView(view);
    if (!hud) return false;
    // Overrides a HUD set to stay in its superview: hidden this way, it is removed.
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(animated);
    return true;
}

// Creates the parts on first need; bezel_ doubles as the mark that they exist. Both show() and
// layoutSubviews() call this, since a layout can come before the first show().
void ProgressHUD::ensureParts() {
    if (bezel_) return;
    bezel_ = std::make_shared<View>();
    bezel_->setCornerRadius(5);
    addSubview(bezel_);
    spinner_ = std::make_shared<ActivityIndicator>(style_ == Style::Light ? ActivityIndicatorStyle::Gray
                                                                         : ActivityIndicatorStyle::WhiteLarge);
    spinner_->startAnimating();
    bezel_->addSubview(spinner_);
    label_ = std::make_shared<Label>();
    label_->setFont(Font::boldSystemFont(16));
    label_->setTextAlignment(TextAlignment::Center);
    label_->setNumberOfLines(0);
    bezel_->addSubview(label_);
    details_ = std::make_shared<Label>();
    details_->setFont(Font::boldSystemFont(12));
    details_->setTextAlignment(TextAlignment::Center);
    details_->setNumberOfLines(0);
    bezel_->addSubview(details_);
    // A style set before the parts existed was only stored, so it is applied to them now.
    setStyle(style_);
}

void ProgressHUD::setMode(Mode m) {
    mode_ = m;
    setNeedsLayout();
}

void ProgressHUD::setStyle(Style s) {
    style_ = s;
    if (!bezel_) return;
    // The light bezel is grey enough to stand out from a white page, its text near black.
    Color text = s == Style::Light ? Color::black().withAlpha(0.85) : Color::white();
    bezel_->setBackgroundColor(s == Style::Light ? Color::white(0.86) : Color::black().withAlpha(0.8));
    label_->setTextColor(text);
    details_->setTextColor(text);
}

void ProgressHUD::setLabelText(const std::string& t) {
    labelText_ = t;
    setNeedsLayout();
}

void ProgressHUD::setDetailsLabelText(const std::string& t) {
    detailsText_ = t;
    setNeedsLayout();
}

void ProgressHUD::setCustomView(const std::shared_ptr<View>& v) {
    // Only the old view is detached here; layoutSubviews() puts the new one into the bezel.
    if (customView_) customView_->removeFromSuperview();
    customView_ = v;
    setNeedsLayout();
}

void ProgressHUD::show(bool) {
    ensureParts();
    // A pending fade or delayed hide from earlier would otherwise take down the HUD just shown
    // again.
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
    showing_ = true;
    setAlpha(1);
    setHidden(false);
    layoutSubviews();
}

void ProgressHUD::hide(bool animated) {
    if (!showing_) return;
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
    // Cleared before the fade ends, so HUDForView() stops finding this HUD and a second hide()
    // returns without running the completion again.
    showing_ = false;
    setAlpha(0);
    if (!animated) {
        finishHide();
        return;
    }
    timer_ = fnd::afterMain(progressHUDSeconds(kFadeDuration), fnd::bindWeak(this, [](ProgressHUD& self) {
                                self.timer_.reset();
                                self.finishHide();
                            }));
}

// A new call replaces the pending timer, so the delay counts from the latest call. When it fires,
// timer_ is cleared first and hide() may then start the fade timer in the same field.
void ProgressHUD::hideAfterDelay(bool animated, double delay) {
    if (timer_) timer_->invalidate();
    timer_ = fnd::afterMain(progressHUDSeconds(delay), fnd::bindWeak(this, [animated](ProgressHUD& self) {
                                self.timer_.reset();
                                self.hide(animated);
                            }));
}

void ProgressHUD::finishHide() {
    // Leaving the superview can drop the last other owner; this reference keeps the HUD alive
    // until the completion has run. It needs the HUD to be owned by a shared_ptr.
    auto keep = shared_from_this();
    if (removeOnHide_) {
        removeFromSuperview();
    } else {
        setHidden(true);
    }
    // Moved to a local first, so the block can set a new completion block without destroying
    // itself while it runs.
    if (auto c = std::move(completion_)) c();
}

void ProgressHUD::layoutSubviews() {
    ensureParts();
    // Takes the host's current bounds on each layout, so the cover follows a host that changed
    // size.
    if (auto s = superview()) setFrame(s->bounds());
    Rect b = bounds();
    spinner_->setHidden(mode_ != Mode::Indeterminate);
    if (customView_) {
        customView_->setHidden(mode_ != Mode::CustomView);
        if (customView_->superview() != bezel_) bezel_->addSubview(customView_);
    }
    label_->setText(labelText_);
    details_->setText(detailsText_);
    label_->setHidden(labelText_.empty());
    details_->setHidden(detailsText_.empty());
    // Leaves a margin on both sides of the box and of the text: a 320 wide HUD gives text 240,
    // hence a box of 280.
    const double margin = 20, maxWidth = std::max(0.0, b.width() - 4 * margin);
    Size indicator{};
    if (mode_ == Mode::Indeterminate) indicator = {37, 37};
    if (mode_ == Mode::CustomView && customView_) indicator = customView_->frame().size;
    Size l = labelText_.empty() ? Size{} : label_->sizeThatFits({maxWidth, 1e6});
    Size d = detailsText_.empty() ? Size{} : details_->sizeThatFits({maxWidth, 1e6});
    double w = std::max({indicator.width, l.width, d.width}) + 2 * margin;
    double h = indicator.height + l.height + d.height + 2 * margin;
    // These gaps must match the steps of y below. With the spinner and a 100 × 20 label, h is 37 +
    // 20 + 40 + 4 = 101 and w is 140; the spinner sits at y 20 and the label at 61.
    if (indicator.height > 0 && l.height > 0) h += 4;
    if (d.height > 0) h += 4;
    // Widens a narrow box to its height but never raises a wide one: 77 × 101 becomes 101 × 101,
    // while 140 × 101 stays.
    w = std::max(w, h);  // a square box at least
    Rect box{(b.width() - w) / 2, (b.height() - h) / 2, w, h};
    bezel_->setFrame(box);
    double y = margin;
    if (indicator.height > 0) {
        Rect r{(w - indicator.width) / 2, y, indicator.width, indicator.height};
        if (mode_ == Mode::Indeterminate) spinner_->setFrame(r);
        if (mode_ == Mode::CustomView && customView_) customView_->setFrame(r);
        y += indicator.height + (l.height > 0 ? 4 : 0);
    }
    label_->setFrame({margin, y, w - 2 * margin, l.height});
    y += l.height + (d.height > 0 ? 4 : 0);
    details_->setFrame({margin, y, w - 2 * margin, d.height});
}

}  // namespace ui
