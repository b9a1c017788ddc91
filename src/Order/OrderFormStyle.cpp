#include "Order/OrderFormStyle.h"

#include "Category/ColorHex.h"
#include "ui/Font.h"

namespace zarv {

std::shared_ptr<ui::Label> OrderFormStyle::label(const std::shared_ptr<ui::View>& parent, const ui::Rect& frame, double size,
                                                 const ui::Color& color, const std::string& text) {
    auto l = std::make_shared<ui::Label>(frame);
    l->setFont(ui::Font::systemFont(size));
    l->setTextColor(color);
    l->setText(text);
    parent->addSubview(l);
    return l;
}

std::shared_ptr<ui::View> OrderFormStyle::whiteBox(const std::shared_ptr<ui::View>& parent, double width, double height) {
    auto box = std::make_shared<ui::View>(ui::Rect{0, 0, width, height});
    box->setBackgroundColor(ui::Color::white());
    box->setClipsToBounds(true);
    parent->addSubview(box);
    return box;
}

std::shared_ptr<ui::Label> OrderFormStyle::valueRow(const std::shared_ptr<ui::View>& box, const std::string& caption, double height) {
    const double W = box->frame().width();
    label(box, {15, 0, 80, height}, 14, rgb(51, 51, 51), caption);
    auto value = label(box, {95, 0, W - 110, height}, 14, rgb(153, 153, 153));
    value->setTextAlignment(ui::TextAlignment::Right);
    return value;
}

}  // namespace zarv
