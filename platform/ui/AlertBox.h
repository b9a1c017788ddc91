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
// that fills its host. Taps on a button report its index.
class AlertBox : public View {
public:
    enum class Placement { Center, Bottom };
    struct ButtonSpec {
        std::string title;
        bool bold = false;
        bool destructive = false;
    };

    explicit AlertBox(Rect frame = {});

    // Builds the subviews; onTap hears the index of the tapped button.
    void build(const std::string& title, const std::string& message, const std::vector<ButtonSpec>& buttons,
               Placement placement, std::function<void(int64_t)> onTap, const std::vector<std::shared_ptr<View>>& extra = {});
    const std::vector<std::shared_ptr<Button>>& buttons() const { return buttons_; }
    std::shared_ptr<View> panel() const { return panel_; }

private:
    std::shared_ptr<View> panel_;
    std::vector<std::shared_ptr<Button>> buttons_;
};

}  // namespace ui
