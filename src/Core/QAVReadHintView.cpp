/*
 * Draws a small badge from a coloured background and a number label, whose size, corners and
 * visibility follow the stored count and the dot setting. setNumberInt and setIsCanPoint both
 * store their value and then call updateBackgroundView, which hides the badge, shapes the dot or
 * leaves the pill to showPill. The current frame size tells whether a shape change is needed, so a
 * repeated update does not animate again. Apart from this, setIsShine runs a timer whose ticks
 * shineTimeDown counts down to a pulse of the whole view.
 */
#include "Core/QAVReadHintView.h"

#include <cstdio>

#include "Category/ColorHex.h"
#include "foundation/BindWeak.h"
#include "foundation/RunLoop.h"
#include "ui/Animation.h"

namespace zarv {

namespace {
const ui::Color kBadgeRed = rgb(237, 78, 23);
}

// Create badges through here or the two point factories: the constructor makes the subviews but
// does not attach them. The label is added last so that it lies above the background.
std::shared_ptr<QAVReadHintView> QAVReadHintView::initWithFrame(const ui::Rect& frame) {
    auto view = std::make_shared<QAVReadHintView>(frame);
    view->addSubview(view->backgroundView_);
    view->addSubview(view->numberLab_);
    return view;
}

std::shared_ptr<QAVReadHintView> QAVReadHintView::readHintViewWithCenterPoint(ui::Point p) {
    // The point (50, 20) gives a frame with its origin at (40, 13).
    return initWithFrame({p.x - 10, p.y - 7, 10, 10});
}

std::shared_ptr<QAVReadHintView> QAVReadHintView::readHintViewWithTopLeftPoint(ui::Point p) {
    return initWithFrame({p.x, p.y + 3, 10, 10});
}

// Both subviews start hidden, so a new badge shows nothing until a count or the dot setting asks
// for it.
QAVReadHintView::QAVReadHintView(const ui::Rect& frame) : ui::View(frame) {
    backgroundView_ = std::make_shared<ui::View>(bounds());
    backgroundView_->setBackgroundColor(kBadgeRed);
    backgroundView_->setClipsToBounds(true);
    backgroundView_->setCornerRadius(5);
    backgroundView_->setHidden(true);
    numberLab_ = std::make_shared<ui::Label>(ui::Rect{0, 1.5, frame.width(), 10});
    numberLab_->setFont(ui::Font::boldSystemFont(10));
    numberLab_->setTextColor(ui::Color::white());
    numberLab_->setTextAlignment(ui::TextAlignment::Center);
    numberLab_->setHidden(true);
}

QAVReadHintView::~QAVReadHintView() = default;

void QAVReadHintView::setNumberInt(int64_t count) {
    numberInt_ = count;
    char text[32];
    // The stored count is capped too: after 250 the text is "99+" and numberInt() returns 99. A
    // count of exactly 99 shows "99".
    if (count >= 100) {
        numberInt_ = 99;
        std::snprintf(text, sizeof text, "%lu+", 99ul);
    } else {
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(count));
    }
    numberLab_->setText(text);
    updateBackgroundView();
}

void QAVReadHintView::setIsCanPoint(bool canPoint) {
    isCanPoint_ = canPoint;
    updateBackgroundView();
}

// Counts of 0 and below show no number, so a negative text set by setNumberInt stays hidden.
void QAVReadHintView::updateBackgroundView() {
    auto bg = backgroundView_;
    auto label = numberLab_;
    if (numberInt_ <= 0) {
        label->setHidden(true);
        if (isCanPoint_) {
            if (bg->frame().size == ui::Size{8, 8}) {
                bg->setHidden(false);
                bg->setCornerRadius(4);
            } else {
                ui::Animation::animateWithDuration(
                    0.2,
                    [bg] {
                        // The corner radius follows in the completion, when the size is 8 and a
                        // radius of 4 makes a circle.
                        bg->setFrame({0, 0, 8, 8});
                        bg->setHidden(false);
                    },
                    [bg](bool) { bg->setCornerRadius(4); });
            }
        } else if (!bg->isHidden()) {
            ui::Animation::animateWithDuration(0.2, [bg] { bg->setHidden(true); });
        }
        return;
    }
    // 17 points fit one digit; two digits and "99+" get 21.
    showPill(numberInt_ <= 9 ? 17 : 21);
}

void QAVReadHintView::showPill(double width) {
    auto bg = backgroundView_;
    auto label = numberLab_;
    // Hiding leaves the frame as it was. Going from 5 to 0 and then to 3 therefore finds 17 by 13
    // still set and shows the pill at once.
    if (bg->frame().size == ui::Size{width, 13}) {
        bg->setHidden(false);
        bg->setCornerRadius(6.5);
        label->setHidden(false);
        return;
    }
    ui::Animation::animateWithDuration(
        0.2,
        [bg, label, width] {
            label->setFrame({0, 1.5, width, 10});
            bg->setFrame({0, 0, width, 13});
            label->setHidden(false);
            bg->setHidden(false);
            // Coming from the dot, the radius grows to 6 along with the frame; the completion sets
            // 6.5, half the height of 13.
            if (bg->cornerRadius() == 4) bg->setCornerRadius(6);
        },
        [bg](bool) { bg->setCornerRadius(6.5); });
}

void QAVReadHintView::setIsShine(bool shine) {
    isShine_ = shine;
    if (shine) {
        // Calling this again while shining restarts the countdown without adding a second timer.
        shineNumber_ = 3;
        // The badge owns its timer, which holds the badge weakly: a badge that went away stops ticking.
        if (!isShineTimerRunning())
            shineTimer_ = fnd::RunLoop::main().scheduleTimer(
                std::chrono::seconds(1), true,
                fnd::bindWeak(this, [](QAVReadHintView& self, fnd::Timer&) { self.shineTimeDown(); }));
    } else {
        shineTimer_.stop();
    }
}

void QAVReadHintView::shineTimeDown() {
    // The value is tested before it is decremented: ticks at 3, 2 and 1 return, and the fourth, at
    // 0, pulses. It is then -1, so it has to be set back to 3.
    if (shineNumber_-- > 0) return;
    shineNumber_ = 3;
    auto moveBy = [](ui::View& v, double d) {
        ui::Point c = v.center();
        v.setCenter({c.x + d, c.y + d});
    };
    ui::Animation::animateWithDuration(
        0.1,
        fnd::bindWeak(this, [moveBy](QAVReadHintView& self) {
            self.setTransform(ui::AffineTransform::scale(1.4, 1.4));
            // The shift of -1.5 is undone by the +1.5 in settle; if the two did not cancel out,
            // the badge would drift with each pulse.
            moveBy(self, -1.5);
        }),
        fnd::bindWeak(this, [moveBy](QAVReadHintView& self, bool) {
            // Bound weakly again, because the badge may go away during the second animation.
            auto settle = fnd::bindWeak(&self, [moveBy](QAVReadHintView& view) {
                view.setTransform(ui::AffineTransform::identity());
                moveBy(view, 1.5);
            });
            ui::Animation::animateWithDuration(0.6, 0, 0.3, 0.8, 0, settle);
        }));
}

}  // namespace zarv
