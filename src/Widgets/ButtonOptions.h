#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Widgets/LabelOptions.h"
#include "ui/Color.h"
#include "ui/Geometry.h"

namespace ui {
class Button;
class Image;
}  // namespace ui

namespace zarv {

// Everything a plain button is built with, in one value:
//   kitButton(*bar, {.frame = {15, 0, w, 40}, .title = "下一步", .titleColor = ui::Color::white(),
//                    .background = Palette::alert, .action = fnd::bindWeak(this, &Page::next)});
// A field left out leaves the button's own default (its title font is made only when a size is
// given). The action runs on a tap (touch up inside); bind it weakly to its owner.
struct ButtonOptions {
    ui::Rect frame{};
    std::string title{};
    std::optional<ui::Color> titleColor{};
    std::optional<double> size{};
    FontWeight weight = FontWeight::Regular;
    std::optional<ui::Color> background{};
    std::shared_ptr<ui::Image> image{};
    double cornerRadius = 0;
    bool clips = false;
    double borderWidth = 0;
    std::optional<ui::Color> borderColor{};
    // Shows no highlight when pressed (the app's plain buttons).
    bool plain = false;
    std::function<void()> action{};
    // The accessibility identifier tests and the tour find the button by.
    std::string id{};
};

std::shared_ptr<ui::Button> makeKitButton(const ButtonOptions& options);
// The same button, added to parent.
std::shared_ptr<ui::Button> kitButton(ui::View& parent, const ButtonOptions& options);

}  // namespace zarv
