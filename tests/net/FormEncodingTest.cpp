/*
 * Encodes a table of parameter dictionaries as URL-encoded form text and compares each result with
 * the exact string expected, covering key order, escaping, number formats and nesting.
 */
#include "net/FormEncoding.h"

#include <gtest/gtest.h>

using fnd::Value;

namespace {

struct EncodingCase {
    const char* name;
    Value params;
    std::string expected;
};

TEST(FormEncodingTest, EncodesSortedAndEscaped) {
    // Dictionary keys are sorted at each level, while array items keep their order: {3, "b", 1}
    // stays 3, b, 1. Text is escaped byte by byte in UTF-8, so é becomes %C3%A9. The big number is
    // 2^53 + 1, which a double cannot hold; passing it through one would end it in 2 instead of 3.
    const EncodingCase cases[] = {
        {"keys sorted", Value::dict({{"uid", 7}, {"pname", "zarv"}, {"a", "1"}}), "a=1&pname=zarv&uid=7"},
        {"byte order", Value::dict({{"b", "1"}, {"B", "2"}, {"_", "3"}, {"a1", "4"}, {"a", "5"}}), "B=2&_=3&a=5&a1=4&b=1"},
        {"space and reserved", Value::dict({{"q", "a b&c=d/e?f+g#h"}}), "q=a%20b%26c%3Dd%2Fe%3Ff%2Bg%23h"},
        {"unreserved stay", Value::dict({{"k", "AZaz09-._~"}}), "k=AZaz09-._~"},
        {"utf-8", Value::dict({{"nick", "小明é"}}), "nick=%E5%B0%8F%E6%98%8E%C3%A9"},
        {"numbers", Value::dict({{"i", 7}, {"neg", -3}, {"d", 0.5}, {"whole", 2.0}, {"big", 9007199254740993LL}, {"t", true}, {"f", false}}),
         "big=9007199254740993&d=0.5&f=0&i=7&neg=-3&t=1&whole=2"},
        {"nested", Value::dict({{"obj", Value::dict({{"z", "1"}, {"a", "x y"}})}, {"arr", Value::array({3, "b", 1})}}),
         "arr[]=3&arr[]=b&arr[]=1&obj[a]=x%20y&obj[z]=1"},
        {"deeper nesting", Value::dict({{"o", Value::dict({{"list", Value::array({Value::dict({{"k", 1}})})}})}}), "o[list][][k]=1"},
        {"null is a bare key, nil is left out", Value::dict({{"n", Value::null()}, {"gone", Value()}, {"a", "x"}}), "a=x&n"},
        {"key escaped", Value::dict({{"a key&", "v"}}), "a%20key%26=v"},
        {"empty string value", Value::dict({{"e", ""}}), "e="},
        {"empty dictionary", Value::dictionary(), ""},
        {"not a dictionary", Value::array({1, 2}), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(net::FormEncoding::encode(c.params), c.expected) << c.name;
}

}  // namespace
