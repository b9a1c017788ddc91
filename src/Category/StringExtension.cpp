/*
 * Turns UTF-8 text into trimmed, checked, escaped, encoded or parsed forms, leaving the input
 * unchanged. Trimming and display length rest on one decoder, nextCodePoint, which moves forward
 * on every call, even over malformed bytes. The escaping, HTML and address helpers scan bytes
 * instead, which works because the ASCII characters they look for never occur inside a multi-byte
 * UTF-8 character. Case folding, regular expressions, digests and calendar formats are left to the
 * foundation library.
 */
#include "Category/StringExtension.h"

#include <cmath>
#include <cstdio>

#include "Category/SafeAccess.h"
#include "foundation/Digest.h"
#include "foundation/Locale.h"
#include "foundation/Regex.h"
#include "foundation/RunLoop.h"
#include "foundation/Utf16.h"

namespace zarv {

namespace {

// Decodes the code point at text[i] and moves i past it; a malformed byte reads as U+FFFD.
char32_t nextCodePoint(std::string_view text, size_t& i) {
    auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
        ++i;
        return b;
    }
    // C0 and C1 could only start overlong forms and F5 to FF would pass U+10FFFF, so these, like a
    // stray continuation byte, count as one malformed byte.
    size_t extra;
    if (b >= 0xC2 && b <= 0xDF) extra = 1;
    else if (b >= 0xE0 && b <= 0xEF) extra = 2;
    else if (b >= 0xF0 && b <= 0xF4) extra = 3;
    else {
        ++i;
        return 0xFFFD;
    }
    // Keeps the payload bits of the lead byte: the mask is 0x1F, 0x0F or 0x07 for one, two or
    // three following bytes. E4 B8 AD starts as 4 and ends as U+4E2D.
    char32_t cp = b & (0x3F >> extra);
    for (size_t k = 1; k <= extra; ++k) {
        if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
            // Skips only the bytes that fitted, so the offending byte is read afresh next time; k
            // is at least 1, so the callers' loops still end.
            i += k;
            return 0xFFFD;
        }
        cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    i += extra + 1;
    // Refuses overlong forms, surrogates and values past U+10FFFF, after i has passed the whole
    // sequence.
    if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
        return 0xFFFD;
    return cp;
}

// Start of the code point that ends just before position end.
size_t previousStart(std::string_view text, size_t end) {
    // Needs end to be at least 1. The step back over continuation bytes stops at the fourth byte
    // from the end, as no character is longer.
    size_t i = end - 1;
    size_t limit = end >= 4 ? end - 4 : 0;
    while (i > limit && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
    return i;
}

bool isWhiteSpace(char32_t c) {
    return c == U'\t' || c == U' ' || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

bool isNewline(char32_t c) { return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029; }

template <typename Pred>
std::string trimmed(std::string_view text, Pred drop) {
    size_t start = 0;
    while (start < text.size()) {
        size_t next = start;
        if (!drop(nextCodePoint(text, next))) break;
        start = next;
    }
    size_t end = text.size();
    while (end > start) {
        size_t prev = previousStart(text, end);
        size_t probe = prev;
        char32_t c = nextCodePoint(text, probe);
        // The step back is only a guess, confirmed when decoding forward lands exactly on end. In
        // "a \x80" it finds the space, whose decoding ends before the stray byte, so trimming
        // stops and the byte is kept.
        if (probe != end || !drop(c)) break;
        end = prev;
    }
    return std::string(text.substr(start, end - start));
}

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '~';
}

// Works on bytes, so a character that keep refuses becomes one escape per byte: é is C3 A9 and
// gives %C3%A9.
template <typename Keep>
std::string percentEncode(std::string_view text, Keep keep) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (keep(c)) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

int stringExtensionHexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Touches only A to Z and keeps the byte count, which allURLs needs to use positions from the
// lowered copy in the original text.
char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool stringExtensionStartsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::string trim(std::string_view text) {
    return trimmed(text, [](char32_t c) { return isWhiteSpace(c) || isNewline(c); });
}

std::string removeAllSpace(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != ' ') out.push_back(c);
    return out;
}

bool isEmpty(std::string_view text) { return trimmed(text, isWhiteSpace).empty(); }

bool stringIsEmpty(const fnd::Value& value) {
    if (!value.isString()) return true;
    return trim(value.stringValue()).empty();
}

bool isValueOf(std::string_view text, const fnd::Value& list, bool caseInsens) {
    std::string folded = caseInsens ? fnd::Utf16::foldCase(text) : std::string();
    for (const auto& item : list.items()) {
        if (!item.isString()) continue;
        if (caseInsens ? fnd::Utf16::foldCase(item.stringValue()) == folded : item.stringValue() == text) return true;
    }
    return false;
}

bool isAllNum(std::string_view text) {
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

int64_t charactersOfString(std::string_view text) {
    int64_t count = 0;
    for (size_t i = 0; i < text.size();) {
        char32_t c = nextCodePoint(text, i);
        // U+4E2D counts 2, an emoji such as U+1F600 is two units of weight 2 and counts 4, and é
        // counts 1. A malformed sequence reads as U+FFFD and so counts 2.
        int units = c >= 0x10000 ? 2 : 1;
        int weight = c >= 0x800 ? 2 : 1;  // three- and four-byte characters are wide
        count += units * weight;
    }
    return count;
}

namespace {

// Numeric comparison: runs of digits compare as numbers, everything else unit by unit.
int compareVersions(std::string_view a, std::string_view b) {
    size_t i = 0, j = 0;
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            size_t si = i, sj = j;
            while (i < a.size() && isDigit(a[i])) ++i;
            while (j < b.size() && isDigit(b[j])) ++j;
            // Leading zeros go, but one digit stays, so "1.02" equals "1.2" and a run of zeros
            // still compares as 0.
            std::string_view ra = a.substr(si, i - si), rb = b.substr(sj, j - sj);
            while (ra.size() > 1 && ra.front() == '0') ra.remove_prefix(1);
            while (rb.size() > 1 && rb.front() == '0') rb.remove_prefix(1);
            // Without leading zeros the longer run is the larger number: 10 beats 9 by length, and
            // no run is converted to an integer that could overflow.
            if (ra.size() != rb.size()) return ra.size() < rb.size() ? -1 : 1;
            if (int c = ra.compare(rb); c != 0) return c < 0 ? -1 : 1;
            continue;
        }
        if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]) ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

}  // namespace

