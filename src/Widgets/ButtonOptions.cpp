/*
 * Builds a button from one options value, passing over a title, title colour, font size, image or
 * action that was not given, and can add it to a parent.
 */
#include "Widgets/ButtonOptions.h"

#include "Category/ButtonRemoveHighlightEffect.h"
#include "Widgets/ViewOptions.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Label.h"

namespace zarv {

std::shared_ptr<ui::Button> makeKitButton(const ButtonOptions& o) {
    auto button = std::make_shared<ui::Button>(o.frame);
    if (!o.title.empty()) button->setTitle(o.title);
    if (o.titleColor) button->setTitleColor(*o.titleColor);
    // The weight counts only together with a size: bold alone leaves the title font as it was.
    if (o.size) {
        button->titleLabel()->setFont(o.weight == FontWeight::Bold ? ui::Font::boldSystemFont(*o.size)
                                                                   : ui::Font::systemFont(*o.size));
    }
    if (o.image) button->setImage(o.image);
    applyViewLook(*button, o);
    if (o.plain) setRemoveHighlightEffect(*button, true);
    // The handler keeps its own copy of the action, so the options need not outlive this call.
    if (o.action) button->addAction(ui::TouchUpInside, [action = o.action](ui::Control&) { action(); });
    return button;
}

std::shared_ptr<ui::Button> kitButton(ui::View& parent, const ButtonOptions& options) {
    return addedTo(parent, makeKitButton(options));
}

}  // namespace zarv
