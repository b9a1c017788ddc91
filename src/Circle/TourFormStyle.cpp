#include "Circle/TourFormStyle.h"

#include "Category/ColorHex.h"
#include "Category/ViewFrame.h"
#include "ui/Animation.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"

namespace zarv {

std::shared_ptr<ui::View> TourFormStyle::addBackdrop(ui::View& page) {
    auto picture = std::make_shared<ui::ImageView>(page.bounds());
    picture->setImage(ui::Image::named("旅游报名背景"));
    picture->setBackgroundColor(rgb(52, 96, 120));
    picture->setContentMode(ui::ContentMode::ScaleAspectFill);
    picture->setClipsToBounds(true);
    page.addSubview(picture);
    auto backdrop = std::make_shared<ui::View>(page.bounds());
    backdrop->setBackgroundColor(ui::Color::black().withAlpha(0.2));
    page.addSubview(backdrop);
    return backdrop;
}

std::shared_ptr<ui::Button> TourFormStyle::addHead(ui::View& backdrop, const std::string& title) {
    const double W = backdrop.bounds().width();
    auto head = std::make_shared<ui::View>(ui::Rect{0, 20, W, 44});
    auto label = std::make_shared<ui::Label>(ui::Rect{60, 0, W - 120, 44});
    label->setText(title);
    label->setFont(ui::Font::boldSystemFont(17));
    label->setTextColor(ui::Color::white());
    label->setTextAlignment(ui::TextAlignment::Center);
    head->addSubview(label);
    auto back = std::make_shared<ui::Button>(ui::Rect{5, 4, 36, 36});
    back->setImage(ui::Image::named("返回白"));
    head->addSubview(back);
    backdrop.addSubview(head);
    return back;
}

void TourFormStyle::stylePlaceholder(ui::TextField& field, const std::string& placeholder) {
    field.setPlaceholder(placeholder);
    field.setPlaceholderColor(ui::Color::white());
    field.setFont(ui::Font::systemFont(14));
}

std::shared_ptr<XYTextField> TourFormStyle::field(const ui::Rect& frame, const std::string& placeholder) {
    auto f = std::make_shared<XYTextField>(frame);
    stylePlaceholder(*f, placeholder);
    f->setTextColor(ui::Color::white());
    auto line = std::make_shared<ui::View>(ui::Rect{0, frame.height() - 1, frame.width(), 1});
    line->setBackgroundColor(ui::Color::white().withAlpha(0.6));
    f->addSubview(line);
    return f;
}

std::shared_ptr<ui::Button> TourFormStyle::actionButton(const ui::Rect& frame, const std::string& title) {
    auto button = std::make_shared<ui::Button>(frame);
    button->setTitle(title);
    button->setTitleColor(ui::Color::white());
    button->titleLabel()->setFont(ui::Font::systemFont(16));
    button->setBackgroundColor(rgb(237, 78, 23));
    button->setCornerRadius(4);
    return button;
}

void TourFormStyle::moveView(const std::shared_ptr<ui::View>& view, double y) {
    std::weak_ptr<ui::View> weak = view;
    ui::Animation::animateWithDuration(0.25, 0, ui::AnimationOptionNone, [weak, y] {
        if (auto v = weak.lock()) setY(*v, y);
    });
}

}  // namespace zarv
