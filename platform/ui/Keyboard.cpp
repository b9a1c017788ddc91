/*
 * Turns first-responder changes into a shown or hidden KeyboardView and the matching
 * notifications. The first call to shared creates the keyboard and installs the observer on View,
 * so focus changes before that call go unnoticed. Each change updates visible_, moves the overlay,
 * posts the will-notification at once and queues the did-notification on the main loop. A process
 * reset destroys the instance, and the next call to shared builds and hooks up a new one.
 */
#include "ui/Keyboard.h"

#include <chrono>
#include <mutex>

#include "foundation/NotificationCenter.h"
#include "foundation/ProcessState.h"
#include "foundation/RunLoop.h"
#include "ui/Application.h"
#include "ui/KeyboardView.h"
#include "ui/Screen.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/View.h"
#include "ui/Window.h"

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
    // The reset hook is added once per process, while the observer is installed again with each
    // new instance.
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
            // Looks at instance() rather than shared(), so a focus change can't create a keyboard.
            if (auto& kb = instance()) kb->responderChanged(v);
        });
    }
    return *k;
}

Keyboard::~Keyboard() { hideView(); }

std::shared_ptr<KeyboardView> Keyboard::view() const { return visible_ ? view_ : nullptr; }

void Keyboard::showView(const std::shared_ptr<View>& responder) {
    auto window = responder->window();
    // A responder that is in no window gets the keyboard over the key window. With neither, no
    // area is shown, but responderChanged still posts its notifications.
    if (!window) window = Application::shared().keyWindow();
    if (!window) return;
    if (!view_) view_ = std::make_shared<KeyboardView>();
    KeyboardType type = KeyboardType::Default;
    ReturnKeyType returnKey = ReturnKeyType::Default;
    if (auto field = std::dynamic_pointer_cast<TextField>(responder)) {
        type = field->keyboardType();
        returnKey = field->returnKeyType();
    } else if (auto text = std::dynamic_pointer_cast<TextView>(responder)) {
        type = text->keyboardType();
        returnKey = text->returnKeyType();
    }
    view_->setKeyboardType(type);
    view_->setReturnKeyType(returnKey);
    // frame() is in screen coordinates, while the overlay is placed in its window's.
    view_->setFrame(window->convertRectFrom(frame(), nullptr));
    // When focus moves to another window, the old one must drop its overlay first. Within the same
    // window the view stays in place.
    if (view_->superview() != window) hideView();
    // Above whatever came on screen since it last showed.
    window->addOverlay(view_);
}

// Keeps view_ for the next showing. The superview is read first, since removal clears it.
void Keyboard::hideView() {
    if (!view_) return;
    if (auto window = std::dynamic_pointer_cast<Window>(view_->superview())) window->removeOverlay(view_);
    view_->removeFromSuperview();
}

Rect Keyboard::frame() const {
    // On a screen 667 high, the default height of 252 puts the top at 415.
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
                           // The lambda holds no pointer to the keyboard and looks it up when it
                           // runs, so a reset during the 0.25 s drops the notification unless a
                           // new instance exists by then.
                           if (auto& kb = instance()) kb->post(name, b, e);
                       });
    };
    if (responder) {
        // Moving between fields posts will-show again, as the phone does.
        Rect begin = visible_ ? shown : hidden;
        // Set after begin is chosen from the old state and before posting, so an observer of
        // will-show already sees isVisible as true.
        visible_ = true;
        showView(responder);
        post(kWillShowNotification, begin, shown);
        later(kDidShowNotification, begin, shown);
    } else if (visible_) {
        visible_ = false;
        hideView();
        post(kWillHideNotification, shown, hidden);
        later(kDidHideNotification, shown, hidden);
    }
}

}  // namespace ui
