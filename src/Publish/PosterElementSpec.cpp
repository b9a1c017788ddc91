/*
 * Builds the dictionaries that describe poster elements and reads a stored colour back. picture
 * and text write the keys that the class's getters read, so a key renamed on one side must be
 * renamed on the other; the templates wrap lists of such dictionaries.
 */
#include "Publish/PosterElementSpec.h"

namespace zarv {

fnd::Value PosterElementSpec::picture(int x, int y, int w, int h, bool main, const std::string& url) {
    // main goes in as 1 or 0, since isMain compares an integer with 1.
    return fnd::Value::dict({{"x", x}, {"y", y}, {"w", w}, {"h", h}, {"main", main ? 1 : 0}, {"type", 1}, {"url", url}});
}

fnd::Value PosterElementSpec::text(int x, int y, int w, int h, bool main, const std::string& text, ui::Color color,
                                   int alignment, int fontSize) {
    return fnd::Value::dict({{"x", x},
                             {"y", y},
                             {"w", w},
                             {"h", h},
                             {"main", main ? 1 : 0},
                             {"type", 2},
                             {"TextAlignment", alignment},
                             {"FontSize", fontSize},
                             {"TextColor", colorValue(color)},
                             {"Text", text}});
}

fnd::Value PosterElementSpec::colorValue(ui::Color c) { return fnd::Value::array({c.r, c.g, c.b, c.a}); }

// Undoes colorValue. A value that is not an array of exactly four, such as [1, 0, 0] without
// alpha, gives black.
ui::Color PosterElementSpec::color(const fnd::Value& value) {
    if (!value.isArray() || value.size() != 4) return ui::Color::black();
    return {value.at(0).doubleValue(), value.at(1).doubleValue(), value.at(2).doubleValue(), value.at(3).doubleValue()};
}

RecordList<PosterElementSpec> Template_02() {
    return RecordList<PosterElementSpec>(fnd::Value::array({PosterElementSpec::picture(10, 9, 51, 23, true, "phoster_2.png")}));
}

RecordList<PosterElementSpec> Template_04() {
    return RecordList<PosterElementSpec>(
        fnd::Value::array({PosterElementSpec::picture(20, 17, 60, 65, true, "phoster_4.png"),
                           PosterElementSpec::text(2, 50, 56, 3, false, "照片中留有记忆点滴", ui::Color::black(), 2, 14)}));
}

}  // namespace zarv
