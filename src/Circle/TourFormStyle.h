#pragma once

#include <memory>
#include <string>

#include "Widgets/XYTextField.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace zarv {

// The look the three pages of the tour sign-up share: the dimmed backdrop over the page's
// picture, the head with its back button and title, white fields and buttons, and moving the
// page out of the keyboard's way.
class TourFormStyle {
public:
    // The page's picture and the black backdrop at alpha 0.2 over it, filling `page`.
    static std::shared_ptr<ui::View> addBackdrop(ui::View& page);
    // The head (title and back button) at the top of the backdrop; the button is returned.
    static std::shared_ptr<ui::Button> addHead(ui::View& backdrop, const std::string& title);
    // A field with its placeholder in white, system font 14, and a white underline.
    static std::shared_ptr<XYTextField> field(const ui::Rect& frame, const std::string& placeholder);
    // Sets a field's placeholder in the form's white, system font 14.
    static void stylePlaceholder(ui::TextField& field, const std::string& placeholder);
    // A full-width action button ("下一步", "立即报名").
    static std::shared_ptr<ui::Button> actionButton(const ui::Rect& frame, const std::string& title);
    // Moves the page's view to y within 0.25 seconds.
    static void moveView(const std::shared_ptr<ui::View>& view, double y);
};

}  // namespace zarv
