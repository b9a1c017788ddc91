#pragma once

#include <string>

namespace ui {

// A font: a face name and a point size. Every face draws and measures with one CJK family
// ("WenQuanYi Micro Hei"), so that sizes are real and the same on every machine; bold faces are
// drawn emboldened.
class Font {
public:
    // The system font of 17 points.
    Font() = default;
    // A named face ("PingFangSC-Medium", "Helvetica-Bold", ...). The name is kept; a name that
    // says bold, semibold, medium or heavy draws bold.
    Font(std::string name, double pointSize);

    static Font systemFont(double pointSize);
    static Font boldSystemFont(double pointSize);
    static const char* drawingFamily() { return "WenQuanYi Micro Hei"; }

    const std::string& name() const { return name_; }
    double pointSize() const { return pointSize_; }
    bool isBold() const { return bold_; }
    Font withSize(double pointSize) const;
    // The height of one line of this font (ascent + descent), in points.
    double lineHeight() const;

    bool operator==(const Font&) const = default;

private:
    std::string name_ = ".SystemFont";
    double pointSize_ = 17;
    bool bold_ = false;
};

}  // namespace ui
