/*
 * Creates and shows an alert in one call, turning the optional second title into the button list
 * the alert takes.
 */
#include "Category/AlertViewShow.h"

#include <vector>

namespace zarv {

std::shared_ptr<ui::AlertView> showWithTitle(const std::string& title, const std::string& message,
                                             const std::weak_ptr<ui::AlertViewDelegate>& delegate,
                                             const std::string& cancelButtonTitle,
                                             const std::string& otherButtonTitles) {
    std::vector<std::string> others;
    // An empty title leaves the list empty, so no button without a text is added.
    if (!otherButtonTitles.empty()) others.push_back(otherButtonTitles);
    auto alert = ui::AlertView::create(title, message, delegate, cancelButtonTitle, others);
    alert->show();
    return alert;
}

}  // namespace zarv
