/*
 * Checks the shared locale and time zone settings, the formatting, parsing and day arithmetic that
 * depend on them, and then the regex and UTF-16 helpers. Locale is used through static calls, so
 * its tests run in a fixture that restores the defaults afterwards. ScopedEnv changes the
 * environment for one block, and resetToDefaults must run inside that block to pick the change up.
 * The regex and UTF-16 tests set no locale and need no fixture.
 */
#include "ZarvTest.h"
#include "foundation/Locale.h"
#include "foundation/Regex.h"
#include "foundation/Utf16.h"

#include <cstdlib>
#include <optional>

namespace zarv::test {
namespace {

using fnd::Locale;

constexpr double kStart = 1772694000;  // 2026-03-05 07:00:00 UTC

class LocaleTest : public ZarvTest {
protected:
    // Any ScopedEnv of the test body is gone by now, so the defaults are read from the real
    // environment.
    void TearDown() override {
        Locale::resetToDefaults();
        ZarvTest::TearDown();
    }
};

// Sets or clears an environment variable for the scope.
class ScopedEnv {
public:
    // Copies the old value before changing it, because the pointer from getenv may not survive
    // setenv. A null value clears the variable. Only the pointer to the name is kept, so the name
    // must outlive this object, as a literal does.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        // An empty optional means the variable was not set before, so it is removed and not set to
        // "".
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST_F(LocaleTest, DefaultsComeFromTheEnvironmentOrChina) {
    {
        ScopedEnv locale("ZARV_LOCALE", nullptr), tz("TZ", nullptr);
        Locale::resetToDefaults();
        EXPECT_EQ(Locale::current(), "zh_CN");
        EXPECT_EQ(Locale::timeZone(), "Asia/Shanghai");
    }
    {
        // The leading colon, a form POSIX allows in TZ, is dropped from the zone name.
        ScopedEnv locale("ZARV_LOCALE", "en_US"), tz("TZ", ":Europe/Berlin");
        Locale::resetToDefaults();
        EXPECT_EQ(Locale::current(), "en_US");
        EXPECT_EQ(Locale::timeZone(), "Europe/Berlin");
    }
    {
        // An empty locale and an unknown zone count as not set and fall back to the same defaults.
        ScopedEnv locale("ZARV_LOCALE", ""), tz("TZ", "Nowhere/Special");
        Locale::resetToDefaults();
        EXPECT_EQ(Locale::current(), "zh_CN");
        EXPECT_EQ(Locale::timeZone(), "Asia/Shanghai");
    }
    // Refused values return false and leave the zone as it was.
    EXPECT_FALSE(Locale::setTimeZone("Mars/Olympus"));
    EXPECT_FALSE(Locale::setCurrent(""));
    EXPECT_EQ(Locale::timeZone(), "Asia/Shanghai");
}

TEST_F(LocaleTest, HourClockFollowsTheLocale) {
    const std::pair<const char*, bool> cases[] = {{"en_US", true}, {"en_GB", false}, {"de_DE", false}};
    for (const auto& [id, twelve] : cases) {
        // Stops on a refused id, since the next check would no longer be about this locale.
        ASSERT_TRUE(Locale::setCurrent(id));
        EXPECT_EQ(Locale::uses12HourClock(), twelve) << id;
    }
}

TEST_F(LocaleTest, FormatsAndReadsInTheCurrentZone) {
    ASSERT_TRUE(Locale::setCurrent("zh_CN"));
    ASSERT_TRUE(Locale::setTimeZone("Asia/Shanghai"));
    EXPECT_EQ(Locale::format("yyyy-MM-dd HH:mm:ss", kStart), "2026-03-05 15:00:00");
    EXPECT_EQ(Locale::format("yyyy年M月d日 EEEE", int64_t{1772694000}), "2026年3月5日 星期四");
    auto c = Locale::components(kStart);
    EXPECT_EQ(c.year, 2026);
    EXPECT_EQ(c.month, 3);
    EXPECT_EQ(c.day, 5);
    EXPECT_EQ(c.hour, 15);
    // Weekdays count from Sunday as 1.
    EXPECT_EQ(c.weekday, 5);  // Thursday
    EXPECT_EQ(Locale::zoneOffset(kStart), 8 * 3600);
    EXPECT_EQ(Locale::startOfDay(kStart), kStart - 15 * 3600);
    EXPECT_EQ(Locale::parse("yyyy-MM-dd HH:mm:ss", "2026-03-05 15:00:00"), kStart);
    // The last argument reads the text as UTC, and 07:00 UTC is 15:00 in Shanghai.
    EXPECT_EQ(Locale::parse("yyyy-MM-dd HH:mm:ss", "2026-03-05 07:00:00", true), kStart);
    // Month 13 and day 45 are rejected, not rolled over, and the pattern must use up the whole
    // text.
    EXPECT_FALSE(Locale::parse("yyyy-MM-dd HH:mm:ss", "2026-13-45 15:00:00"));
    EXPECT_FALSE(Locale::parse("yyyy-MM-dd", "2026-03-05 trailing"));
}

TEST_F(LocaleTest, SummerTimeMovesOffsetsAndDays) {
    ASSERT_TRUE(Locale::setTimeZone("Europe/Berlin"));
    const double changeDayNoon = 1774695600;  // 2026-03-28 12:00 CET, the day before summer time
    EXPECT_EQ(Locale::zoneOffset(changeDayNoon), 3600);
    double nextNoon = Locale::addingDays(changeDayNoon, 1);
    EXPECT_EQ(nextNoon, changeDayNoon + 23 * 3600);  // the same wall time, one hour less apart
    EXPECT_EQ(Locale::zoneOffset(nextNoon), 7200);
    EXPECT_EQ(Locale::components(nextNoon).hour, 12);
    // Midnight is only 11 hours before this noon, because the day skips an hour. Subtracting 12
    // hours would land at 23:00 on the day before.
    EXPECT_EQ(Locale::startOfDay(nextNoon), 1774738800);  // midnight CET
    EXPECT_TRUE(Locale::isSameDay(nextNoon, 1774738800));
    EXPECT_FALSE(Locale::isSameDay(nextNoon, 1774738799));
}

TEST(RegexTest, WholeMatchFindAndRanges) {
    EXPECT_TRUE(fnd::Regex::matches("[0-9]+", "12345"));
    EXPECT_FALSE(fnd::Regex::matches("[0-9]+", "123a"));
    EXPECT_TRUE(fnd::Regex::find("[0-9]+", "abc1"));
    EXPECT_TRUE(fnd::Regex::find("zarv", "ZARV币", fnd::Regex::CaseInsensitive));
    EXPECT_FALSE(fnd::Regex::find("zarv", "ZARV币"));

    fnd::Regex invalid("([a-z");
    // A bad pattern does not throw: the object reports it, and its searches find nothing.
    EXPECT_FALSE(invalid.isValid());
    EXPECT_FALSE(invalid.error().empty());
    EXPECT_FALSE(invalid.find("abc"));

    // Ranges count UTF-16 units: the emoji takes two.
    fnd::Regex word("好+");
    auto range = word.firstMatch("😀a好好b");
    ASSERT_TRUE(range);
    // The emoji fills units 0 and 1 and "a" unit 2, so the match starts at 3.
    EXPECT_EQ(range->location, 3u);
    EXPECT_EQ(range->length, 2u);
    EXPECT_EQ(word.allMatches("好a好").size(), 2u);
    EXPECT_EQ(fnd::Regex("\\s+").replaceAll("a  b\tc", " "), "a b c");
}

TEST(Utf16Test, CountsAndSlicesInUtf16Units) {
    EXPECT_EQ(fnd::Utf16::length(""), 0);
    // Four characters of one unit each plus two for the emoji.
    EXPECT_EQ(fnd::Utf16::length("ab小明😀"), 6);
    EXPECT_EQ(fnd::Utf16::substring("ab小明😀", 2, 2), "小明");
    EXPECT_EQ(fnd::Utf16::substring("ab小明😀", 4), "😀");
    // Offset 5 is the second half of the emoji's pair.
    EXPECT_EQ(fnd::Utf16::substring("ab小明😀", 5), "\uFFFD");  // half a pair never leaks
    EXPECT_EQ(fnd::Utf16::substring("abc", 7, 2), "");
    EXPECT_EQ(fnd::Utf16::substring("abc", 1, 99), "bc");

    // The literal is split because "b" is a hex digit and would otherwise become part of the \xB0
    // escape.
    const std::string broken = "a\xE5\xB0" "b\xFF";  // a cut-off CJK character and a stray byte
    EXPECT_FALSE(fnd::Utf16::isValidUtf8(broken));
    EXPECT_EQ(fnd::Utf16::sanitized(broken), "a\uFFFDb\uFFFD");
    // The cut-off character counts as one unit although it has two bytes: a, bad, b, bad.
    EXPECT_EQ(fnd::Utf16::length(broken), 4);
    EXPECT_EQ(fnd::Utf16::toUtf8(fnd::Utf16::fromUtf8("小明😀")), "小明😀");
    EXPECT_EQ(fnd::Utf16::lowercased("ZARV Ä"), "zarv ä");
}

// Editing indexes whole characters: an index inside a surrogate pair falls back to its start, and
// a malformed sequence is the one unit that length() counts, so offsets and lengths agree.
TEST(Utf16Test, EditingOffsetsFallOnWholeCharacters) {
    const std::string text = "a😀小";
    // The emoji covers units 1 and 2 and bytes 1 to 4, so unit 3 is byte 5.
    EXPECT_EQ(fnd::Utf16::byteOffset(text, 2), 1u);  // inside the pair
    EXPECT_EQ(fnd::Utf16::byteOffset(text, 3), 5u);
    EXPECT_EQ(fnd::Utf16::byteOffset(text, 99), text.size());
    EXPECT_EQ(fnd::Utf16::indexOfByte(text, 5), 3);
    // The end falls inside the pair and moves back to 1, which leaves the emoji out.
    EXPECT_EQ(fnd::Utf16::slice(text, {0, 2}), "a");
    EXPECT_EQ(fnd::Utf16::replace(text, {1, 2}, "b"), "ab小");
    EXPECT_EQ(fnd::Utf16::lastCharacter("小😀"), (fnd::TextRange{1, 2}));

    const std::string broken = "a\xE5\xB0" "b";
    // Three units cover four bytes here: a, the two-byte fragment, b.
    EXPECT_EQ(fnd::Utf16::byteOffset(broken, fnd::Utf16::length(broken)), broken.size());
    EXPECT_EQ(fnd::Utf16::slice(broken, {2, 1}), "b");
}

}  // namespace
}  // namespace zarv::test
