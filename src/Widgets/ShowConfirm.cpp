/*
 * Puts up the alert through showWithTitle, then gives it a click handler that owns `confirmed` and
 * filters by button index.
 */
#include "Widgets/ShowConfirm.h"

#include "Category/AlertViewShow.h"

namespace zarv {

std::shared_ptr<ui::AlertView> showConfirm(const std::string& title, const std::string& message,
                                           const std::string& confirmTitle, std::function<void()> confirmed,
                                           const std::string& cancelTitle) {
    auto alert = showWithTitle(title, message, {}, cancelTitle, confirmTitle);
    alert->setClickedHandler([confirmed = std::move(confirmed)](ui::AlertView&, int64_t index) {
        // An empty `confirmed` is allowed: the tap on the second button then calls nothing.
        if (index == 1 && confirmed) confirmed();
    });
    return alert;
}

}  // namespace zarv
