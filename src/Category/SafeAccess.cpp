/*
 * Reads and edits dynamic dictionaries and arrays, turning absent, null or mismatched entries into
 * defaults. The typed readers fetch through entry and convert by the stored kind; text goes
 * through integerFromText or doubleFromText, which skip leading white space and stop at the first
 * character that does not fit. Integer results are held to the target range instead of wrapping.
 * The setters and array functions change contents through a const Value reference, so const on
 * these parameters does not mean that the contents stay the same.
 */
#include "Category/SafeAccess.h"

#include <charconv>
#include <algorithm>
#include <cmath>
#include <limits>

#include "Category/StringExtension.h"

namespace zarv {

using fnd::Value;
using fnd::ValueArray;

namespace {

// The entry as stored, or nil; no copy. Null markers read as nil.
const Value& entry(const Value& dict, std::string_view key) {
    const Value& v = dict.get(key);  // nil for anything but a dictionary
    // The result is a reference, so use it before the dictionary changes.
    return v.isNull() ? fnd::nilValue() : v;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

int64_t saturate(double d, int64_t min, int64_t max) {
    if (std::isnan(d)) return 0;
    d = std::trunc(d);
    // Both limits are tested before the cast. INT64_MAX rounds up to 2^63 as a double, and casting
    // that value would be undefined, so >= is needed rather than >.
    if (d <= static_cast<double>(min)) return min;
    if (d >= static_cast<double>(max)) return max;
    return static_cast<int64_t>(d);
}

int64_t integerReading(const Value& v, int64_t min, int64_t max) {
    switch (v.type()) {
    case Value::Type::Bool: return v.boolValue() ? 1 : 0;
    case Value::Type::Int: return std::clamp(v.intValue(), min, max);
    case Value::Type::Double: return saturate(v.doubleValue(), min, max);
    case Value::Type::String: return integerFromText(v.stringValue(), min, max);
    default: return 0;
    }
}

// The power of ten of the first non-zero digit of a decimal number text (digits, an optional
// point and fraction, an optional exponent), saturated far beyond the range of a double.
int64_t significantExponent(std::string_view number) {
    size_t exp = number.find_first_of("eE");
    std::string_view mantissa = number.substr(0, exp);
    int64_t power =
        exp == std::string_view::npos ? 0 : integerFromText(number.substr(exp + 1), -1000000000, 1000000000);
    // Without a point, npos is cut to the length, as if the point followed the last digit.
    size_t point = std::min(mantissa.find('.'), mantissa.size());
    size_t first = mantissa.find_first_of("123456789");
    if (first == std::string_view::npos) return INT64_MIN;  // zero
    // In "250.5" the first digit is at 0 and the point at 3, giving 2; in "0.004" they are at 4
    // and 1, giving -3.
    int64_t place = first < point ? static_cast<int64_t>(point - first) - 1 : -static_cast<int64_t>(first - point);
    // Both parts are held within a billion, so the sum cannot overflow.
    return power + std::clamp<int64_t>(place, -1000000000, 1000000000);
}

}  // namespace

// The range must contain 0, because the sum starts there and text without digits returns it.
int64_t integerFromText(std::string_view text, int64_t min, int64_t max) {
    size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Accumulate toward the sign so that the smallest value is reachable.
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        int digit = text[i] - '0';
        if (negative) {
            // Tested before multiplying, so the step cannot overflow. With min -128 and value -12,
            // digit 8 gives the limit -12 and passes to -128; digit 9 gives -11 and returns min.
            if (value < (min + digit) / 10) return min;
            value = value * 10 - digit;
            // Matters when min is near zero: for "-5" with min 0 the division above truncates to 0
            // and lets the digit through.
            if (value < min) return min;
        } else {
            // The mirror of the negative branch: with max 127 and value 12, digit 7 passes and
            // digit 8 returns max.
            if (value > (max - digit) / 10) return max;
            value = value * 10 + digit;
            if (value > max) return max;
        }
    }
    return value;
}

double doubleFromText(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    size_t numberStart = i;
    size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    }
    // Accepts "5." and ".5", but a lone sign or point has no digits and reads as zero.
    if (digits == 0) return 0.0;
    size_t end = i;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        size_t expStart = j;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
        // The exponent counts only if it has digits, so "3em" and "3e+" both read as 3.
        if (j > expStart) end = j;
    }
    double value = 0.0;
    // from_chars takes neither leading white space nor a plus sign and would accept "inf" and
    // "nan", so it gets just the range scanned above.
    auto [ptr, ec] = std::from_chars(text.data() + numberStart, text.data() + end, value);
    // "1e400" has exponent 400 and becomes infinity; "0.1e-400" has -401 and becomes zero.
    if (ec == std::errc::result_out_of_range) {
        // Overflow reads as infinity, underflow as zero: the decimal exponent of the first
        // significant digit tells which ("0.000…1" underflows without any exponent part).
        value = significantExponent(text.substr(numberStart, end - numberStart)) > 0
                    ? std::numeric_limits<double>::infinity()
                    : 0.0;
    } else if (ec != std::errc()) {
        return 0.0;
    }
    // Applied last, so "-1e400" becomes negative infinity.
    return negative ? -value : value;
}

