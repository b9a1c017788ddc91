/*
 * Makes a round picture button that pushes a user's page when tapped. Both factories run
 * setUpCircle, which gives the shape and binds the tap to goToUserHome. The user id, the
 * environment and the navigation controller are read at the tap, so they may be set after the
 * button is built.
 */
#include "Widgets/QAVHeadButton.h"

#include "Category/SafeAccess.h"
#include "Core/AppEnvironment.h"
#include "Core/ProfileRoutes.h"
#include "Core/ShellRoutes.h"
#include "foundation/BindWeak.h"
#include "foundation/Log.h"
#include "ui/Application.h"
#include "ui/ImageView.h"

namespace zarv {

std::shared_ptr<QAVHeadButton> QAVHeadButton::initQAVWithFrame(const ui::Rect& frame,
                                                               const std::shared_ptr<ui::NavigationController>& nav) {
    auto button = std::make_shared<QAVHeadButton>(frame);
    button->setUpCircle();
    button->willPushNav_ = nav;
    return button;
}

std::shared_ptr<QAVHeadButton> QAVHeadButton::awakeFromNib(const ui::Rect& frame) {
    auto button = std::make_shared<QAVHeadButton>(frame);
    button->setUpCircle();
    return button;
}

void QAVHeadButton::setUpCircle() {
    setClipsToBounds(true);
    // Taken once from the height at set-up: a 40 pt button gets a radius of 20, and a later frame
    // change does not update it.
    setCornerRadius(bounds().height() / 2);
    setUserInteractionEnabled(true);
    setBackgroundColor(ui::Color::clear());
    imageView()->setContentMode(ui::ContentMode::ScaleAspectFill);
    addAction(ui::TouchUpInside, fnd::bindWeak(this, [](QAVHeadButton& self, ui::Control&) { self.goToUserHome(); }));
}

void QAVHeadButton::setImageWithURL(const fnd::Value& urlOrRecord, uint32_t state, ui::ImagePtr placeholder) {
    std::string url;
    if (urlOrRecord.isDictionary()) {
        // Presence decides, not content: a record whose url is there but empty does not fall back
        // to head.
        if (!safeObjectForKey(urlOrRecord, "url").isNil()) url = stringValueForKey(urlOrRecord, "url");
        else if (!safeObjectForKey(urlOrRecord, "head").isNil()) url = stringValueForKey(urlOrRecord, "head");
    } else {
        url = urlOrRecord.stringValue();
    }
    if (url.empty()) {
        setImage(std::move(placeholder), state);
        return;
    }
    ui::Button::setImageWithURL(url, state, std::move(placeholder));
}

void QAVHeadButton::goToUserHome() {
    if (!environment_) return;
    std::shared_ptr<ui::NavigationController> nav = willPushNav();
    // With its own navigation controller any id but 0 goes on, even a negative one; without it the
    // id must be positive.
    if (!(nav && uid_ != 0)) {
        if (uid_ <= 0) return;
        nav = environment_->shellRoutes().appNavigation();
        if (!nav) return;
    } else {
        fnd::Log::info("跳转 主页 " + std::to_string(uid_));
    }
    if (auto page = environment_->profileRoutes().userPage(uid_)) nav->pushViewController(page, true);
}

}  // namespace zarv
