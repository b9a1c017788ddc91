/*
 * Builds the shared look of the sign-up pages from the kit helpers. A page calls addBackdrop
 * first, since the view it returns is the parent that addHead expects. The placeholder styling
 * goes through stylePlaceholder, both for a new field and when showCardType changes the hint
 * later. The functions keep no state; what they build belongs to the parent view or the caller.
 */
#include "Circle/TourFormStyle.h"

#include "Category/ColorHex.h"
#include "Category/ViewFrame.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "ui/Animation.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"

namespace zarv {

std::shared_ptr<ui::View> TourFormStyle::addBackdrop(ui::View& page) {
    // The picture is added before the dimming view, so that the dimming view lies over it.
    kitImageView(page, {.frame = page.bounds(), .image = ui::Image::named("旅游报名背景"), .contentMode = ui::ContentMode::ScaleAspectFill,
                        .background = rgb(52, 96, 120), .clips = true});
    return kitView(page, {.frame = page.bounds(), .background = ui::Color::black().withAlpha(0.2), .id = "dim.backdrop"});
}

std::shared_ptr<ui::Button> TourFormStyle::addHead(ui::View& backdrop, const std::string& title, std::function<void()> back) {
    const double W = backdrop.bounds().width();
    auto head = makeKitView({.frame = {0, 20, W, 44}});
    // The title keeps 60 free on both sides, so it stays centred on the page and clear of the
    // button, which ends at x 41.
    kitLabel(*head, {.frame = {60, 0, W - 120, 44}, .weight = FontWeight::Bold, .color = ui::Color::white(),
                     .alignment = ui::TextAlignment::Center, .text = title});
    auto button = kitButton(*head, {.frame = {5, 4, 36, 36}, .image = ui::Image::named("返回白"), .action = std::move(back)});
    backdrop.addSubview(head);
    return button;
}

void TourFormStyle::stylePlaceholder(ui::TextField& field, const std::string& placeholder) {
    field.setPlaceholder(placeholder);
    // A dimmed white: as white as the typed text, a hint would read as filled in.
    field.setPlaceholderColor(kPlaceholderColor);
    field.setFont(ui::Font::systemFont(14));
}

void TourFormStyle::showCardType(ui::TextField& field, int64_t cardType) {
    stylePlaceholder(field, cardType == 1 ? "身份证号码" : cardType == 2 ? "护照号码" : kCardPlaceholder);
}

void TourFormStyle::seeThrough(ui::TableViewCell& cell) {
    cell.setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    cell.setBackgroundColor(ui::Color::clear());
    cell.contentView()->setBackgroundColor(ui::Color::clear());
}

std::shared_ptr<XYTextField> TourFormStyle::field(const ui::Rect& frame, const std::string& placeholder) {
    auto f = std::make_shared<XYTextField>(frame);
    stylePlaceholder(*f, placeholder);
    f->setTextColor(ui::Color::white());
    // The underline is a subview in the field's last unit of height: a field 44 high has it at y
    // 43.
    kitView(*f, {.frame = {0, frame.height() - 1, frame.width(), 1}, .background = ui::Color::white().withAlpha(0.6)});
    return f;
}

std::shared_ptr<ui::Button> TourFormStyle::addActionButton(ui::View& parent, const ui::Rect& frame, const std::string& title,
                                                           std::function<void()> action, const std::string& id) {
    return kitButton(parent, {.frame = frame, .title = title, .titleColor = ui::Color::white(), .size = 16, .background = Palette::brand,
                              .cornerRadius = 4, .action = std::move(action), .id = id});
}

void TourFormStyle::moveView(const std::shared_ptr<ui::View>& view, double y) {
    // y is a position, not a distance: -8 lifts a page that rests at 0, and 0 puts it back however
    // far it was moved. The view is held weakly by the animation block.
    ui::Animation::animateWithDuration(0.25, 0, ui::AnimationOptionNone, fnd::bindWeak(view.get(), [y](ui::View& v) { setY(v, y); }));
}

}  // namespace zarv