bool isOlderVersionThan(std::string_view version, std::string_view other) { return compareVersions(version, other) < 0; }

bool isNewerVersionThan(std::string_view version, std::string_view other) { return compareVersions(version, other) > 0; }

bool match(std::string_view text, std::string_view pattern) {
    return fnd::Regex::find(pattern, text, fnd::Regex::CaseInsensitive);
}

bool isEmail(std::string_view text) {
    static const fnd::Regex pattern(
        R"((?:[a-z0-9!#$%\&'*+/=?^_`{|}~-]+(?:\.[a-z0-9!#$%\&'*+/=?^_`{|}~-]+)*)"
        R"(|"(?:[\x01-\x08\x0b\x0c\x0e-\x1f\x21\x23-\x5b\x5d-\x7f]|\\[\x01-\x09\x0b\x0c\x0e-\x7f])*"))"
        R"(@(?:(?:[a-z0-9](?:[a-z0-9-]*[a-z0-9])?\.)+[a-z0-9](?:[a-z0-9-]*[a-z0-9])?)"
        R"(|\[(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\.){3}(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\]))");
    return pattern.matches(fnd::Utf16::lowercased(text));
}

std::string unwrap(std::string_view text) {
    // Two quotes alone unwrap to the empty text; any other text of two characters stays.
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front())
        return std::string(text.substr(1, text.size() - 2));
    return std::string(text);
}

std::string MD5(std::string_view text) { return fnd::Digest::md5Hex(text); }

std::string escapeJSONString(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Read as unsigned, bytes from 0x80 up are not below 0x20, so UTF-8 characters pass
        // through unescaped.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (c < 0x20) {
                char code[8];
                std::snprintf(code, sizeof code, "\\u%04x", c);
                out += code;
            } else {
                out += ch;
            }
        }
    }
    return out;
}

// Apostrophes stay as they are, so the result suits element text and double-quoted attributes, not
// single-quoted ones.
std::string escapeHTML(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '"': out += "&quot;"; break;
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out.push_back(c);
        }
    }
    return out;
}

std::string unescapeHTML(std::string_view text) {
    // No entity here is the beginning of another, so the order does not matter. Others, such as
    // &nbsp;, stay undecoded.
    static const std::pair<std::string_view, std::string_view> entities[] = {
        {"&lt;", "<"},  {"&gt;", ">"},    {"&quot;", "\""}, {"&#39;", "'"},
        {"&#039;", "'"}, {"&amp;", "&"}, {"&hellip;", "\u2026"},
    };
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        size_t amp = text.find('&');
        if (amp == std::string_view::npos) {
            out += text;
            break;
        }
        out += text.substr(0, amp);
        text.remove_prefix(amp);
        bool decoded = false;
        for (const auto& [entity, plain] : entities) {
            if (stringExtensionStartsWith(text, entity)) {
                out += plain;
                text.remove_prefix(entity.size());
                decoded = true;
                break;
            }
        }
        if (!decoded) {
            // Passing a single character lets the search find an entity right behind it: "&&lt;"
            // gives "&<".
            out.push_back('&');
            text.remove_prefix(1);
        }
    }
    return out;
}

