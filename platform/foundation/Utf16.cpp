/*
 * Maps between byte positions in UTF-8 text and counts of UTF-16 units, and cuts or rewrites text
 * by such counts. The editing calls clamp a range against length(), then turn both ends into byte
 * offsets by walking characters from the start, so the bytes they keep are unchanged. The
 * conversion calls go through ICU and a UTF-16 copy instead. No state is kept between calls.
 */
#include "foundation/Utf16.h"

#include <algorithm>

#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

namespace fnd {

namespace {

constexpr UChar32 kReplacement = 0xFFFD;

bool isAscii(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

// Bytes and UTF-16 units of the character that starts at byte i, read as length() reads it.
void step(std::string_view utf8, size_t i, size_t& bytes, int& units) {
    const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
    auto at = static_cast<int32_t>(i);
    UChar32 c;
    U8_NEXT(s, at, static_cast<int32_t>(utf8.size()), c);
    bytes = static_cast<size_t>(at) - i;
    // U8_NEXT gives a negative c for a malformed sequence, which lands in the one-unit case and so
    // agrees with length().
    units = c >= 0x10000 ? 2 : 1;
}

}  // namespace

TextRange TextRange::clampedTo(int64_t textLength) const {
    // Clamping the location first keeps textLength - loc from going below zero, as std::clamp
    // needs for its upper bound. With textLength 10, {8, 5} becomes {8, 2} and {-2, 5} becomes {0,
    // 5}: a negative start moves without shortening the length.
    int64_t loc = std::clamp<int64_t>(location, 0, textLength);
    return {loc, std::clamp<int64_t>(length, 0, textLength - loc)};
}

size_t Utf16::byteOffset(std::string_view utf8, int64_t index) {
    int64_t units = 0;
    size_t i = 0;
    while (i < utf8.size() && units < index) {
        size_t b;
        int u;
        step(utf8, i, b, u);
        // A two-unit character that would pass index is left out: in "a", U+1F600, "b" index 2
        // lies inside the pair and gives byte 1, the same as index 1.
        if (units + u > index) break;
        units += u;
        i += b;
    }
    return i;
}

// A byteOffset inside a character counts that whole character, and one past the end gives the full
// length.
int64_t Utf16::indexOfByte(std::string_view utf8, size_t byteOffset) {
    int64_t units = 0;
    for (size_t i = 0; i < utf8.size() && i < byteOffset;) {
        size_t b;
        int u;
        step(utf8, i, b, u);
        i += b;
        units += u;
    }
    return units;
}

std::string Utf16::slice(std::string_view utf8, TextRange range) {
    range = range.clampedTo(length(utf8));
    // Both ends round down to a character start, so a range that begins inside a pair takes the
    // whole character and one that ends inside a pair drops it.
    size_t a = byteOffset(utf8, range.location), b = byteOffset(utf8, range.end());
    return std::string(utf8.substr(a, b - a));
}

std::string Utf16::replace(std::string_view utf8, TextRange range, std::string_view replacement) {
    range = range.clampedTo(length(utf8));
    size_t a = byteOffset(utf8, range.location), b = byteOffset(utf8, range.end());
    std::string out(utf8.substr(0, a));
    out += replacement;
    out += utf8.substr(b);
    return out;
}

TextRange Utf16::lastCharacter(std::string_view utf8) {
    int64_t total = 0;
    int last = 0;
    for (size_t i = 0; i < utf8.size();) {
        size_t b;
        step(utf8, i, b, last);
        i += b;
        total += last;
    }
    return {total - last, last};
}

int64_t Utf16::length(std::string_view utf8) {
    int64_t units = 0;
    const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
    int32_t n = static_cast<int32_t>(utf8.size());
    for (int32_t i = 0; i < n;) {
        if (s[i] < 0x80) {
            ++i;
            ++units;
            continue;
        }
        UChar32 c;
        U8_NEXT(s, i, n, c);
        units += (c >= 0x10000) ? 2 : 1;  // a malformed sequence counts as one U+FFFD
    }
    return units;
}

std::u16string Utf16::fromUtf8(std::string_view utf8) {
    if (utf8.empty()) return {};
    int32_t needed = 0;
    UErrorCode status = U_ZERO_ERROR;
    // This call only measures: ICU reports a buffer overflow in status along with the needed size,
    // so status must be reset or the second call would return at once.
    u_strFromUTF8WithSub(nullptr, 0, &needed, utf8.data(), static_cast<int32_t>(utf8.size()), kReplacement, nullptr, &status);
    std::u16string out(static_cast<size_t>(needed), u'\0');
    status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(reinterpret_cast<UChar*>(out.data()), needed, &needed, utf8.data(),
                         static_cast<int32_t>(utf8.size()), kReplacement, nullptr, &status);
    if (U_FAILURE(status)) return {};
    out.resize(static_cast<size_t>(needed));
    return out;
}

std::string Utf16::toUtf8(std::u16string_view utf16) {
    if (utf16.empty()) return {};
    int32_t needed = 0;
    UErrorCode status = U_ZERO_ERROR;
    const auto* src = reinterpret_cast<const UChar*>(utf16.data());
    auto len = static_cast<int32_t>(utf16.size());
    u_strToUTF8WithSub(nullptr, 0, &needed, src, len, kReplacement, nullptr, &status);
    std::string out(static_cast<size_t>(needed), '\0');
    status = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data(), needed, &needed, src, len, kReplacement, nullptr, &status);
    if (U_FAILURE(status)) return {};
    out.resize(static_cast<size_t>(needed));
    return out;
}

std::string Utf16::substring(std::string_view utf8, size_t start, size_t count) {
    // In ASCII text a byte is also a UTF-16 unit, so start and count apply to the bytes directly.
    if (isAscii(utf8)) {
        if (start >= utf8.size()) return {};
        return std::string(utf8.substr(start, count));
    }
    std::u16string units = fromUtf8(utf8);
    if (start >= units.size()) return {};
    return toUtf8(std::u16string_view(units).substr(start, count));
}

std::string Utf16::sanitized(std::string_view utf8) {
    if (isValidUtf8(utf8)) return std::string(utf8);
    return toUtf8(fromUtf8(utf8));
}

bool Utf16::isValidUtf8(std::string_view utf8) {
    const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
    int32_t n = static_cast<int32_t>(utf8.size());
    for (int32_t i = 0; i < n;) {
        if (s[i] < 0x80) {
            ++i;
            continue;
        }
        UChar32 c;
        U8_NEXT(s, i, n, c);
        if (c < 0) return false;
    }
    return true;
}

std::string Utf16::lowercased(std::string_view utf8) {
    icu::UnicodeString s = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    std::string out;
    // The root locale keeps the result independent of the device language, whose own rules may
    // lower "I" differently.
    s.toLower(icu::Locale::getRoot()).toUTF8String(out);
    return out;
}

std::string Utf16::foldCase(std::string_view utf8) {
    icu::UnicodeString s = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    std::string out;
    // Folding can change the length ("ß" becomes "ss"), so positions in the result need not match
    // the input.
    s.foldCase().toUTF8String(out);
    return out;
}

}  // namespace fnd
