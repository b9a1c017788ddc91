/*
 * Runs picking and cropping as two pages on a navigation controller: a picker limited to one
 * photo, whose success pushes a cropping page, whose success hands the source and the result to
 * the caller. The handlers carry the flow on after start() has returned, so they hold the
 * controller weakly and stop quietly once it is gone.
 */
#include "Widgets/CoverPickFlow.h"

#include "Widgets/PhotoCutViewController.h"
#include "Widgets/PhotoSelectViewController.h"

namespace zarv {

namespace {

using WeakNav = std::weak_ptr<ui::NavigationController>;

void popIfOnTop(const WeakNav& weakNav, const std::weak_ptr<ui::ViewController>& page) {
    // A page that already left (its own back button pops it before it cancels) stays gone.
    auto nav = weakNav.lock();
    auto shown = page.lock();
    if (nav && shown && nav->topViewController() == shown) nav->popViewController(true);
}

}  // namespace

void CoverPickFlow::start(const std::shared_ptr<ui::NavigationController>& nav, const std::string& title,
                          Cropped cropped) {
    // Without a controller nothing starts, and cropped is not called.
    if (!nav) return;
    const WeakNav weakNav = nav;
    auto picker = std::make_shared<PhotoSelectViewController>();
    picker->setMaxSelectCount(1);
    if (!title.empty()) picker->setTitleString(title);
    std::weak_ptr<ui::ViewController> pickerPage = picker;
    picker->setPhotoSelectViewControllerSuccess(
        [weakNav, cropped](ui::ImagePtr picture) {
            auto nav = weakNav.lock();
            if (!nav) return;
            auto cut = std::make_shared<PhotoCutViewController>();
            cut->setSourceImage(picture);
            // The page stores the handler that pops it, so a strong pointer in there would make
            // the page keep itself alive.
            std::weak_ptr<ui::ViewController> cutPage = cut;
            cut->setPhotoCutViewControllerSuccess(
                [cropped](ui::ImagePtr source, ui::ImagePtr result) {
                    if (cropped) cropped(source, result);
                },
                [weakNav, cutPage] { popIfOnTop(weakNav, cutPage); });
            nav->pushViewController(cut, true);
        },
        [weakNav, pickerPage] { popIfOnTop(weakNav, pickerPage); });
    nav->pushViewController(picker, true);
}

}  // namespace zarv
