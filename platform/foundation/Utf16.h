#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fnd {

// A range of text in UTF-16 units, the way the app counts characters (as the phone's strings do).
struct TextRange {
    int64_t location = 0;
    int64_t length = 0;
    int64_t end() const { return location + length; }
    // The range clamped to a text of `textLength` units.
    TextRange clampedTo(int64_t textLength) const;
    bool operator==(const TextRange&) const = default;
};

// The platform counts and slices text in UTF-16 units; the app keeps UTF-8. These helpers
// bridge the two. Malformed UTF-8 input reads as U+FFFD per bad sequence, and a slice that cuts
// a surrogate pair gives U+FFFD for the half it keeps, so results are always valid UTF-8.
class Utf16 {
public:
    static int64_t length(std::string_view utf8);
    // Units [start, start + count) clamped to the text.
    static std::string substring(std::string_view utf8, size_t start, size_t count = std::u16string::npos);
    static std::u16string fromUtf8(std::string_view utf8);
    static std::string toUtf8(std::u16string_view utf16);

    // UTF-8 text indexed in UTF-16 units, for text editing and layout: offsets fall on whole
    // characters (an index inside a surrogate pair falls back to the start of its character), and a
    // malformed sequence counts as the one U+FFFD that length() counts.
    static size_t byteOffset(std::string_view utf8, int64_t index);
    static int64_t indexOfByte(std::string_view utf8, size_t byteOffset);
    // The whole characters of the range (clamped to the text), bytes unchanged.
    static std::string slice(std::string_view utf8, TextRange range);
    static std::string replace(std::string_view utf8, TextRange range, std::string_view replacement);
    // The range of the last character (2 units for a surrogate pair).
    static TextRange lastCharacter(std::string_view utf8);
    // The text with every malformed sequence replaced by U+FFFD.
    static std::string sanitized(std::string_view utf8);
    static bool isValidUtf8(std::string_view utf8);
    // Unicode lower case (root locale) and case folding, for case-insensitive comparison.
    static std::string lowercased(std::string_view utf8);
    static std::string foldCase(std::string_view utf8);
};

}  // namespace fnd
