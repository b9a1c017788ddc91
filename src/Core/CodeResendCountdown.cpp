/*
 * Drives the button from one counter, seconds_, which tick shows and then lowers. A refused
 * request and finish both end the count by setting seconds_ to 0, leaving tick to restore the
 * button and end the timer. attach has to come before start, because show uses button_ unchecked.
 */
#include "Core/CodeResendCountdown.h"

#include <chrono>

#include "Category/VOZedor.h"
#include "Core/AppEnvironment.h"
#include "Core/QAVBaseViewController.h"
#include "Core/QAVNetworkUtil.h"
#include "foundation/BindWeak.h"
#include "foundation/RunLoop.h"

namespace zarv {

CodeResendCountdown::CodeResendCountdown(QAVBaseViewController& page, Options options)
    : page_(page), options_(std::move(options)) {}

void CodeResendCountdown::attach(std::shared_ptr<ui::Button> button) {
    button_ = std::move(button);
    showReady();
}

void CodeResendCountdown::show(const Look& look, const std::string& title, bool enabled) {
    button_->setTitle(title);
    button_->setEnabled(enabled);
    // A look without a background leaves the image of the previous state in place.
    if (look.background) button_->setBackgroundImage(VOZedor::colorToImageWhitColor(*look.background));
    button_->setBorderColor(look.border);
    button_->setTitleColor(look.title);
}

void CodeResendCountdown::showReady() { show(options_.ready, "获取动态密码", true); }

void CodeResendCountdown::start(const std::string& mobile) {
    // The timer lives in timer_, so its action only runs while `this` does.
    timer_ = fnd::RunLoop::main().scheduleTimer(std::chrono::seconds(1), true, [this](fnd::Timer& timer) { tick(timer); });
    // Set before the first tick, since a leftover 0 would end the new timer at once. That tick
    // shows 60 and leaves 59.
    seconds_ = kSeconds;
    tick(*timer_.get());
    // The answers go to the page, weakly; this countdown is a member of it.
    page_.env().network()->getPhoneCodeMobile(
        mobile, 0,
        fnd::bindWeak(&page_, [](QAVBaseViewController& page, int64_t, const std::string&, const fnd::Value&) {
            page.showProgressViewWithText("验证码已发送", kProgressSuccess);
        }),
        // The button comes back at the next tick.
        fnd::bindWeak(&page_, [this](QAVBaseViewController&, int64_t, const std::string&, const fnd::Value&) { seconds_ = 0; }));
}

void CodeResendCountdown::tick(fnd::Timer& timer) {
    if (seconds_ > 0) {
        show(options_.counting, "重发(" + std::to_string(seconds_) + ")", false);
        --seconds_;
        return;
    }
    showReady();
    timer.invalidate();
    // Releases the handle only if it still holds the timer that fired.
    if (timer_.get() == &timer) timer_.stop();
}

void CodeResendCountdown::finish() {
    seconds_ = 0;
    // Without a timer the button is left as it is.
    if (auto* timer = timer_.get()) tick(*timer);
}

}  // namespace zarv
