#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/View.h"

namespace ui {

class Button;
class Label;

// The panel that alerts and action sheets show: a title, a message and a column (or, for two
// alert buttons, a row) of buttons, centred (alert) or at the bottom (sheet) of a dimmed view
// that fills its host. A sheet's last button, when bold (its cancel button), stands apart in a
// panel of its own under the others. Taps on a button report its index.
class AlertBox : public View {
public:
    enum class Placement { Center, Bottom };
    struct ButtonSpec {
        std::string title;
        bool bold = false;  // the cancel button
        bool destructive = false;
    };

    explicit AlertBox(Rect frame = {});

    // Builds the subviews; onTap hears the index of the tapped button.
    void build(const std::string& title, const std::string& message, const std::vector<ButtonSpec>& buttons,
               Placement placement, std::function<void(int64_t)> onTap, const std::vector<std::shared_ptr<View>>& extra = {});
    const std::vector<std::shared_ptr<Button>>& buttons() const { return buttons_; }
    std::shared_ptr<View> panel() const { return panel_; }
    // The sheet's cancel panel; nullptr when no button stands apart.
    std::shared_ptr<View> cancelPanel() const { return cancelPanel_; }

private:
    std::shared_ptr<View> panel_;
    std::shared_ptr<View> cancelPanel_;
    std::vector<std::shared_ptr<Button>> buttons_;
};

}  // namespace ui
