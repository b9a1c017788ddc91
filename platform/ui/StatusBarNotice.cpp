/*
 * Shows a coloured line of text across the top of the screen and keeps it as the single current
 * notice. show() dismisses the previous notice, builds the new one, adds it to the key window,
 * records it, tells the observer and then starts the timer. Timer, caller and replacement all end
 * in dismiss(), which undoes these steps.
 */
#include "ui/StatusBarNotice.h"

#include <chrono>
#include <mutex>

#include "foundation/BindWeak.h"
#include "foundation/ProcessState.h"
#include "ui/Application.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace ui {

namespace {

// The static reference owns the current notice even when no window holds it. The reset hook is
// registered once, on first use, and clears it when the process state is reset.
std::shared_ptr<StatusBarNotice>& currentNotice() {
    static std::shared_ptr<StatusBarNotice> notice;
    static std::once_flag hook;
    std::call_once(hook, [] { fnd::ProcessState::addResetHook([] { notice.reset(); }); });
    return notice;
}

std::function<void(const std::shared_ptr<StatusBarNotice>&)>& showObserver() {
    static std::function<void(const std::shared_ptr<StatusBarNotice>&)> observer;
    static std::once_flag hook;
    std::call_once(hook, [] { fnd::ProcessState::addResetHook([] { observer = nullptr; }); });
    return observer;
}

Color colorFor(StatusBarNotice::Style s) {
    switch (s) {
    case StatusBarNotice::Style::Success: return Color::hex(0x4cd964);
    case StatusBarNotice::Style::Error: return Color::hex(0xff3b30);
    case StatusBarNotice::Style::Warning: return Color::hex(0xffcc00);
    case StatusBarNotice::Style::Default: break;
    }
    return Color::white();
}

}  // namespace

StatusBarNotice::StatusBarNotice() = default;

StatusBarNotice::~StatusBarNotice() {
    // A notice can be released without dismiss(), for example by the reset hook, so its timer is
    // stopped here too.
    if (timer_) timer_->invalidate();
}

std::shared_ptr<StatusBarNotice> StatusBarNotice::current() { return currentNotice(); }

void StatusBarNotice::setShowObserver(std::function<void(const std::shared_ptr<StatusBarNotice>&)> observer) {
    showObserver() = std::move(observer);
}

void StatusBarNotice::dismissCurrent() {
    if (auto n = currentNotice()) n->dismiss();
}

std::shared_ptr<StatusBarNotice> StatusBarNotice::show(const std::string& text, Style style, double seconds) {
    dismissCurrent();
    auto n = std::make_shared<StatusBarNotice>();
    n->text_ = text;
    n->style_ = style;
    Rect s = Screen::main().bounds();
    n->setFrame({0, 0, s.width(), Screen::kStatusBarHeight});
    n->setBackgroundColor(colorFor(style));
    n->label_ = std::make_shared<Label>(n->bounds());
    n->label_->setText(text);
    n->label_->setFont(Font::systemFont(12));
    n->label_->setTextAlignment(TextAlignment::Center);
    n->label_->setTextColor(style == Style::Default ? Color::black() : Color::white());
    n->addSubview(n->label_);
    // Without a key window the notice is not put on screen, yet it still becomes current and the
    // observer still hears of it.
    if (auto w = Application::shared().keyWindow()) w->addOverlay(n);
    // Recorded before the observer runs, so current() already returns this notice inside the
    // callback.
    currentNotice() = n;
    if (auto& observer = showObserver()) observer(n);
    if (seconds <= 0) return n;
    // Bound weakly, so a pending timer does not keep the notice alive.
    n->timer_ = fnd::afterMain(std::chrono::duration_cast<fnd::Duration>(std::chrono::duration<double>(seconds)),
                               fnd::bindWeak(n.get(), [](StatusBarNotice& notice) { notice.dismiss(); }));
    return n;
}

void StatusBarNotice::setProgress(double fraction) {
    // The fraction is stored as given; only the drawn width is limited to 1. At 320 points wide,
    // 0.25 draws 80 points, and 1.5 fills the width while progress() still returns 1.5.
    progress_ = fraction;
    if (fraction < 0) {
        // The bar is hidden rather than removed, and a later fraction shows it again.
        if (bar_) bar_->setHidden(true);
        return;
    }
    if (!bar_) {
        bar_ = std::make_shared<View>();
        bar_->setBackgroundColor(Color::white());
        addSubview(bar_);
    }
    const double done = fraction > 1 ? 1 : fraction;
    bar_->setHidden(false);
    bar_->setFrame({0, bounds().height() - 2, bounds().width() * done, 2});
}

void StatusBarNotice::dismiss() {
    // Removing the overlay and clearing the current notice can release the last owners, so this
    // reference keeps the object alive to the end.
    auto self = std::static_pointer_cast<StatusBarNotice>(shared_from_this());
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
    if (auto w = window()) w->removeOverlay(self);
    removeFromSuperview();
    // Dismissing an older notice must not clear a newer one that has taken its place.
    if (currentNotice() == self) currentNotice().reset();
}

}  // namespace ui
