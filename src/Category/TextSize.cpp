/*
 * Measures text through ui::TextMeasurer, with the one-sided variants leaving their other side
 * unbounded by way of sizeWithFont.
 */
#include "Category/TextSize.h"

#include <cmath>

#include "ui/TextMeasurer.h"

namespace zarv {

namespace {

constexpr double kNoLimit = 999999;

// NaN, infinities, zero, negatives and values above kNoLimit become 0, meaning unbounded; 999999
// itself passes unchanged.
double limit(double v) { return (!std::isfinite(v) || v <= 0 || v > kNoLimit) ? 0 : v; }

}  // namespace

ui::Size sizeWithFont(const std::string& text, const ui::Font& font, ui::Size maxSize) {
    return ui::TextMeasurer::boundingSize(text, font, {limit(maxSize.width), limit(maxSize.height)});
}

ui::Size sizeWithFontByWidth(const std::string& text, const ui::Font& font, double width) {
    return sizeWithFont(text, font, {width, kNoLimit});
}

ui::Size sizeWithFontByHeight(const std::string& text, const ui::Font& font, double height) {
    return sizeWithFont(text, font, {kNoLimit, height});
}

}  // namespace zarv
