/*
 * Checks the dynamic value type: how containers are shared and copied, how dictionaries order
 * their keys, and how JSON is read and written. The parser is measured against nlohmann's, which
 * serves as the reference. Both results are turned into text by a pair of exact() functions that
 * use the same notation, so one string comparison covers kind, content and nesting, and a refused
 * text comes out as "nil" on both sides.
 */
#include <nlohmann/json.hpp>

#include <cstdio>

#include "ZarvTest.h"
#include "foundation/Value.h"

namespace zarv::test {
namespace {

using fnd::Value;
using namespace std::string_literals;

// The format %a writes a double in hexadecimal without rounding, so two doubles that differ in
// their last bit, or 0.0 and -0.0, give different texts. The "d" keeps 3.0 apart from the integer
// 3, which is written "i3".
std::string exactDouble(double d) {
    char text[64];
    std::snprintf(text, sizeof text, "d%a", d);
    return text;
}

// Kinds and contents, exactly: integers and doubles apart, doubles to the last bit.
std::string exact(const Value& v) {
    switch (v.type()) {
    case Value::Type::Nil: return "nil";
    case Value::Type::Null: return "null";
    case Value::Type::Bool: return v.boolValue() ? "true" : "false";
    case Value::Type::Int: return "i" + std::to_string(v.intValue());
    case Value::Type::Double: return exactDouble(v.doubleValue());
    case Value::Type::String: return "s<" + v.stringValue() + ">";
    case Value::Type::Array: {
        std::string out = "[";
        for (const auto& item : v.items()) out += exact(item) + ",";
        return out + "]";
    }
    case Value::Type::Dictionary: {
        std::string out = "{";
        // Entries come in key order, and nlohmann's default object is sorted by key too, so equal
        // dictionaries give equal texts whatever order the JSON had.
        for (const auto& [key, item] : v.entries()) out += "<" + key + ">:" + exact(item) + ",";
        return out + "}";
    }
    }
    // Reached only by a type outside the cases above. Without a default label, the compiler can
    // warn when a new kind is not handled.
    return "?";
}

// The same for nlohmann's tree, its unsigned numbers past the signed range read as doubles.
std::string exact(const nlohmann::json& j) {
    switch (j.type()) {
    // What nlohmann's parser returns for a refused text when exceptions are off; it is written as
    // Value's nil so that two refusals compare equal.
    case nlohmann::json::value_t::discarded: return "nil";
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return j.get<bool>() ? "true" : "false";
    case nlohmann::json::value_t::number_integer: return "i" + std::to_string(j.get<int64_t>());
    case nlohmann::json::value_t::number_unsigned: {
        const auto u = j.get<uint64_t>();
        // 9223372036854775807 still fits and is written as an integer; 9223372036854775808 is one
        // too many and becomes the double 2^63, as Value reads it.
        return u > static_cast<uint64_t>(INT64_MAX) ? exactDouble(static_cast<double>(u)) : "i" + std::to_string(u);
    }
    case nlohmann::json::value_t::number_float: return exactDouble(j.get<double>());
    case nlohmann::json::value_t::string: return "s<" + j.get<std::string>() + ">";
    case nlohmann::json::value_t::array: {
        std::string out = "[";
        for (const auto& item : j) out += exact(item) + ",";
        return out + "]";
    }
    case nlohmann::json::value_t::object: {
        std::string out = "{";
        for (const auto& [key, item] : j.items()) out += "<" + key + ">:" + exact(item) + ",";
        return out + "}";
    }
    default: return "?";
    }
}

TEST(ValueTest, ContainersAreSharedBetweenHolders) {
    Value page = Value::dict({{"list", Value::array({1, 2})}});
    Value sameDict = page;
    // A second handle on the array inside page, not a copy: appending through it makes page's own
    // list three long.
    Value list = page.get("list");
    sameDict.set("total", 9);
    list.append(3);
    EXPECT_EQ(page.get("total").intValue(), 9);
    EXPECT_EQ(page.get("list").size(), 3u);

    Value copy = page.mutableCopy();
    copy.set("total", 1);
    copy.get("list").append(4);  // shallow: nested list still shared
    // The copy has a dictionary of its own, so its total of 1 does not reach page, while the 4
    // appended to the nested list does.
    EXPECT_EQ(page.get("total").intValue(), 9);
    EXPECT_EQ(page.get("list").size(), 4u);

    Value deep = page.deepCopy();
    deep.get("list").append(5);
    EXPECT_EQ(page.get("list").size(), 4u);
    // The deep copy took the list as it stood, with the 3 and 4 added through other handles, and
    // alone received the 5.
    EXPECT_EQ(deep, Value::fromJSON(R"({"list":[1,2,3,4,5],"total":9})"));
}

TEST(ValueTest, DictionaryKeepsOneEntryPerKeyInKeyOrder) {
    Value d = Value::dict({{"m", 1}, {"b", 2}, {"m", 3}});  // a key given twice: the first counts
    EXPECT_EQ(d.get("m").intValue(), 1);
    // The keys are put in out of order, among them the empty one, which is a key like the others.
    for (const char* key : {"z", "ab", "a", "中", ""}) d.set(key, key);
    // Setting a key that exists replaces its value, unlike a repeated key in Value::dict, where
    // the first one stays.
    d.set("b", 6);
    d.erase("m");
    // Erasing a key that is not there changes nothing.
    d.erase("missing");
    // Keys are ordered by their bytes: the empty key first, "a" before "ab", and the Chinese one
    // last, since its UTF-8 bytes are above those of ASCII.
    EXPECT_EQ(d.keys(), (std::vector<std::string>{"", "a", "ab", "b", "z", "中"}));
    EXPECT_EQ(d.get("b").intValue(), 6);
    EXPECT_TRUE(d.get("m").isNil());
    EXPECT_FALSE(d.contains("m"));
    EXPECT_TRUE(d.contains(""));
    EXPECT_EQ(d, Value::fromJSON(R"({"中":"中","z":"z","b":6,"ab":"ab","a":"a","":""})"));
    // Differs only in the empty key, which must count in the comparison.
    EXPECT_NE(d, Value::fromJSON(R"({"中":"中","z":"z","b":6,"ab":"ab","a":"a"})"));
}

TEST(ValueTest, LargeIntegersSurviveAJsonRoundTrip) {
    // The digits of the second number, without the sign, are one more than INT64_MAX, so a parser
    // that read them as a signed number and negated it afterwards would overflow. The first is
    // 2^53 + 1, which a double would round.
    Value v = Value::fromJSON(R"({"id":9007199254740993,"neg":-9223372036854775808,"d":2.5})");
    ASSERT_TRUE(v.isDictionary());
    EXPECT_EQ(v.get("id").intValue(), 9007199254740993LL);
    EXPECT_TRUE(v.get("id").isInt());
    EXPECT_EQ(v.get("neg").intValue(), INT64_MIN);
    Value back = Value::fromJSON(v.toJSON());
    EXPECT_EQ(back.get("id").intValue(), 9007199254740993LL);
    EXPECT_EQ(back.get("d").doubleValue(), 2.5);
}

TEST(ValueTest, ParsesFragmentsAndKeepsKindsApart) {
    struct Case {
        const char* json;
        Value::Type type;
    } cases[] = {
        {"null", Value::Type::Null}, {"true", Value::Type::Bool},       {"3", Value::Type::Int},
        {"3.0", Value::Type::Double}, {"\"中Zarv\"", Value::Type::String}, {"[]", Value::Type::Array},
        {"{}", Value::Type::Dictionary},
    };
    // The point alone decides the kind of a number: "3" is an integer, "3.0" a double. A text,
    // number or literal is accepted without a container around it.
    for (const auto& c : cases) {
        std::string error;
        Value v = Value::fromJSON(c.json, &error);
        EXPECT_EQ(v.type(), c.type) << c.json;
        EXPECT_TRUE(error.empty()) << c.json;
    }
    EXPECT_EQ(Value::fromJSON("\"中Zarv\"").stringValue(), "中Zarv");
}

TEST(ValueTest, MalformedJsonGivesNilAndAnError) {
    for (const char* bad : {"", "{", "{\"a\":}", "[1,2", "nul", "{\"a\":1}x", "\xff"}) {
        // New for each text, so a message left by an earlier one cannot pass for this one's.
        std::string error;
        Value v = Value::fromJSON(bad, &error);
        EXPECT_TRUE(v.isNil()) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

// Parsing reads every text as nlohmann's parser does: the same values of the same kinds, and the
// same texts refused.
TEST(ValueTest, ParsesAndRefusesAsNlohmannDoes) {
    // The texts ending in s are std::string literals that keep their zero bytes: "1\0garbage"s is
    // nine characters long, where a plain literal would end after the 1 and be accepted as a
    // number.
    const std::string cases[] = {
        // Numbers.
        "0", "-0", "-0.0", "1.5e3", "1E+2", "1e-2", "0.1", "2.5E-3", "9223372036854775807", "9223372036854775808",
        "12345678901234567890", "18446744073709551615", "18446744073709551616", "-9223372036854775808",
        "-9223372036854775809", "123456789012345678901234567890", "1" + std::string(400, '0'), "1e400", "-1e400",
        "1e-400", "4.9e-324", "2.2250738585072011e-308", "01", "-01", "1.", ".5", "-", "+1", "1e", "1e+", "-a", "0x10",
        "1.5e3.2", "1.5.2", "[1e5,-2E-2,0e0]",
        // Literals.
        "true", "false", "null", "tru", "nulll", "True", "nan", "Infinity", "[true,false,null]", "[truefalse]",
        // Texts.
        R"("")", R"("\"\\\/\b\f\n\r\t")", R"("\u00e9\u4E2D")", R"("\ud83d\ude00")", R"("\ud83d")", R"("\ude00")",
        R"("\ud83dx")", R"("\ud83d\u0041")", R"("\ud83d\ud83d")", R"("\u0000")", R"("\x")", R"("\u12")", R"("\u12g4")",
        R"("中\n文")", "\"a\tb\"", "\"\x7f\"", "\"\xc3\xa9\"", "\"\xc0\xaf\"", "\"\xc1\xbf\"", "\"\xe0\x80\xaf\"",
        "\"\xe0\xa0\x80\"", "\"\xed\x9f\xbf\"", "\"\xed\xa0\x80\"", "\"\xef\xbf\xbf\"", "\"\xf0\x8f\xbf\xbf\"",
        "\"\xf0\x9f\x98\x80\"", "\"\xf4\x8f\xbf\xbf\"", "\"\xf4\x90\x80\x80\"", "\"\xf5\x80\x80\x80\"", "\"\xe4\xb8\"",
        "\"\xe4\xb8\"x", "\"\xff\"", "\"\x80\"", "\"abc", "\"a\\", R"("a\"b\\)", "\"\\u4e2d\xe6\x96\x87\xff\"",
        // Containers, whitespace and what follows the value.
        "[]", "{}", " [ 1 , [ ] , { } ] ", "[1,]", "[,1]", R"({"a":1,})", R"({"a" 1})", "{a:1}", R"({"a":1 "b":2})",
        "[1 2]", R"({"b":1,"a":2,"b":3})", R"({"":0,"a":{"c":[{}],"b":null}})", "[[[]]]", "]", "}", "[}", "{]",
        R"({"a":1]})", "", "   ", "\t\r\n 1 \n", "\f1", "1\v", "\xef\xbb\xbf[1]", "\xef\xbb\xbf", "\xef\xbb[1]",
        "[1]\xef\xbb\xbf", "1\0garbage"s, "1 \0 ]"s, "\0"s, "[1\0]"s, "\"a\0b\""s, "1 2", R"({"a":1}x)", "nul", "{",
        R"({"a":})", "[1,2", "\xff",
    };
    for (const std::string& text : cases) {
        std::string error;
        const Value ours = Value::fromJSON(text, &error);
        // With false as the last argument, nlohmann gives a discarded value instead of throwing,
        // so refused texts can go through the same comparison.
        const auto theirs = nlohmann::json::parse(text, nullptr, false);
        EXPECT_EQ(exact(ours), exact(theirs)) << text;
        // There is an error exactly when the result is nil. The text "null" gives Null, which is
        // not nil, and so must leave the error empty.
        EXPECT_EQ(error.empty(), !ours.isNil()) << text;
    }
}

TEST(ValueTest, RefusesTextNestedDeeperThanFiveHundredTwelve) {
    EXPECT_TRUE(Value::fromJSON(std::string(512, '[') + std::string(512, ']')).isArray());
    std::string error;
    // The 512 arrays are accepted on their own, as above; the dictionary inside them is level 513,
    // so both kinds of container count towards the limit.
    EXPECT_TRUE(Value::fromJSON(std::string(512, '[') + R"({"a":1})" + std::string(512, ']'), &error).isNil());
    EXPECT_NE(error.find("nested too deeply"), std::string::npos) << error;
}

TEST(ValueTest, WritesCompactAndPrettyJson) {
    // The empty Value under "n" keeps its entry and is written as null, the same as Value::null()
    // in the array.
    Value v = Value::dict({{"b", Value::array({1, Value::null(), "x"})}, {"a", true}, {"n", Value()}});
    EXPECT_EQ(v.toJSON(), R"({"a":true,"b":[1,null,"x"],"n":null})");
    // Looks for one line only: two spaces of indentation and a space after the colon.
    EXPECT_NE(v.toJSON(true).find("\n  \"a\": true"), std::string::npos);
}

}  // namespace
}  // namespace zarv::test
