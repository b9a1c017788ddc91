#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ui {

// A range of text in UTF-16 units, the way the app counts characters (as the phone's strings do).
struct TextRange {
    int64_t location = 0;
    int64_t length = 0;
    int64_t end() const { return location + length; }
    bool operator==(const TextRange&) const = default;
};

// UTF-8 text indexed in UTF-16 units: the byte offsets and ranges that text views and attributed
// texts need (lengths are fnd::Utf16's).
class Utf16 {
public:
    static int64_t length(std::string_view s);
    // The byte offset of a UTF-16 index (clamped to the text; an index inside a surrogate pair
    // falls back to the start of its character).
    static size_t byteOffset(std::string_view s, int64_t index);
    // The UTF-16 index of a byte offset.
    static int64_t indexOfByte(std::string_view s, size_t byteOffset);
    static std::string substring(std::string_view s, int64_t location, int64_t length);
    // The range clamped to a text of `length` units.
    static TextRange clamp(TextRange r, int64_t length);
    static std::string replace(std::string_view s, TextRange r, std::string_view replacement);
    // The range of the last character (a whole code point: 2 units for a surrogate pair).
    static TextRange lastCharacter(std::string_view s);

private:
    // Bytes and UTF-16 units of the character starting at s[i].
    static void step(std::string_view s, size_t i, size_t& bytes, int& units);
};

}  // namespace ui
