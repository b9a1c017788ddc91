#include "Order/OrderFormStyle.h"

#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ViewOptions.h"
#include "ui/Label.h"

namespace zarv {

std::shared_ptr<ui::View> OrderFormStyle::whiteBox(const std::shared_ptr<ui::View>& parent, double width, double height) {
    return kitView(*parent, {.frame = {0, 0, width, height}, .background = ui::Color::white(), .clips = true});
}

std::shared_ptr<ui::Label> OrderFormStyle::valueRow(const std::shared_ptr<ui::View>& box, const std::string& caption, double height) {
    const double W = box->frame().width();
    kitLabel(*box, {.frame = {15, 0, 80, height}, .size = 14, .color = Palette::body, .text = caption});
    return kitLabel(*box, {.frame = {95, 0, W - 110, height}, .size = 14, .color = Palette::secondary,
                           .alignment = ui::TextAlignment::Right});
}

std::string OrderFormStyle::standardsText(const RecordList<OrderLine::Standard>& standards) {
    std::string text;
    for (const OrderLine::Standard s : standards) text += s.name() + ":" + s.choice() + "    ";
    return text;
}

}  // namespace zarv
