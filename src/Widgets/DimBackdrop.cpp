/*
 * Gives popups a common backdrop, entrance, exit and column of buttons. addDimBackdrop leaves its
 * view at alpha 0 for popInOverBackdrop to raise, and a panel that should fade in must be made
 * transparent by its owner beforehand. No state is kept between calls: callbacks live in the
 * handlers and animations they are given to.
 */
#include "Widgets/DimBackdrop.h"

#include "Category/ViewAddition.h"
#include "Category/ViewFrame.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "ui/Animation.h"
#include "ui/Button.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/View.h"

namespace zarv {

std::shared_ptr<ui::View> addDimBackdrop(ui::View& parent, ui::Rect frame, std::function<void()> dismiss) {
    auto backdrop = kitView(parent, {.frame = frame, .background = ui::Color::black()});
    backdrop->setAlpha(0);
    backdrop->setUserInteractionEnabled(true);
    // The backdrop owns the recogniser and with it `dismiss`, so a strong reference to the popup
    // in there would keep both alive in a cycle.
    backdrop->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([dismiss = std::move(dismiss)](ui::GestureRecognizer&) {
        if (dismiss) dismiss();
    }));
    return backdrop;
}

void popInOverBackdrop(ui::View& backdrop, ui::View& panel, double fromScale) {
    // The animation blocks run at once, so they may hold the views by reference.
    ui::Animation::animateWithDuration(0.3, [&backdrop, &panel] {
        backdrop.setAlpha(0.66);
        panel.setAlpha(1);
    });
    // Set outside an animation block, so the small size applies at once and the spring below has a
    // start to grow from.
    panel.setTransform(ui::AffineTransform::scale(fromScale, fromScale));
    ui::Animation::animateWithDuration(0.3, 0.1, 0.6, 0.6, ui::AnimationOptionNone,
                                       [&panel] { panel.setTransform(ui::AffineTransform::identity()); });
}

void fadeOutOverBackdrop(ui::View& popup, ui::View& backdrop, ui::View& panel, std::function<void()> alongside,
                         std::function<void()> dismissed) {
    // The first block may capture the parameters by reference because it runs before this function
    // returns. The completion runs later, so it owns `dismissed`, which is called while the popup
    // still has its views.
    ui::Animation::animateWithDuration(
        0.3,
        [&backdrop, &panel, &alongside] {
            if (alongside) alongside();
            backdrop.setAlpha(0);
            panel.setAlpha(0);
        },
        fnd::bindWeak(&popup, [dismissed = std::move(dismissed)](ui::View& self, bool) {
            if (dismissed) dismissed();
            removeAllSubviews(self);
            self.removeFromSuperview();
        }));
}

std::vector<std::shared_ptr<ui::Button>> addPopupChoices(
    ui::View& panel, const std::vector<std::string>& titles,
    const std::function<std::shared_ptr<ui::Button>(ui::Rect frame, const std::string& title)>& make,
    std::function<void(ui::Button&)> chosen) {
    std::vector<std::shared_ptr<ui::Button>> buttons;
    double y = 54;
    for (size_t i = 0; i < titles.size(); ++i) {
        auto button = make({(panel.bounds().width() - 165) / 2, y, 165, 35}, titles[i]);
        button->setTag(static_cast<int64_t>(i));
        button->addAction(ui::TouchUpInside, [chosen](ui::Control& sender) {
            if (auto* b = dynamic_cast<ui::Button*>(&sender); b && chosen) chosen(*b);
        });
        panel.addSubview(button);
        buttons.push_back(button);
        y += 45;
    }
    // After the loop y is 45 past the last button's top, so the panel ends 15 points below that
    // button. Two titles sit at 54 and 99 and give a height of 149; no titles give 59.
    setHeight(panel, y + 5);
    return buttons;
}

}  // namespace zarv
