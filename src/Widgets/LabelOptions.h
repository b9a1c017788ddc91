#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ui/Color.h"
#include "ui/Geometry.h"
#include "ui/TextStyle.h"

namespace ui {
class Label;
class View;
}  // namespace ui

namespace zarv {

enum class FontWeight { Regular, Bold };

// Everything a plain label is built with, in one value:
//   kitLabel(*cell, {.frame = {15, 10, w, 20}, .size = 14, .color = Palette::ink, .text = title});
// The defaults are the label's own, so a field left out changes nothing.
struct LabelOptions {
    ui::Rect frame{};
    double size = 17;
    FontWeight weight = FontWeight::Regular;
    ui::Color color = ui::Color::black();
    int lines = 1;
    ui::TextAlignment alignment = ui::TextAlignment::Left;
    std::string text{};
    std::optional<ui::Color> background{};
    // A named face ("PingFangSC-Medium") instead of the system font of the weight.
    std::string face{};
    // The accessibility identifier tests and the tour find the label by.
    std::string id{};
};

std::shared_ptr<ui::Label> makeKitLabel(const LabelOptions& options);
// The same label, added to parent.
std::shared_ptr<ui::Label> kitLabel(ui::View& parent, const LabelOptions& options);

}  // namespace zarv
