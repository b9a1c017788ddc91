#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Widgets/ViewOptions.h"
#include "ui/Button.h"
#include "ui/View.h"

namespace zarv {

// A panel that drops down under the navigation bar over a dimmed backdrop, as wide as the screen
// and as high. A row calls the click block with its tag, title and button, then the panel closes;
// a tap on the backdrop only closes it. Closing fades the backdrop and the panel out, calls the
// dismiss block and takes the drop-down off the screen. Subclasses build the rows and say how the
// panel opens and folds.
class DropDownPanel : public ui::View {
public:
    using ClickBlock = std::function<void(int64_t tag, const std::string& title, ui::Button& button)>;
    using DismissBlock = std::function<void()>;

    using ui::View::View;

    void btnClick(ui::Button& button);
    void bjViewClick();

protected:
    // The blocks, the backdrop ("dim.backdrop") and the panel ("menu.panel", transparent until it opens),
    // the drop-down hidden until it is shown.
    void setUpPanel(ClickBlock click, DismissBlock dismiss, ViewOptions panel);
    // A row of the panel: a tap runs btnClick.
    void addRow(ui::Button& row);
    // Adds the drop-down to view and fades the backdrop in to `dim` and the panel in.
    void appearIn(ui::View& view, double dim);
    // The panel's folded layout, applied inside the closing animation.
    virtual void fold() = 0;

    std::shared_ptr<ui::View> bjView_, btnView_;

private:
    ClickBlock click_;
    DismissBlock dismiss_;
    bool closing_ = false;
};

}  // namespace zarv
