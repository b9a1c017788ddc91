#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Value.h"

// Text helpers on UTF-8 strings. Lengths and positions follow the platform's UTF-16 units.
// White space means spaces and tabs (Unicode space separators included); "and newlines" adds
// the line-break characters.
namespace zarv {

// Trimming and emptiness.
std::string trim(std::string_view text);            // white space and newlines, both ends
std::string removeAllSpace(std::string_view text);  // every U+0020; tabs and line breaks stay
bool isEmpty(std::string_view text);                // nothing left after trimming white space (not newlines)
inline bool empty(std::string_view text) { return text.empty(); }
inline bool notEmpty(std::string_view text) { return !text.empty(); }
inline bool is(std::string_view text, std::string_view other) { return text == other; }
inline bool isNot(std::string_view text, std::string_view other) { return text != other; }
// True for nil, null, numbers, containers, and strings that are blank after trimming white
// space and newlines; false only for a string with some other character.
bool stringIsEmpty(const fnd::Value& value);
inline bool stringIsNoEmpty(const fnd::Value& value) { return !stringIsEmpty(value); }
// True when the text is among the string elements of list (exact, or ignoring ASCII case).
bool isValueOf(std::string_view text, const fnd::Value& list, bool caseInsens = false);

// Characters.
bool isAllNum(std::string_view text);            // only 0-9 (also for the empty text)
int64_t charactersOfString(std::string_view text);  // display length: 2 per CJK-wide UTF-16 unit, else 1
bool isOlderVersionThan(std::string_view version, std::string_view other);
bool isNewerVersionThan(std::string_view version, std::string_view other);
// Case-insensitive regular-expression search; an invalid pattern gives false.
bool match(std::string_view text, std::string_view pattern);
bool isEmail(std::string_view text);
// Drops a pair of enclosing double or single quotes.
std::string unwrap(std::string_view text);
std::string MD5(std::string_view text);  // 32 lower-case hex digits of the UTF-8 bytes

// The text as it stands between double quotes in JSON: backslash, double quote and control
// characters escaped (\\, \", \n, \u00XX), everything else as it is.
std::string escapeJSONString(std::string_view text);

// HTML.
std::string escapeHTML(std::string_view text);
std::string unescapeHTML(std::string_view text);  // one pass; decoded characters are not decoded again
std::string stringByRemovingHTML(std::string_view text);

// Addresses.
std::string URLEncode(std::string_view text);
std::string URLEncoding(std::string_view text);
std::string URLDecoding(std::string_view text);
// The text with its percent escapes undone ("+" stays), read as UTF-8; nothing when an escape is
// broken or the bytes are not UTF-8.
std::optional<std::string> removingPercentEncoding(std::string_view text);
// The text made fit for an address: characters that an address cannot hold are percent-encoded,
// its delimiters (":/?#[]@!$&'()*+,;=%") are kept.
std::string toURL(std::string_view text);
std::vector<std::string> allURLs(std::string_view text);

// Dates. Instants are the run loop's wall time.
// "yyyy-MM-dd HH:mm:ss" at the start of the text, read as a local time in the current zone.
std::optional<std::chrono::system_clock::time_point> date(std::string_view text);
std::chrono::system_clock::time_point dateFromTimeInterval(std::string_view text);
std::string formatCurDate();  // now as "yyyy-MM-dd HH:mm:ss"
std::string formatCurDay();   // now as "yyyy-MM-dd"

}  // namespace zarv
