#include "ZarvTest.h"
#include "foundation/Value.h"

namespace zarv::test {
namespace {

using fnd::Value;

TEST(ValueTest, ContainersAreSharedBetweenHolders) {
    Value page = Value::dict({{"list", Value::array({1, 2})}});
    Value sameDict = page;
    Value list = page.get("list");
    sameDict.set("total", 9);
    list.append(3);
    EXPECT_EQ(page.get("total").intValue(), 9);
    EXPECT_EQ(page.get("list").size(), 3u);

    Value copy = page.mutableCopy();
    copy.set("total", 1);
    copy.get("list").append(4);  // shallow: nested list still shared
    EXPECT_EQ(page.get("total").intValue(), 9);
    EXPECT_EQ(page.get("list").size(), 4u);

    Value deep = page.deepCopy();
    deep.get("list").append(5);
    EXPECT_EQ(page.get("list").size(), 4u);
    EXPECT_EQ(deep, Value::fromJSON(R"({"list":[1,2,3,4,5],"total":9})"));
}

TEST(ValueTest, LargeIntegersSurviveAJsonRoundTrip) {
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
        std::string error;
        Value v = Value::fromJSON(bad, &error);
        EXPECT_TRUE(v.isNil()) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(ValueTest, WritesCompactAndPrettyJson) {
    Value v = Value::dict({{"b", Value::array({1, Value::null(), "x"})}, {"a", true}, {"n", Value()}});
    EXPECT_EQ(v.toJSON(), R"({"a":true,"b":[1,null,"x"],"n":null})");
    EXPECT_NE(v.toJSON(true).find("\n  \"a\": true"), std::string::npos);
}

}  // namespace
}  // namespace zarv::test
