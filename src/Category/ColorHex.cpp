#include "Category/ColorHex.h"

#include <cctype>
#include <string>

#include "Category/StringExtension.h"
#include "foundation/Utf16.h"

namespace zarv {

namespace {

// Reads the leading hexadecimal digits of a pair (leading white space skipped); none read is 0.
unsigned hexPair(std::string_view pair) {
    size_t i = 0;
    while (i < pair.size() && (pair[i] == ' ' || pair[i] == '\t')) ++i;
    unsigned value = 0;
    for (; i < pair.size() && std::isxdigit(static_cast<unsigned char>(pair[i])); ++i) {
        char c = pair[i];
        value = value * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : c - 'A' + 10);
    }
    return value;
}

}  // namespace

ui::Color colorWithHexString(std::string_view text, double alpha) {
    std::string s = trim(text);
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (fnd::Utf16::length(s) < 6) return ui::Color::clear();
    if (s.starts_with("0X")) s.erase(0, 2);
    if (s.starts_with("#")) s.erase(0, 1);
    // Six characters (UTF-16 units) left, or it is not a colour.
    if (fnd::Utf16::length(s) != 6) return ui::Color::clear();
    auto component = [&](size_t at) {
        return static_cast<double>(static_cast<float>(hexPair(fnd::Utf16::substring(s, at, 2))) / 255.0f);
    };
    return {component(0), component(2), component(4), alpha};
}

}  // namespace zarv
