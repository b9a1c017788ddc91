/*
 * Fits an existing cell out as a profile row with a title, a value and an arrow. It returns the
 * value label, still without text, so that the caller can fill it in. The given height sizes the
 * cell only; the views keep fixed y positions.
 */
#include "Profile/ProfileRowLayout.h"

#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"

namespace zarv {

std::shared_ptr<ui::Label> ProfileRowLayout::layOut(ui::TableViewCell& cell, double height, const std::string& title) {
    const double W = ui::Screen::main().bounds().width();
    cell.setFrame({0, 0, W, height});
    cell.contentView()->setFrame(cell.bounds());
    cell.setBackgroundColor(ui::Color::white());
    auto titleLabel = std::make_shared<ui::Label>(ui::Rect{15, 13, 80, 19});
    titleLabel->setFont(ui::Font::systemFont(15));
    titleLabel->setTextColor(ui::Color::white(23 / 255.0));
    titleLabel->setText(title);
    cell.contentView()->addSubview(titleLabel);
    // Ends at W - 35, 12 points before the arrow. At a width of 375 the value spans x 100 to 340
    // and the arrow starts at 352.
    auto value = std::make_shared<ui::Label>(ui::Rect{100, 13, W - 135, 19});
    value->setFont(ui::Font::systemFont(15));
    value->setTextColor(ui::Color::white(153 / 255.0));
    value->setTextAlignment(ui::TextAlignment::Right);
    cell.contentView()->addSubview(value);
    // Its centre is at y 22.5, the same as both labels', so the three line up.
    auto arrow = std::make_shared<ui::ImageView>(ui::Rect{W - 23, 14.5, 8, 16});
    arrow->setImage(ui::Image::named("右箭头进入"));
    cell.contentView()->addSubview(arrow);
    return value;
}

}  // namespace zarv
