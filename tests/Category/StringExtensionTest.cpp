/*
 * Checks the string helpers for HTML, trimming, character tests, percent-encoding, dates and file
 * paths, and then the JSON conversion. Pure functions are tested with plain TEST. The date and
 * path tests use StringDateTest, which fixes the zone to Shanghai because the texts name none, and
 * they rely on ZarvTest for the clock and a temporary folder. Failed input mostly gives "", nil or
 * an empty optional.
 */
#include "Category/JSONExtension.h"
#include "Category/PathExtension.h"
#include "Category/StringExtension.h"
#include "ZarvTest.h"
#include "foundation/Locale.h"
#include "foundation/Sandbox.h"

#include <cmath>
#include <filesystem>

namespace zarv::test {
namespace {

using fnd::Value;

TEST(StringExtensionTest, HtmlEntitiesDecodeInOnePass) {
    EXPECT_EQ(unescapeHTML("a & b"), "a & b");
    EXPECT_EQ(unescapeHTML("&amp;lt;"), "&lt;");
    // An entity needs its closing semicolon, so the final "&amp" stays as it is.
    EXPECT_EQ(unescapeHTML("&lt;p&gt;&quot;x&quot;&#39;&#039;&hellip;&amp"), "<p>\"x\"''\u2026&amp");
    EXPECT_EQ(escapeHTML("<a href=\"x\">Tom & 'Jerry'</a>"), "&lt;a href=&quot;x&quot;&gt;Tom &amp; 'Jerry'&lt;/a&gt;");
    // Escaping and then unescaping must return the original, even for text that already contains
    // entities.
    for (const char* text : {"<a href=\"x\">Tom & Jerry</a>", "&amp;&lt;", "纯文本", "&hellip"})
        EXPECT_EQ(unescapeHTML(escapeHTML(text)), text);
    // Each tag becomes one space, which is why two follow the closing tag. A "<" that opens no tag
    // is kept.
    EXPECT_EQ(stringByRemovingHTML("<p>你好<br/>世界</p> 1 < 2"), " 你好 世界  1 < 2");
}

TEST(StringExtensionTest, BlankTests) {
    // Anything that is not a string counts as empty, even the number 5. The ideographic space
    // U+3000 counts as white space.
    EXPECT_TRUE(stringIsEmpty(Value(5)));
    EXPECT_TRUE(stringIsEmpty(Value()));
    EXPECT_TRUE(stringIsEmpty(Value::null()));
    EXPECT_TRUE(stringIsEmpty(Value::array({"a"})));
    EXPECT_TRUE(stringIsEmpty(Value(" \n\t\u3000 ")));
    EXPECT_FALSE(stringIsEmpty(Value(" a ")));
    EXPECT_TRUE(stringIsNoEmpty(Value("字")));

    EXPECT_EQ(trim(" \t\u3000你好 世界\n "), "你好 世界");
    EXPECT_EQ(trim("\n\n"), "");
    EXPECT_TRUE(isEmpty(" \t "));
    EXPECT_FALSE(isEmpty(" \n "));  // line breaks are not white space here
    // Only the space character goes; tabs and line breaks stay.
    EXPECT_EQ(removeAllSpace(" a b\tc\n "), "ab\tc\n");
}

TEST(StringExtensionTest, CharacterTests) {
    // No characters means none that fails, so the empty text passes.
    EXPECT_TRUE(isAllNum(""));
    EXPECT_TRUE(isAllNum("0123"));
    EXPECT_FALSE(isAllNum("-1"));
    EXPECT_FALSE(isAllNum("１"));  // a full-width digit is not 0-9

    // ASCII counts one and a wide character two: 1 + 1 + 2 + 2.
    EXPECT_EQ(charactersOfString("ab小明"), 6);
    EXPECT_EQ(charactersOfString("é"), 1);  // two UTF-8 bytes
    EXPECT_EQ(charactersOfString("😀"), 4);  // two wide UTF-16 units

    // Parts compare as numbers, so 10 is above 9 and "01" equals "1". When one version runs out
    // first, the longer one is newer, as with 2.0.1.
    EXPECT_TRUE(isNewerVersionThan("1.10", "1.9"));
    EXPECT_TRUE(isOlderVersionThan("1.9", "1.10"));
    EXPECT_TRUE(isOlderVersionThan("2.0", "2.0.1"));
    EXPECT_FALSE(isNewerVersionThan("2.01", "2.1"));
    EXPECT_FALSE(isOlderVersionThan("2.01", "2.1"));

    EXPECT_TRUE(match("Hello ZARV", "zarv"));
    // A pattern that does not compile counts as no match.
    EXPECT_FALSE(match("Hello", "(unclosed"));

    // Quotes allow the double dot that is refused without them, and the parts of a bracketed
    // address are range-checked. Nothing is trimmed, so a trailing space fails.
    const std::pair<const char*, bool> emails[] = {
        {"User.Name+tag@Example.COM", true}, {"a@b.co", true},     {"\"john..doe\"@example.com", true},
        {"x@[192.168.0.1]", true},           {"x@[999.1.1.1]", false}, {"no-at.example.com", false},
        {"a@b", false},                       {"a..b@example.com", false}, {"a@example.com ", false},
    };
    for (const auto& [text, ok] : emails) EXPECT_EQ(isEmail(text), ok) << text;

    EXPECT_EQ(unwrap("\"abc\""), "abc");
    EXPECT_EQ(unwrap("'x'"), "x");
    EXPECT_EQ(unwrap("\"abc'"), "\"abc'");
    EXPECT_EQ(unwrap("\"\""), "");
    EXPECT_EQ(unwrap("ab"), "ab");  // two ordinary characters stay
    // A single quote mark cannot be both ends, so it stays.
    EXPECT_EQ(unwrap("\""), "\"");

    EXPECT_EQ(MD5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(MD5("小明"), "4cf350692a4a3bb54d13daacfe8c683b");

    Value list = Value::array({1, "Apple", Value::null(), "pear"});
    EXPECT_TRUE(isValueOf("pear", list));
    EXPECT_FALSE(isValueOf("apple", list));
    EXPECT_TRUE(isValueOf("apple", list, true));
    // The list holds the number 1, which does not equal the text "1".
    EXPECT_FALSE(isValueOf("1", list));
}

TEST(StringExtensionTest, AddressesEncodeAndDecode) {
    // A space becomes %20, not "+", and only letters, digits and "~-_." are left as they are.
    EXPECT_EQ(URLEncoding("a b&c=d/小"), "a%20b%26c%3Dd%2F%E5%B0%8F");
    EXPECT_EQ(URLEncode("!*'();:@&=+$,/?%#[] ~-_."), "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D%20~-_.");
    // The lenient decoder reads "+" as a space and leaves broken escapes in place.
    EXPECT_EQ(URLDecoding("a+b%20c%E5%B0%8F"), "a b c小");
    EXPECT_EQ(URLDecoding("100%"), "100%");
    EXPECT_EQ(URLDecoding("%zz%4"), "%zz%4");
    // The strict decoder: "+" stays, and a broken escape or bytes that are not UTF-8 give nothing.
    const std::pair<std::string, std::optional<std::string>> strict[] = {
        {"a+b%20c%E5%B0%8F", "a+b c小"}, {"%7B%22k%22%3A1%7D", "{\"k\":1}"}, {"", ""},
        {"100%", std::nullopt},           {"%4", std::nullopt},           {"%zz", std::nullopt},
        {"%E5%B0", std::nullopt},         {"%C0%80", std::nullopt},       {"%ED%A0%80", std::nullopt},
    };
    for (const auto& [text, decoded] : strict) EXPECT_EQ(removingPercentEncoding(text), decoded) << text;
    // Separators such as "?", "&" and "#" are kept; only characters an address cannot hold are
    // encoded.
    EXPECT_EQ(toURL("https://x.cn/a b?q=小&r=1#f"), "https://x.cn/a%20b?q=%E5%B0%8F&r=1#f");

    EXPECT_EQ(allURLs("看 HTTPS://a.cn/x 和 http://b.cn/y?z=1"),
              (std::vector<std::string>{"HTTPS://a.cn/x", "http://b.cn/y?z=1"}));
    EXPECT_TRUE(allURLs("no links here").empty());
    // Without a separator the second scheme is taken as part of the first address.
    EXPECT_EQ(allURLs("http://a.cnhttps://b.cn"), (std::vector<std::string>{"http://a.cnhttps://b.cn"}));
}

class StringDateTest : public ZarvTest {
protected:
    void SetUp() override {
        ZarvTest::SetUp();
        // If this fails, googletest skips the test body, so no date is judged in the wrong zone.
        ASSERT_TRUE(fnd::Locale::setTimeZone("Asia/Shanghai"));
    }
    void TearDown() override {
        fnd::Locale::resetToDefaults();
        ZarvTest::TearDown();
    }
};

TEST_F(StringDateTest, DatesReadLocalTimeAndNowComesFromTheRunLoop) {
    // Text after the seconds is ignored, but the time itself is required.
    auto parsed = date("2026-03-05 15:00:00 and more");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(fnd::secondsSince1970(*parsed), 1772694000.0);
    EXPECT_FALSE(date("2026-03-05"));
    EXPECT_FALSE(date("garbage"));
    EXPECT_EQ(fnd::secondsSince1970(dateFromTimeInterval("1772694000.5")), 1772694000.5);
    EXPECT_EQ(fnd::secondsSince1970(dateFromTimeInterval("x")), 0.0);
    // Years the clock cannot hold are clamped to ±9e9 seconds.
    EXPECT_EQ(fnd::secondsSince1970(*date("0516-05-04 12:30:00")), -9.0e9);
    EXPECT_EQ(fnd::secondsSince1970(*date("9999-01-01 00:00:00")), 9.0e9);
    EXPECT_EQ(fnd::secondsSince1970(dateFromTimeInterval("1e300")), 9.0e9);

    EXPECT_EQ(formatCurDate(), "2026-03-05 15:00:00");
    // Nine hours after 15:00 is exactly midnight, so the day changes.
    advance(std::chrono::hours(9));
    EXPECT_EQ(formatCurDay(), "2026-03-06");
}

TEST_F(StringDateTest, FilePathsStayInsideTheirFolder) {
    // Must come before the first path is asked for, so that the paths lie in the test's own
    // folder.
    fnd::Sandbox::setHome(tempDir() / "home");
    const std::string docs = documentPath();
    EXPECT_EQ(docs, (tempDir() / "home" / "Documents").string());
    // Subfolders are allowed, while climbing out with ".." or giving an absolute path yields "".
    EXPECT_EQ(filePathAtDocumentsWithFileName("database/chat.db"), docs + "/database/chat.db");
    EXPECT_EQ(filePathAtCachesWithFileName("../../etc/passwd"), "");
    EXPECT_EQ(filePathAtTempWithFileName("/etc/passwd"), "");
    EXPECT_EQ(pathForPreferences(), (tempDir() / "home" / "Library" / "PreferencePanes").string());
    EXPECT_EQ(pathForSystemFile(999), "");

    EXPECT_TRUE(addSkipBackupAttributeToItemAtURL(docs));
    EXPECT_FALSE(addSkipBackupAttributeToItemAtURL(docs + "/missing"));
}

TEST(JSONExtensionTest, OnlyContainersRoundTrip) {
    Value v = initWithJsonString(R"({"list":[1,null,"小"],"n":2.5})");
    ASSERT_TRUE(v.isDictionary());
    // Compares the values and not the texts, so spacing and key order do not matter.
    EXPECT_EQ(initWithJsonString(jsonString(v)), v);
    EXPECT_TRUE(initWithJsonString("[1]").isArray());
    EXPECT_TRUE(initWithJsonString("3").isNil());
    EXPECT_TRUE(initWithJsonString("{bad").isNil());
    EXPECT_EQ(jsonString(Value("x")), "");

    // JSON has no text for NaN or the infinities, and a container that holds itself never ends.
    for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        Value d = Value::dictionary();
        // The bad number sits two levels deep, so the check has to reach nested containers.
        d.set("n", Value::array({1, bad}));
        EXPECT_EQ(jsonString(d), "") << bad;
    }
    Value self = Value::array({1});
    self.append(self);
    EXPECT_EQ(jsonString(self), "");
    // The list holds a reference to itself at index 1 and would otherwise never be freed.
    self.removeAt(1);  // break the cycle
}

}  // namespace
}  // namespace zarv::test
