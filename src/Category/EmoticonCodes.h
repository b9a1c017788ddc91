#pragma once

#include <array>
#include <string>
#include <string_view>

namespace zarv {

// The emoticon codes that chat texts carry (a name in square brackets), in key order. The emoji
// keyboard shows keys for the first kKeyCount; all of them are recognised when deleting, and the
// emoticon layout (VOZedorEmotion) draws every one with its picture.
class EmoticonCodes {
public:
    static constexpr size_t kCount = 79;
    static constexpr size_t kKeyCount = 61;
    // Keys 0 … kFirstPageCount - 1 are on the keyboard's first page.
    static constexpr size_t kFirstPageCount = 31;

    static const std::array<std::string_view, kCount>& all();
    // The picture of the code at index: "%d.png" of index + 10.
    static std::string pictureName(size_t index);
    // The length in UTF-16 units of the code that text ends with, 0 when it ends with none.
    static int64_t suffixLength(std::string_view text);
};

}  // namespace zarv
