/*
 * Reads and writes dictionaries and arrays through helpers that answer a default, or do nothing,
 * when a value is missing, null or of the wrong type. The read tests start from record(), and the
 * setter and array tests build small values of their own. Value containers share storage when
 * copied, so several checks ask whether a result is a copy or the stored object. Nil and null
 * differ throughout: nil means no value, while null can be stored.
 */
#include "Category/SafeAccess.h"
#include "ZarvTest.h"

#include <climits>
#include <cmath>
#include <string>

namespace zarv::test {
namespace {

using fnd::Value;

// One server record holding every kind of value the getters meet.
Value record() {
    // Parsed anew on each call, so the keys one test adds do not show up in another.
    return Value::fromJSON(R"({
        "null": null, "int": 7, "neg": -3.9, "float": 3.9, "big": 5000000000, "yes": true, "no": false,
        "num_text": "12abc", "word": "abc", "dec_text": "3.9", "exp_text": " 3.5e2x", "neg_text": "  -42",
        "huge_text": "99999999999999999999", "tiny_text": "-99999999999999999999", "half": 2.5,
        "dict": {"a": 1}, "list": [1, null, 2, null], "nested": [[null]], "none": [],
        "entity": "&amp;lt;", "text": "小明"
    })");
}

TEST(SafeAccessTest, GetterTable) {
    Value d = record();
    // Beyond the range of a double, with and without an exponent part.
    const std::string underflow = "0." + std::string(400, '0') + "1";
    d.set("under_text", Value(underflow));
    d.set("under_exp", Value("1e-400"));
    d.set("over_exp", Value("0.0001e400"));
    struct Case {
        const char* key;
        int32_t asInt;
        int64_t asLongLong;
        double asDouble;
        const char* asString;
    };
    // Integer getters cut toward zero (-3.9 gives -3) and clamp to their range (5000000000 gives
    // INT32_MAX). From text they take the leading digits only, while the double getter also reads
    // an exponent: " 3.5e2x" is 3 but 350.0, and "1e-400" is 1 but 0.0. Trailing letters are
    // ignored, and containers give the defaults.
    const Case cases[] = {
        {"missing", 0, 0, 0.0, ""},
        {"null", 0, 0, 0.0, ""},
        {"int", 7, 7, 7.0, "7"},
        {"neg", -3, -3, -3.9, "-3.9"},
        {"float", 3, 3, 3.9, "3.9"},
        {"big", INT32_MAX, 5000000000LL, 5e9, "5000000000"},
        {"yes", 1, 1, 1.0, "1"},
        {"no", 0, 0, 0.0, "0"},
        {"num_text", 12, 12, 12.0, "12abc"},
        {"word", 0, 0, 0.0, "abc"},
        {"dec_text", 3, 3, 3.9, "3.9"},
        {"exp_text", 3, 3, 350.0, " 3.5e2x"},
        {"neg_text", -42, -42, -42.0, "  -42"},
        {"huge_text", INT32_MAX, INT64_MAX, 1e20, "99999999999999999999"},
        {"tiny_text", INT32_MIN, INT64_MIN, -1e20, "-99999999999999999999"},
        {"half", 2, 2, 2.5, "2.5"},
        {"dict", 0, 0, 0.0, ""},
        {"list", 0, 0, 0.0, ""},
        {"text", 0, 0, 0.0, "小明"},
        {"under_text", 0, 0, 0.0, underflow.c_str()},
        {"under_exp", 1, 1, 0.0, "1e-400"},
        {"over_exp", 0, 0, HUGE_VAL, "0.0001e400"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(intValueForKey(d, c.key), c.asInt);
        EXPECT_EQ(longlongForKey(d, c.key), c.asLongLong);
        EXPECT_DOUBLE_EQ(doubleValueForKey(d, c.key), c.asDouble);
        EXPECT_EQ(stringValueForKey(d, c.key), c.asString);
    }
}

TEST(SafeAccessTest, ObjectReadsDropNullsAndCopyArrays) {
    Value d = record();
    EXPECT_TRUE(safeObjectForKey(d, "null").isNil());
    EXPECT_TRUE(safeObjectForKey(d, "missing").isNil());

    Value first = safeObjectForKey(d, "list");
    Value second = safeObjectForKey(d, "list");
    // The two nulls are dropped, and each read builds a new array, so neither result shares
    // storage with the other or with the record.
    EXPECT_EQ(first, Value::array({1, 2}));
    EXPECT_FALSE(first.sharesStorageWith(second));
    EXPECT_FALSE(first.sharesStorageWith(d.get("list")));
    EXPECT_EQ(d.get("list").size(), 4u);  // the stored array keeps its nulls
    first.append(3);                      // and the copy is the caller's to change
    EXPECT_EQ(second.size(), 2u);

    // Only the outer level is filtered, so a null inside an inner array stays.
    EXPECT_EQ(safeObjectForKey(d, "nested"), Value::fromJSON("[[null]]"));
    Value none = safeObjectForKey(d, "none");
    // An empty array stays an array and does not turn into nil.
    EXPECT_TRUE(none.isArray());
    EXPECT_EQ(none.size(), 0u);

    // Nested dictionaries come back shared, strings as stored.
    EXPECT_TRUE(safeObjectForKey(d, "dict").sharesStorageWith(d.get("dict")));
    // Despite its name, arrayForKey hands back a string unchanged.
    EXPECT_EQ(arrayForKey(d, "text"), Value("小明"));

    // Keys given as values, and reads on values that are not dictionaries.
    EXPECT_TRUE(safeObjectForKey(d, Value()).isNil());
    EXPECT_TRUE(safeObjectForKey(d, Value::null()).isNil());
    EXPECT_TRUE(safeObjectForKey(d, Value(7)).isNil());
    EXPECT_EQ(safeObjectForKey(d, Value("int")), Value(7));
    for (const Value& notDict : {Value::array({1}), Value("x"), Value(3), Value(), Value::null()}) {
        EXPECT_TRUE(safeObjectForKey(notDict, "a").isNil());
        EXPECT_EQ(intValueForKey(notDict, "a"), 0);
        EXPECT_EQ(stringValueForKey(notDict, "a"), "");
    }
}

TEST(SafeAccessTest, UnescapeDecodesOnceAndOnlyStrings) {
    Value d = record();
    // A second pass would turn this into "<".
    EXPECT_EQ(unescapeStringForKey(d, "entity"), "&lt;");
    // Numbers are not converted here, unlike in stringValueForKey, which gives "7" for the same
    // key.
    EXPECT_EQ(unescapeStringForKey(d, "int"), "");
    EXPECT_EQ(unescapeStringForKey(d, "null"), "");
}

TEST(SafeAccessTest, GuardedSetters) {
    Value d = Value::dict({{"nick", "a"}, {"5", "five"}});
    // Setting nil removes the entry, while setting null stores a null.
    safeSetObject(d, Value(), "nick");
    EXPECT_FALSE(d.contains("nick"));
    safeSetObject(d, Value::null(), "marker");
    EXPECT_TRUE(d.get("marker").isNull());

    safeSetObject(d, Value("x"), Value(5));  // a non-string key changes nothing
    safeSetObject(d, Value(), Value(5));     // and names no entry to remove
    safeSetObject(d, Value("x"), Value::null());
    safeSetObject(d, Value(), Value());
    // Comparing the whole dictionary shows that none of the four calls had an effect. In
    // particular the number 5 did not reach the entry under the text "5".
    EXPECT_EQ(d, Value::dict({{"5", "five"}, {"marker", Value::null()}}));
    safeSetObject(d, Value(), Value("5"));
    EXPECT_FALSE(d.contains("5"));

    setIntValue(d, 5, "count");
    EXPECT_EQ(intValueForKey(d, "count"), 5);
    // The number is stored as text, and intValueForKey parses it back. setStringValueForKey below
    // stores its value as given, even a number.
    EXPECT_EQ(safeObjectForKey(d, "count"), Value("5"));
    setDoubleValue(d, 2.5, "price");
    EXPECT_EQ(d.get("price"), Value("2.5"));
    setStringValueForKey(d, Value(9), "raw");
    EXPECT_EQ(d.get("raw"), Value(9));

    // Setters reach every holder of the dictionary.
    Value holder = d;
    safeSetObject(d, Value(1), "shared");
    EXPECT_EQ(intValueForKey(holder, "shared"), 1);
}

TEST(SafeAccessTest, ArrayAccessIsIndexGuarded) {
    Value list = Value::array({Value::dict({{"id", 1}}), 2});
    EXPECT_EQ(longlongForKey(safeObjectAtIndex(list, 0), "id"), 1);
    EXPECT_TRUE(safeObjectAtIndex(list, 2).isNil());
    // The cast gives the largest size_t, the index a -1 would turn into.
    EXPECT_TRUE(safeObjectAtIndex(list, static_cast<size_t>(-1)).isNil());
    EXPECT_TRUE(safeObjectAtIndex(Value("x"), 0).isNil());
    EXPECT_TRUE(list.get("id").isNil());  // a key read on an array answers nothing

    safeRemoveObjectAtIndex(list, 5);
    EXPECT_EQ(list.size(), 2u);
    safeRemoveObjectAtIndex(list, 1);
    EXPECT_EQ(list.size(), 1u);

    safeAddObject(list, Value());
    safeAddObject(list, Value::null());
    safeAddObject(list, 3);
    // Nil and null are both skipped, so only the 3 was added.
    EXPECT_EQ(list.size(), 2u);

    safeAddObjectsFromArray(list, Value::array({1, Value::null()}));
    EXPECT_EQ(list.size(), 4u);
    // Adding in bulk keeps nulls, unlike safeAddObject.
    EXPECT_TRUE(list.at(3).isNull());
    safeAddObjectsFromArray(list, Value::null());
    safeAddObjectsFromArray(list, Value("x"));
    // The source grows while it is being read, so the helper must stop at the original four
    // entries, giving eight.
    safeAddObjectsFromArray(list, list);  // adding a list to itself doubles it once
    EXPECT_EQ(list.size(), 8u);
}

}  // namespace
}  // namespace zarv::test
