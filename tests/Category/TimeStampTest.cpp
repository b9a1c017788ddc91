/*
 * Pins the texts built from a type number and a time stamp, along with the day and calendar
 * helpers beside them. Each test fixes a locale and a zone, moves a virtual clock and compares
 * exact output for stamps written as offsets from one start second. Locale and zone are set
 * through static calls that outlast a test, so the fixture chooses them before the body and resets
 * them after it.
 */
#include "Category/QAV_TimeStampCless.h"
#include "Category/TimeStamp.h"
#include "ZarvTest.h"
#include "foundation/Locale.h"

namespace zarv::test {
namespace {

using fnd::Locale;
using TS = QAV_TimeStampCless;

// The virtual clock starts at 2026-03-05 07:00:00 UTC: 15:00 in Shanghai.
constexpr int64_t kTimeStampStart = 1772694000;

class TimeStampTest : public ZarvTest {
protected:
    void SetUp() override {
        ZarvTest::SetUp();
        use("zh_CN", "Asia/Shanghai");
    }
    void TearDown() override {
        Locale::resetToDefaults();
        ZarvTest::TearDown();
    }
    // A failed ASSERT returns from this helper alone; the calling test would run on with the old
    // locale or zone.
    static void use(const char* locale, const char* zone) {
        ASSERT_TRUE(Locale::setCurrent(locale));
        ASSERT_TRUE(Locale::setTimeZone(zone));
    }
    int64_t nowSeconds() { return kTimeStampStart + std::chrono::duration_cast<std::chrono::seconds>(elapsed_).count(); }
    // Tests must step time through here: a bare advance() would move the clock but leave elapsed_,
    // and with it nowSeconds(), behind.
    void move(fnd::Duration d) {
        advance(d);
        elapsed_ += d;
    }

private:
    fnd::Duration elapsed_{};
};

TEST_F(TimeStampTest, ZeroIsAnErrorAndUnknownTypesAreEmpty) {
    // Zero is judged before the type: 6 gives the error text here, yet an empty text for a real
    // stamp below.
    for (TimeStampType type = 0; type <= 6; ++type) EXPECT_EQ(TS::qavTimeStampWith(type, 0), "时间错误") << type;
    EXPECT_EQ(TS::qavTimeStampWith(6, kTimeStampStart), "");
    EXPECT_EQ(TS::qavTimeStampWith(-1, kTimeStampStart), "");
}

TEST_F(TimeStampTest, LongValuesAreCutToSeconds) {
    EXPECT_EQ(TS::qavTimeStampWith(2, kTimeStampStart * 1000 + 999), "2026-03-05 15:00");     // milliseconds
    EXPECT_EQ(TS::qavTimeStampWith(2, kTimeStampStart * 10 + 9), "2026-03-05 15:00");         // eleven digits
    EXPECT_EQ(TS::qavTimeStampWith(2, kTimeStampStart * 1000000 + 5), "2026-03-05 15:00");    // microseconds
    // This stamp is 2286-11-20 17:46:39 UTC; the eight hours of Shanghai carry it into the 21st.
    EXPECT_EQ(TS::qavTimeStampWith(5, 9999999999), "2286-11-21");                     // ten digits stay
    EXPECT_EQ(TS::qavTimeStampWith(3, kTimeStampStart * 1000), "03月05日");
    EXPECT_EQ(TS::qavTimeStampWith(4, kTimeStampStart * 1000), "2026年03月05日");
}

TEST_F(TimeStampTest, RelativeAgeAtTheBoundaries) {
    move(std::chrono::hours(48));  // ages are measured against the run loop's wall time
    const std::pair<int64_t, const char*> cases[] = {
        {59, "刚刚"},         {60, "1分钟前"},     {3599, "59分钟前"}, {3600, "1小时前"},
        {86399, "23小时前"}, {86400, "1天前"},      {172800, "2天前"},  {-300, "刚刚"},
    };
    // Units are cut, not rounded: 3599 s is 59 minutes and 86399 s is 23 hours. A stamp 300 s in
    // the future reads like a fresh one.
    for (const auto& [age, text] : cases)
        EXPECT_EQ(TS::qavTimeStampWith(0, (nowSeconds() - age) * 1000), text) << "age " << age;
}

TEST_F(TimeStampTest, RelativeAgeReadsWallClocksAcrossSummerTime) {
    use("de_DE", "Europe/Berlin");
    // 2026-03-29 00:30 UTC is 01:30 CET; two real hours later it is 04:30 CEST.
    const int64_t beforeChange = 1774744200;
    move(std::chrono::seconds(beforeChange + 7200 - kTimeStampStart));
    // From 01:30 to 04:30 on the wall is three hours, though 7200 seconds passed. The second stamp
    // is already 03:30 CEST, hence one hour.
    EXPECT_EQ(TS::qavTimeStampWith(0, beforeChange * 1000), "3小时前");
    EXPECT_EQ(TS::qavTimeStampWith(0, (beforeChange + 3600) * 1000), "1小时前");
}

TEST_F(TimeStampTest, ChatFormIn24HourLocaleUses24HourClock) {
    use("en_GB", "Asia/Shanghai");
    ASSERT_FALSE(TS::hasAMPM());
    move(std::chrono::hours(1));  // 16:00 on 5 March
    EXPECT_EQ(TS::qavTimeStampWith(1, (kTimeStampStart + 300) * 1000), "15:05");
    EXPECT_EQ(TS::qavTimeStampWith(1, (kTimeStampStart - 7 * 3600) * 1000), "08:00");
    EXPECT_EQ(TS::qavTimeStampWith(2, kTimeStampStart + 300), "2026-03-05 15:05");

    move(std::chrono::hours(48));  // 7 March: 5 March is two days back
    // Calendar days decide the form: today shows the clock alone, yesterday adds a word, and the
    // other days tried here, a future one included, get the full date without padded zeros.
    EXPECT_EQ(TS::qavTimeStampWith(1, (kTimeStampStart + 300) * 1000), "2026年3月5日 15:05");
    EXPECT_EQ(TS::qavTimeStampWith(1, (kTimeStampStart + 300 + 86400) * 1000), "昨天 15:05");
    EXPECT_EQ(TS::qavTimeStampWith(1, (kTimeStampStart + 300 + 3 * 86400) * 1000), "2026年3月8日 15:05");  // tomorrow
}

TEST_F(TimeStampTest, ChatFormIn12HourLocaleAddsMarker) {
    use("en_US", "Asia/Shanghai");
    ASSERT_TRUE(TS::hasAMPM());
    move(std::chrono::hours(1));
    EXPECT_EQ(TS::qavTimeStampWith(1, (kTimeStampStart + 300) * 1000), "下午03:05");
    EXPECT_EQ(TS::qavTimeStampWith(1, (kTimeStampStart - 11 * 3600 - 1800) * 1000), "上午03:30");
    // 09:30 the day before, and 12:00 noon which is already afternoon.
    EXPECT_EQ(TS::qavTimeStampWith(1, (kTimeStampStart - 86400 - 5 * 3600 - 1800) * 1000), "昨天 上午09:30");
    EXPECT_EQ(TS::qavTimeStampWith(1, (kTimeStampStart - 3 * 3600) * 1000), "下午12:00");
    // Type 2 has no marker and so shows the 24-hour clock in every locale.
    EXPECT_EQ(TS::qavTimeStampWith(2, kTimeStampStart + 300), "2026-03-05 15:05");
}

TEST_F(TimeStampTest, DayTestsFollowTheZone) {
    auto at = [](int64_t seconds) { return fnd::wallTimeFromSeconds(static_cast<double>(seconds)); };
    // 15:00 in Shanghai; 23:30 local the same day, and 00:30 local the next day.
    EXPECT_TRUE(TS::isToday(at(kTimeStampStart + 8 * 3600 + 1800)));
    EXPECT_FALSE(TS::isToday(at(kTimeStampStart + 9 * 3600 + 1800)));
    // Fifteen hours before 15:00 is local midnight. One second earlier belongs to yesterday,
    // midnight itself to today.
    EXPECT_TRUE(TS::isYesterday(at(kTimeStampStart - 15 * 3600 - 1)));
    EXPECT_FALSE(TS::isYesterday(at(kTimeStampStart - 15 * 3600)));
    EXPECT_EQ(TS::hour(at(kTimeStampStart)), 15);
    EXPECT_EQ(TS::day(at(kTimeStampStart)), 5);
    EXPECT_EQ(TS::month(at(kTimeStampStart)), 3);
    EXPECT_EQ(TS::year(at(kTimeStampStart)), 2026);

    use("zh_CN", "Europe/Berlin");  // 08:00 in Berlin
    EXPECT_EQ(TS::hour(at(kTimeStampStart)), 8);
    EXPECT_FALSE(TS::isToday(at(kTimeStampStart + 17 * 3600)));
    // Five days before 5 March 2026 crosses a month end: February has 28 days that year.
    EXPECT_EQ(TS::day(TS::dateByAddingDays(-5)), 28);
    EXPECT_EQ(TS::month(TS::dateByAddingDays(-5)), 2);
}

TEST_F(TimeStampTest, TimeStampIsWholeSecondsInMilliseconds) {
    EXPECT_EQ(timeStamp(), kTimeStampStart * 1000);
    // 1.999 s counts as one second, so the fraction is dropped rather than rounded.
    move(std::chrono::milliseconds(1999));
    EXPECT_EQ(timeStamp(), (kTimeStampStart + 1) * 1000);
    EXPECT_EQ(timeStamp() % 1000, 0);
}

}  // namespace
}  // namespace zarv::test