// Each stretch from < to the next > becomes one space, so "a<br>b" gives "a b". A < with no >
// after it ends the scan and the rest is kept, as in "1 < 2".
std::string stringByRemovingHTML(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        size_t open = text.find('<');
        size_t close = open == std::string_view::npos ? open : text.find('>', open);
        if (close == std::string_view::npos) {
            out += text;
            break;
        }
        out += text.substr(0, open);
        out.push_back(' ');
        text.remove_prefix(close + 1);
    }
    return out;
}

std::string URLEncode(std::string_view text) { return trim(percentEncode(text, isUnreserved)); }

std::string URLEncoding(std::string_view text) { return percentEncode(text, isUnreserved); }

// Reads form encoding, where + stands for a space; a real plus must come as %2B, and the + it
// decodes to is not turned into a space.
std::string URLDecoding(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%' && i + 2 < text.size() && stringExtensionHexDigit(text[i + 1]) >= 0 && stringExtensionHexDigit(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(stringExtensionHexDigit(text[i + 1]) * 16 + stringExtensionHexDigit(text[i + 2])));
            i += 2;
        } else {
            out.push_back(c);  // a malformed escape stays as it is
        }
    }
    return fnd::Utf16::sanitized(out);
}

std::optional<std::string> removingPercentEncoding(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // An escape needs two characters after the %, so "%4" at the end of the text fails the
        // whole call.
        if (i + 2 >= text.size() || stringExtensionHexDigit(text[i + 1]) < 0 || stringExtensionHexDigit(text[i + 2]) < 0)
            return std::nullopt;
        out += static_cast<char>(stringExtensionHexDigit(text[i + 1]) * 16 + stringExtensionHexDigit(text[i + 2]));
        i += 2;
    }
    // Checked only after the loop because one character may be spread over several escapes, as in
    // %C3%A9.
    if (!fnd::Utf16::isValidUtf8(out)) return std::nullopt;
    return out;
}

// Since % is kept, escapes already present are not encoded twice: "a b%20c" gives "a%20b%20c".
std::string toURL(std::string_view text) {
    static constexpr std::string_view delimiters = ":/?#[]@!$&'()*+,;=%";
    return percentEncode(text, [](unsigned char c) { return isUnreserved(c) || delimiters.find(static_cast<char>(c)) != std::string_view::npos; });
}

std::vector<std::string> allURLs(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = asciiLower(c);
    std::vector<std::string> out;
    size_t from = 0;
    for (;;) {
        size_t http = lower.find("http://", from);
        size_t https = lower.find("https://", from);
        // npos is the largest size_t, so min picks the earlier address and gives npos only when
        // neither scheme is left.
        size_t start = std::min(http, https);
        if (start == std::string::npos) break;
        // Only U+0020 ends an address; a line break, a tab or punctuation after it becomes part of
        // it.
        size_t space = lower.find(' ', start);
        if (space == std::string::npos) {
            out.emplace_back(text.substr(start));
            break;
        }
        out.emplace_back(text.substr(start, space - start));
        from = space;
    }
    return out;
}

std::optional<std::chrono::system_clock::time_point> date(std::string_view text) {
    // 19 is the length of the format, so a tail such as the fraction in "2024-05-01 08:30:00.250"
    // is cut off before parsing.
    std::string head = fnd::Utf16::substring(text, 0, 19);
    auto seconds = fnd::Locale::parse("yyyy-MM-dd HH:mm:ss", head);
    if (!seconds) return std::nullopt;
    return fnd::wallTimeFromSeconds(*seconds);
}

// Takes seconds, so a value from timeStamp(), which is in milliseconds, must be divided by 1000
// first.
std::chrono::system_clock::time_point dateFromTimeInterval(std::string_view text) {
    return fnd::wallTimeFromSeconds(doubleFromText(text));
}

// Reads the main run loop's clock, the same one timeStamp() uses, so shown and stored times agree.
std::string formatCurDate() {
    return fnd::Locale::format("yyyy-MM-dd HH:mm:ss", fnd::secondsSince1970(fnd::RunLoop::main().wallNow()));
}

std::string formatCurDay() {
    return fnd::Locale::format("yyyy-MM-dd", fnd::secondsSince1970(fnd::RunLoop::main().wallNow()));
}

}  // namespace zarv
