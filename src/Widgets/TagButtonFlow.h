#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace ui {
class Button;
class Control;
class View;
}  // namespace ui

namespace zarv {

// The tags a search page proposes, as round buttons in rows that wrap: a grey border and title,
// white with a grey press, each as wide as its name and 30 more (70 at least), 27 high. Rows
// start 20 from the left and wrap before 20 from the right; buttons stand 15 apart, rows 47.
class TagButtonFlow {
public:
    static constexpr double kTagHeight = 27;
    static constexpr double kRowStep = 47;

    // One tag's button, its name measured against `width` (the holder's); a tap calls `tapped`
    // with the button (bind it weakly to its page).
    static std::shared_ptr<ui::Button> button(const std::string& name, double width,
                                              std::function<void(ui::Control&)> tapped);
    // Empties holder and lays the buttons `make` gives for indexes 0 … count - 1 into it, each
    // tagged with its index. Answers the height the rows take (one row for none).
    static double fill(ui::View& holder, size_t count,
                       const std::function<std::shared_ptr<ui::Button>(size_t index)>& make);
};

}  // namespace zarv
