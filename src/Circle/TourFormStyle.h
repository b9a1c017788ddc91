#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Widgets/XYTextField.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

namespace zarv {

// The look the three pages of the tour sign-up share: the dimmed backdrop over the page's
// picture, the head with its back button and title, white fields and buttons, and moving the
// page out of the keyboard's way.
class TourFormStyle {
public:
    // The card number fields' own placeholder, for card kinds other than identity card and passport.
    static constexpr const char* kCardPlaceholder = "证件号码";
    // The placeholders' white, dimmed below the typed text's.
    static constexpr ui::Color kPlaceholderColor{1, 1, 1, 0.6};

    // The page's picture and the black backdrop ("dim.backdrop") at alpha 0.2 over it, filling `page`.
    static std::shared_ptr<ui::View> addBackdrop(ui::View& page);
    // The head (title and back button) at the top of the backdrop; a tap on the button runs
    // `back`. The button is returned.
    static std::shared_ptr<ui::Button> addHead(ui::View& backdrop, const std::string& title, std::function<void()> back);
    // A field with its placeholder in the dimmed white, system font 14, and a white underline.
    static std::shared_ptr<XYTextField> field(const ui::Rect& frame, const std::string& placeholder);
    // Sets a field's placeholder in the form's dimmed white, system font 14.
    static void stylePlaceholder(ui::TextField& field, const std::string& placeholder);
    // The card number field's placeholder for a card kind: "身份证号码" (1), "护照号码" (2), else
    // the field's own.
    static void showCardType(ui::TextField& field, int64_t cardType);
    // A row of the traveller form lets the backdrop show through: clear, with no selection.
    static void seeThrough(ui::TableViewCell& cell);
    // A full-width action button ("下一步", "立即报名") added to parent; a tap runs action.
    static std::shared_ptr<ui::Button> addActionButton(ui::View& parent, const ui::Rect& frame, const std::string& title,
                                                       std::function<void()> action, const std::string& id = {});
    // Moves the page's view to y within 0.25 seconds.
    static void moveView(const std::shared_ptr<ui::View>& view, double y);
};

}  // namespace zarv
