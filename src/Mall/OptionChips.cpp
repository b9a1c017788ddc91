/*
 * Lays option chips out in lines from left to right. With no area given the same pass only
 * measures, so a caller can learn the height before drawing and get matching results.
 */
#include "Mall/OptionChips.h"

#include <cmath>
#include <string>

#include "Category/ViewFrame.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ViewOptions.h"
#include "ui/Label.h"

namespace zarv {

namespace {

std::shared_ptr<ui::Label> chipLabel(ui::View& chip, const std::string& text, double x) {
    auto label = kitLabel(chip, {.frame = {x, 0, 100, 12}, .size = 12, .color = Palette::secondary, .text = text,
                                 .background = ui::Color::clear()});
    label->sizeToFit();
    return label;
}

}  // namespace

double layOptionChips(const RecordList<OrderLine::Standard>& standards, double limit, double height, ui::View* area) {
    double x = 0, y = 0;
    for (const OrderLine::Standard entry : standards) {
        auto chip = makeKitView({.frame = {x, y, 100, height}, .background = ui::Color::clear()});
        auto name = chipLabel(*chip, entry.name() + ":", 0);
        auto value = chipLabel(*chip, entry.choice(), width(*name) + 1);
        // The width of 100 was provisional; the chip now ends where its value does, which the
        // line-break test needs.
        setWidth(*chip, right(*value));
        // With a limit of 200 and chips 90 wide, the second starts at 110 and just fits; the third
        // would start at 220, so it moves to 0 on the next line.
        if (x + width(*chip) > limit) {
            x = 0;
            y += 20;
        }
        setOrigin(*chip, {x, y});
        if (area) area->addSubview(chip);
        x = std::floor(width(*chip) + 20 + x);
    }
    // An empty list answers 0, the same as a single line.
    return y;
}

}  // namespace zarv
