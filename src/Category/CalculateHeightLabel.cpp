/*
 * Measures a text by laying it out in one label shared across the process, each call overwriting
 * the settings of the one before.
 */
#include "Category/CalculateHeightLabel.h"

#include "foundation/ProcessSingleton.h"

namespace zarv {

std::shared_ptr<CalculateHeightLabel> CalculateHeightLabel::sharedInstance() {
    return fnd::ProcessSingleton<CalculateHeightLabel>::get();
}

ui::Size CalculateHeightLabel::labSizeWithStr(const fnd::Value& text, const ui::Font& font, int32_t width,
                                              int32_t lineSpacing, int32_t numberOfLines) {
    if (!text.isString()) return {0, 0};
    // The old origin and height stay in the frame until sizeToFit.
    ui::Rect f = frame();
    f.size.width = width;
    setFrame(f);
    setFont(font);
    setNumberOfLines(numberOfLines);
    ui::AttributedText attributed(text.stringValue());
    attributed.addLineSpacing(attributed.wholeRange(), lineSpacing);
    setAttributedText(attributed);
    // Comes last, since the fitted size depends on the width, font, line limit and spacing set
    // above.
    sizeToFit();
    return frame().size;
}

}  // namespace zarv
