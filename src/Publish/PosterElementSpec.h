#pragma once

#include <cstdint>
#include <string>

#include "Core/RecordView.h"
#include "foundation/Value.h"
#include "ui/Color.h"

namespace zarv {

// The description of one poster element, a dictionary read through this view: "type" (1 picture,
// 2 text), "main" (1 for the element that places its group), "x", "y", "w", "h" (percents of the
// placing area), and "url" for pictures, "Text", "TextColor" ([r, g, b, a] from 0 to 1),
// "TextAlignment" (0 left, 1 centre, 2 right) and "FontSize" for texts. The group keeps each copy
// with the view it made for it.
class PosterElementSpec : public RecordView {
public:
    using RecordView::RecordView;
    // `type` of a picture and of a text.
    static constexpr int64_t kPicture = 1;
    static constexpr int64_t kText = 2;

    int64_t type() const { return integer("type"); }
    bool isMain() const { return integer("main") == 1; }
    // The place, in percents.
    int64_t x() const { return integer("x"); }
    int64_t y() const { return integer("y"); }
    int64_t w() const { return integer("w"); }
    int64_t h() const { return integer("h"); }
    // A picture: its bundle name or address.
    std::string url() const { return RecordView::text("url"); }
    // A text: the words, the colour as stored, the alignment and the size.
    std::string label() const { return RecordView::text("Text"); }
    fnd::Value textColor() const { return object("TextColor"); }
    int64_t textAlignment() const { return integer("TextAlignment"); }
    int64_t fontSize() const { return integer("FontSize"); }

    static fnd::Value picture(int x, int y, int w, int h, bool main, const std::string& url);
    static fnd::Value text(int x, int y, int w, int h, bool main, const std::string& text, ui::Color color,
                           int alignment, int fontSize);
    static fnd::Value colorValue(ui::Color color);
    static ui::Color color(const fnd::Value& value);
};

// The templates: lists of element descriptions.
RecordList<PosterElementSpec> Template_02();
RecordList<PosterElementSpec> Template_04();

}  // namespace zarv
