#pragma once

#include <cstdint>
#include <memory>

#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"

namespace zarv {

class AppEnvironment;

// The round avatar beside chat bubbles: clipped to a circle, aspect-filled, and a tap opens the
// user's page (TadeViewController) on the navigation controller it was given, else, for a
// positive user id, on the app's navigation controller; the page and the app's navigation come
// from the routes of the environment it was given (its row's page's). Without one a tap opens
// nothing.
class QAVHeadButton : public ui::Button {
public:
    // The circular set-up, keeping nav (weakly) for the pushes.
    static std::shared_ptr<QAVHeadButton> initQAVWithFrame(const ui::Rect& frame,
                                                            const std::shared_ptr<ui::NavigationController>& nav);
    // The same set-up for a button built without a navigation controller (as from a nib).
    static std::shared_ptr<QAVHeadButton> awakeFromNib(const ui::Rect& frame);
    using ui::Button::Button;

    // A picture address, or a user record whose `url` (else `head`) is the address; a record
    // with neither loads nothing and keeps the placeholder.
    using ui::Button::setImageWithURL;
    void setImageWithURL(const fnd::Value& urlOrRecord, uint32_t state, ui::ImagePtr placeholder);

    void goToUserHome();

    std::shared_ptr<ui::NavigationController> willPushNav() const { return willPushNav_.lock(); }
    void setWillPushNav(const std::weak_ptr<ui::NavigationController>& nav) { willPushNav_ = nav; }
    void setEnvironment(std::shared_ptr<AppEnvironment> environment) { environment_ = std::move(environment); }
    int64_t UID() const { return uid_; }
    void setUID(int64_t uid) { uid_ = uid; }

private:
    void setUpCircle();

    std::weak_ptr<ui::NavigationController> willPushNav_;
    std::shared_ptr<AppEnvironment> environment_;
    int64_t uid_ = 0;
};

}  // namespace zarv
