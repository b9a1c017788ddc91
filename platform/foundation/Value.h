#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace fnd {

class Value;
class ValueDictionary;
class JsonReader;

using ValueArray = std::vector<Value>;

// The dynamic value that server data, plists and user defaults are made of.
//
// Kinds: nil (no object at all), the JSON null marker, bool, 64-bit integer, double, string,
// array and dictionary. Arrays and dictionaries have reference semantics: copying a Value
// shares the container, so a change made through one holder is seen by every holder, as with
// the platform's mutable collections. mutableCopy() and deepCopy() make new containers.
class Value {
public:
    enum class Type { Nil, Null, Bool, Int, Double, String, Array, Dictionary };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : data_(b) {}
    Value(int i) : data_(static_cast<int64_t>(i)) {}
    Value(long i) : data_(static_cast<int64_t>(i)) {}
    Value(long long i) : data_(static_cast<int64_t>(i)) {}
    Value(unsigned i) : data_(static_cast<int64_t>(i)) {}
    Value(double d) : data_(d) {}
    Value(const char* s) : data_(std::string(s)) {}
    Value(std::string s) : data_(std::move(s)) {}
    Value(std::string_view s) : data_(std::string(s)) {}

    static Value null();
    // New, empty containers.
    static Value array();
    static Value dictionary();
    // New containers filled from lists, for building values in code:
    //   Value::array({1, Value::null(), "x"}), Value::dict({{"uid", 7}, {"nick", "小明"}}).
    static Value array(std::initializer_list<Value> items);
    static Value array(ValueArray items);
    static Value dict(std::initializer_list<std::pair<const std::string, Value>> items);

    Type type() const { return static_cast<Type>(data_.index()); }
    bool isNil() const { return type() == Type::Nil; }
    bool isNull() const { return type() == Type::Null; }
    bool isNilOrNull() const { return isNil() || isNull(); }
    bool isBool() const { return type() == Type::Bool; }
    bool isInt() const { return type() == Type::Int; }
    bool isDouble() const { return type() == Type::Double; }
    // Bool, integer and double: the kinds the platform keeps as numbers.
    bool isNumber() const { return isBool() || isInt() || isDouble(); }
    bool isString() const { return type() == Type::String; }
    bool isArray() const { return type() == Type::Array; }
    bool isDictionary() const { return type() == Type::Dictionary; }
    bool isContainer() const { return isArray() || isDictionary(); }

    // Plain readings of scalar kinds; other kinds give false, 0, 0.0 or the empty string.
    // The lenient conversions of server data live in the app's nil-safe getters.
    bool boolValue() const;
    int64_t intValue() const;
    double doubleValue() const;
    const std::string& stringValue() const;

    // Containers are shared, so changing one is not a change of the handle: the mutators are
    // const, like sending a change to a mutable array that any holder may reach.

    // Arrays. On other kinds: size() is 0, at() gives nil, changes are ignored.
    size_t size() const;
    const Value& at(size_t index) const;
    void append(Value v) const;
    void insert(size_t index, Value v) const;
    void removeAt(size_t index) const;
    void removeAll() const;
    // The elements themselves; an empty list for other kinds.
    const ValueArray& items() const;
    ValueArray& mutableItems() const;

    // Dictionaries. On other kinds: get() gives nil and changes are ignored.
    const Value& get(std::string_view key) const;
    bool contains(std::string_view key) const;
    void set(std::string key, Value v) const;
    void erase(std::string_view key) const;
    std::vector<std::string> keys() const;
    const ValueDictionary& entries() const;
    ValueDictionary& mutableEntries() const;

    // True when both hold the very same array or dictionary (identity, not equality).
    bool sharesStorageWith(const Value& other) const;

    // A new container holding the same elements (shallow); scalars copy as they are.
    Value mutableCopy() const;
    // A new container all the way down: nothing nested is shared with this value.
    Value deepCopy() const;

    // Deep equality, as isEqual: compares contents. Integers and doubles compare by number;
    // bools compare equal to 0 and 1 as the platform's numbers do.
    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

    // JSON. Parsing gives mutable containers and accepts fragments ("3", "\"a\"", "null").
    // Malformed text gives nil and, when asked, a description of the fault; it never throws.
    static Value fromJSON(std::string_view text, std::string* error = nullptr);
    // Nil is written as null. Doubles that hold whole numbers keep a fraction-less form.
    std::string toJSON(bool pretty = false) const;

private:
    using ArrayPtr = std::shared_ptr<ValueArray>;
    using DictPtr = std::shared_ptr<ValueDictionary>;
    struct NullMarker {
        bool operator==(const NullMarker&) const = default;
    };
    std::variant<std::monostate, NullMarker, bool, int64_t, double, std::string, ArrayPtr, DictPtr> data_;
};

// The entries of a dictionary, in the order of their keys (byte by byte), each key once. Kept in
// one vector: a lookup is a binary search, and reading all of them is a walk through memory. An
// insertion moves the entries after it, which suits the small dictionaries of server data and
// settings.
class ValueDictionary {
public:
    using value_type = std::pair<std::string, Value>;
    using const_iterator = std::vector<value_type>::const_iterator;
    using iterator = const_iterator;

    ValueDictionary() = default;
    // From a list of pairs; of keys given twice, the first one counts.
    template <class It>
    ValueDictionary(It first, It last) {
        for (; first != last; ++first) insert(first->first, first->second);
    }

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    const_iterator find(std::string_view key) const;
    bool contains(std::string_view key) const { return find(key) != end(); }

    // Adds the entry unless the key is there already.
    void insert(std::string_view key, const Value& v);
    void insert_or_assign(std::string key, Value v);
    void erase(const_iterator it) { entries_.erase(it); }
    void clear() { entries_.clear(); }

    bool operator==(const ValueDictionary& other) const { return entries_ == other.entries_; }

private:
    friend class JsonReader;
    std::vector<value_type>::iterator lowerBound(std::string_view key);
    std::vector<value_type> entries_;
};

// A shared nil that accessors can hand out by reference.
const Value& nilValue();

}  // namespace fnd