std::string decimalText(double value) {
    char buf[32];
    // Without a precision, to_chars writes the shortest text that reads back as the same double,
    // whatever the locale: 0.1 gives "0.1".
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc()) return "0";
    return std::string(buf, ptr);
}

Value safeObjectForKey(const Value& dict, std::string_view key) {
    const Value& v = entry(dict, key);
    if (!v.isArray()) return v;
    // Nulls are dropped from this array's top level alone; those inside nested containers stay.
    ValueArray cleaned;
    cleaned.reserve(v.size());
    for (const Value& item : v.items())
        if (!item.isNull()) cleaned.push_back(item);
    return Value::array(std::move(cleaned));
}

Value safeObjectForKey(const Value& dict, const Value& key) {
    if (!key.isString()) return Value();
    return safeObjectForKey(dict, std::string_view(key.stringValue()));
}

int32_t intValueForKey(const Value& dict, std::string_view key) {
    // The reading is already clamped, so the cast loses nothing: a stored 3000000000 gives
    // 2147483647.
    return static_cast<int32_t>(integerReading(entry(dict, key), INT32_MIN, INT32_MAX));
}

int64_t longlongForKey(const Value& dict, std::string_view key) {
    return integerReading(entry(dict, key), INT64_MIN, INT64_MAX);
}

double doubleValueForKey(const Value& dict, std::string_view key) {
    const Value& v = entry(dict, key);
    if (v.isString()) return doubleFromText(v.stringValue());
    return v.doubleValue();  // numbers; 0.0 for every other kind
}

std::string stringValueForKey(const Value& dict, std::string_view key) {
    const Value& v = entry(dict, key);
    switch (v.type()) {
    case Value::Type::String: return v.stringValue();
    case Value::Type::Bool: return v.boolValue() ? "1" : "0";
    case Value::Type::Int: return std::to_string(v.intValue());
    case Value::Type::Double: return decimalText(v.doubleValue());
    default: return {};
    }
}

std::string unescapeStringForKey(const Value& dict, std::string_view key) {
    const Value& v = entry(dict, key);
    // Numbers give an empty string here, unlike in stringValueForKey.
    if (!v.isString()) return {};
    return unescapeHTML(v.stringValue());
}

void safeSetObject(const Value& dict, Value value, std::string_view key) {
    // Nil removes the entry, whereas a null marker is stored like other values.
    if (value.isNil()) {
        dict.erase(key);
        return;
    }
    dict.set(std::string(key), std::move(value));
}

void safeSetObject(const Value& dict, Value value, const Value& key) {
    if (key.isNilOrNull()) return;
    if (!key.isString()) return;  // no entry can have a key of another kind
    safeSetObject(dict, std::move(value), std::string_view(key.stringValue()));
}

void setIntValue(const Value& dict, int32_t value, std::string_view key) {
    // Stored as decimal text, not as a number; intValueForKey parses it back.
    safeSetObject(dict, Value(std::to_string(value)), key);
}

void setDoubleValue(const Value& dict, double value, std::string_view key) {
    safeSetObject(dict, Value(decimalText(value)), key);
}

Value safeObjectAtIndex(const Value& array, size_t index) {
    // A negative index converts to a huge size_t and fails the bounds test too.
    if (!array.isArray() || index >= array.size()) return Value();
    return array.at(index);
}

void safeRemoveObjectAtIndex(const Value& array, size_t index) {
    if (array.isArray() && index < array.size()) array.removeAt(index);
}

void safeAddObject(const Value& array, Value value) {
    // Nil and null markers are both skipped, while safeAddObjectsFromArray appends the other
    // array's items unfiltered.
    if (value.isNilOrNull()) return;
    array.append(std::move(value));
}

void safeAddObjectsFromArray(const Value& array, const Value& other) {
    if (!array.isArray() || !other.isArray()) return;
    ValueArray items = other.items();  // a copy, so that adding an array to itself is safe
    auto& target = array.mutableItems();
    // The moves empty the local copy, so other keeps its items.
    target.insert(target.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
}

}  // namespace zarv
