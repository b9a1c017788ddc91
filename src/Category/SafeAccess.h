#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/Value.h"

// Nil-safe reading and writing of server data. Every server value is read through these getters:
// a missing key, the JSON null marker, a number sent as text or text sent as a number, and a
// value of an unexpected kind give nothing or 0 instead of failing. A getter applied to a value
// that is not a dictionary (an array, a string, a number, nil) answers nothing or 0.
namespace zarv {

// Dictionary getters.

// The entry, or nil for a missing entry or the null marker. An array entry comes back as a new
// array without its null elements (only the top level is cleaned; each call copies).
fnd::Value safeObjectForKey(const fnd::Value& dict, std::string_view key);
// Keys given as values: nil and the null marker give nil; a string key is looked up; keys of other
// kinds never name an entry (dictionary keys are strings).
fnd::Value safeObjectForKey(const fnd::Value& dict, const fnd::Value& key);
inline fnd::Value safeObjectForKey(const fnd::Value& dict, const char* key) {
    return safeObjectForKey(dict, std::string_view(key));
}
inline fnd::Value safeObjectForKey(const fnd::Value& dict, const std::string& key) {
    return safeObjectForKey(dict, std::string_view(key));
}

// Numbers: texts read their leading decimal number ("12abc" gives 12, "abc" 0, "3.9" 3) and
// saturate at the limits of the width; numbers truncate toward zero; true is 1. Other kinds give 0.
int32_t intValueForKey(const fnd::Value& dict, std::string_view key);
int64_t longlongForKey(const fnd::Value& dict, std::string_view key);
double doubleValueForKey(const fnd::Value& dict, std::string_view key);

// A number as its decimal text (7 gives "7", 2.5 "2.5", true "1"), a string as it is; every
// other kind, and a missing entry, gives the empty text.
std::string stringValueForKey(const fnd::Value& dict, std::string_view key);
// A string entry with its HTML entities decoded once; every other kind gives the empty text.
std::string unescapeStringForKey(const fnd::Value& dict, std::string_view key);
// Exactly safeObjectForKey (the kind is not checked).
inline fnd::Value arrayForKey(const fnd::Value& dict, std::string_view key) { return safeObjectForKey(dict, key); }

// Dictionary setters (the dictionary is shared, so these change it for every holder).

// Sets the entry; a nil value removes it. The null marker is stored like any value.
void safeSetObject(const fnd::Value& dict, fnd::Value value, std::string_view key);
// Keys given as values: nil and the null marker change nothing; a nil value removes the entry a
// string key names; a non-string key with a value changes nothing.
void safeSetObject(const fnd::Value& dict, fnd::Value value, const fnd::Value& key);
inline void safeSetObject(const fnd::Value& dict, fnd::Value value, const char* key) {
    safeSetObject(dict, std::move(value), std::string_view(key));
}
inline void safeSetObject(const fnd::Value& dict, fnd::Value value, const std::string& key) {
    safeSetObject(dict, std::move(value), std::string_view(key));
}
// Store the number's decimal text (request parameters travel as strings).
void setIntValue(const fnd::Value& dict, int32_t value, std::string_view key);
void setDoubleValue(const fnd::Value& dict, double value, std::string_view key);
// The same as safeSetObject.
inline void setStringValueForKey(const fnd::Value& dict, fnd::Value value, std::string_view key) {
    safeSetObject(dict, std::move(value), key);
}

// Arrays.

// The element when index < count, else nil (an index of -1 converts to a huge one).
fnd::Value safeObjectAtIndex(const fnd::Value& array, size_t index);
// Removes the element when index < count.
void safeRemoveObjectAtIndex(const fnd::Value& array, size_t index);
// Appends the value unless it is nil or the null marker.
void safeAddObject(const fnd::Value& array, fnd::Value value);
// Appends every element of other when it is an array (nulls included); anything else is ignored.
void safeAddObjectsFromArray(const fnd::Value& array, const fnd::Value& other);

// The platform's number readings, shared with the other helpers.
int64_t integerFromText(std::string_view text, int64_t min, int64_t max);
double doubleFromText(std::string_view text);
// Shortest decimal text that reads back as the same double; whole numbers have no fraction.
std::string decimalText(double value);

// The number of elements of an array; 0 for any other kind.
inline size_t arrayCount(const fnd::Value& list) { return list.isArray() ? list.size() : 0; }
// A string value as it is; the empty text for any other kind.
inline std::string stringOrEmpty(const fnd::Value& v) { return v.isString() ? v.stringValue() : std::string(); }

}  // namespace zarv
