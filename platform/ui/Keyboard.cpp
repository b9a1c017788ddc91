#include "ui/Keyboard.h"

#include <chrono>
#include <mutex>

#include "foundation/NotificationCenter.h"
#include "foundation/ProcessState.h"
#include "foundation/RunLoop.h"
#include "ui/Screen.h"
#include "ui/View.h"

namespace ui {

namespace {

std::unique_ptr<Keyboard>& instance() {
    static std::unique_ptr<Keyboard> k;
    return k;
}

fnd::Value rectValue(Rect r) {
    return fnd::Value::dict({{"x", r.x()}, {"y", r.y()}, {"width", r.width()}, {"height", r.height()}});
}

}  // namespace

Keyboard& Keyboard::shared() {
    static std::once_flag hook;
    std::call_once(hook, [] {
        fnd::ProcessState::addResetHook([] {
            instance().reset();
            View::setFirstResponderObserver(nullptr);
        });
    });
    auto& k = instance();
    if (!k) {
        k.reset(new Keyboard());
        View::setFirstResponderObserver([](const std::shared_ptr<View>& v) {
            if (auto& kb = instance()) kb->responderChanged(v);
        });
    }
    return *k;
}

Rect Keyboard::frame() const {
    Rect s = Screen::main().bounds();
    return {0, s.height() - height_, s.width(), height_};
}

void Keyboard::post(const char* name, Rect begin, Rect end) {
    auto info = fnd::Value::dict({{"frameBegin", rectValue(begin)},
                                  {"frameEnd", rectValue(end)},
                                  {"animationDuration", kAnimationDuration},
                                  {"animationCurve", 7}});
    fnd::NotificationCenter::defaultCenter().post(name, {}, info);
}

void Keyboard::responderChanged(const std::shared_ptr<View>& responder) {
    Rect shown = frame();
    Rect hidden = shown.offsetBy(0, height_);
    auto later = [](const char* name, Rect b, Rect e) {
        fnd::afterMain(std::chrono::duration_cast<fnd::Duration>(std::chrono::duration<double>(kAnimationDuration)),
                       [name, b, e] {
                           if (auto& kb = instance()) kb->post(name, b, e);
                       });
    };
    if (responder) {
        // Moving between fields posts will-show again, as the phone does.
        Rect begin = visible_ ? shown : hidden;
        visible_ = true;
        post(kWillShowNotification, begin, shown);
        later(kDidShowNotification, begin, shown);
    } else if (visible_) {
        visible_ = false;
        post(kWillHideNotification, shown, hidden);
        later(kDidHideNotification, shown, hidden);
    }
}

}  // namespace ui
