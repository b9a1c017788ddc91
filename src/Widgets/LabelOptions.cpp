/*
 * Turns an options value into a label, either free-standing or added to a parent. Empty text, an
 * empty id and an absent background are skipped, leaving the label's own values.
 */
#include "Widgets/LabelOptions.h"

#include "Widgets/ViewOptions.h"
#include "ui/Font.h"
#include "ui/Label.h"

namespace zarv {

std::shared_ptr<ui::Label> makeKitLabel(const LabelOptions& o) {
    auto label = std::make_shared<ui::Label>(o.frame);
    // A named face wins over weight, which is then ignored; size applies either way.
    if (!o.face.empty()) label->setFont(ui::Font(o.face, o.size));
    else label->setFont(o.weight == FontWeight::Bold ? ui::Font::boldSystemFont(o.size) : ui::Font::systemFont(o.size));
    label->setTextColor(o.color);
    label->setNumberOfLines(o.lines);
    label->setTextAlignment(o.alignment);
    if (!o.text.empty()) label->setText(o.text);
    if (o.background) label->setBackgroundColor(*o.background);
    if (!o.id.empty()) label->setAccessibilityIdentifier(o.id);
    return label;
}

std::shared_ptr<ui::Label> kitLabel(ui::View& parent, const LabelOptions& options) {
    return addedTo(parent, makeKitLabel(options));
}

}  // namespace zarv
