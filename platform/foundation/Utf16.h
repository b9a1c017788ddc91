#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace fnd {

// The platform counts and slices text in UTF-16 units; the app keeps UTF-8. These helpers
// bridge the two. Malformed UTF-8 input reads as U+FFFD per bad sequence, and a slice that cuts
// a surrogate pair gives U+FFFD for the half it keeps, so results are always valid UTF-8.
class Utf16 {
public:
    static size_t length(std::string_view utf8);
    // Units [start, start + count) clamped to the text.
    static std::string substring(std::string_view utf8, size_t start, size_t count = std::u16string::npos);
    static std::u16string fromUtf8(std::string_view utf8);
    static std::string toUtf8(std::u16string_view utf16);
    // The text with every malformed sequence replaced by U+FFFD.
    static std::string sanitized(std::string_view utf8);
    static bool isValidUtf8(std::string_view utf8);
    // Unicode lower case (root locale) and case folding, for case-insensitive comparison.
    static std::string lowercased(std::string_view utf8);
    static std::string foldCase(std::string_view utf8);
};

}  // namespace fnd
