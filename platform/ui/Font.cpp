/*
 * Makes font values and decides boldness, either from words in a face name or by the bold factory.
 * Line height is left to TextMeasurer.
 */
#include "ui/Font.h"

#include <algorithm>
#include <cctype>

#include "ui/TextMeasurer.h"

namespace ui {

Font::Font(std::string name, double pointSize) : name_(std::move(name)), pointSize_(pointSize) {
    std::string lower = name_;
    // Matching ignores case, so "Helvetica-Bold" is bold. The unsigned char parameter matters:
    // std::tolower is undefined for negative values other than EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* word : {"bold", "semibold", "medium", "heavy", "black"})
        if (lower.find(word) != std::string::npos) bold_ = true;
}

Font Font::systemFont(double pointSize) {
    Font f;
    f.pointSize_ = pointSize;
    return f;
}

Font Font::boldSystemFont(double pointSize) {
    Font f;
    f.name_ = ".SystemFont-Bold";
    f.pointSize_ = pointSize;
    f.bold_ = true;
    return f;
}

Font Font::withSize(double pointSize) const {
    Font f = *this;
    f.pointSize_ = pointSize;
    // Works on a copy, so name and boldness carry over.
    return f;
}

double Font::lineHeight() const { return TextMeasurer::lineHeight(*this); }

}  // namespace ui
