/*
 * Measures the text before styling it, because the spacing it gets depends on the height found.
 */
#include "Mall/SpacedText.h"

#include "Category/VOZedorLabel.h"
#include "Category/ViewFrame.h"
#include "ui/Font.h"
#include "ui/Label.h"

namespace zarv {

void setSpacedText(ui::Label& lab, const fnd::Value& text, const ui::Font& font, ui::Color color, int32_t width,
                   int32_t lineSpacing) {
    if (!text.isString()) {
        lab.setText("");
        setHeight(lab, 0);
        return;
    }
    const double measured = VOZedorLabel::labSizeWithStr(text, font, width, lineSpacing, 2).height;
    ui::TextAttributes attributes;
    attributes.font = font;
    attributes.color = color;
    // With lineSpacing 8, a measured height of 20 gets no spacing and one of 40 gets 8.
    attributes.lineSpacing = measured < 30 ? 0 : lineSpacing;
    lab.setAttributedText(ui::AttributedText(text.stringValue(), attributes));
    setWidth(lab, width);
    lab.sizeToFit();
    // sizeToFit can change the width too, so it is set again.
    setWidth(lab, width);
    setHeight(lab, height(lab) + lineSpacing);
}

}  // namespace zarv
