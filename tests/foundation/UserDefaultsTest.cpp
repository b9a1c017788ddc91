/*
 * Checks the key-value store that keeps user settings in a file per suite, mostly by writing
 * through one instance, dropping it and reading through a new one. After restart() the next
 * instance has only the file to go by, so what it returns was really saved. Some tests write the
 * file directly, to show how the store reads numbers out of range or a file that is cut short.
 * Others cover the conversions of the typed getters and the separation of suites.
 */
#include "foundation/UserDefaults.h"

#include "ZarvTest.h"
#include "foundation/Files.h"
#include "foundation/LogCapture.h"
#include "foundation/ProcessState.h"
#include "foundation/Sandbox.h"

namespace zarv::test {
namespace {

using fnd::UserDefaults;
using fnd::Value;

class UserDefaultsTest : public ZarvTest {
protected:
    // Drops every instance, as a new launch of the app would.
    static void restart() { fnd::ProcessState::reset(); }
};

TEST_F(UserDefaultsTest, ValuesSurviveARestartAndStoredValuesAreCopies) {
    {
        auto defaults = UserDefaults::standard();
        Value user = Value::dict({{"uid", 42}, {"tags", Value::array({"a"})}});
        defaults->setObject(user, "user");
        // This is 2^53 + 1, the first whole number a double cannot hold; a detour through double
        // would give back 9007199254740992.
        defaults->setInteger(9007199254740993LL, "selfuid");
        defaults->setBool(true, "isLogin");
        defaults->setDouble(1.25, "ratio");
        defaults->setObject("小明", "nick");
        defaults->setObject("gone", "temp");
        defaults->removeObjectForKey("temp");
        defaults->setObject("x", "nilled");
        // Setting an empty Value removes the key, as removeObjectForKey does: "nilled" reads as
        // nil after the restart.
        defaults->setObject(Value(), "nilled");
        // Later changes of the caller's containers do not reach the store.
        user.set("uid", 7);
        // Changes the nested array, not the dictionary itself, so a shallow copy in the store
        // would pick up the "b".
        user.get("tags").append("b");
        // Nor do changes of what a reader got.
        defaults->dictionaryForKey("user").set("uid", 8);
    }
    restart();
    auto defaults = UserDefaults::standard();
    EXPECT_EQ(defaults->objectForKey("user"), Value::dict({{"uid", 42}, {"tags", Value::array({"a"})}}));
    EXPECT_EQ(defaults->integerForKey("selfuid"), 9007199254740993LL);
    EXPECT_TRUE(defaults->boolForKey("isLogin"));
    EXPECT_DOUBLE_EQ(defaults->doubleForKey("ratio"), 1.25);
    EXPECT_EQ(defaults->stringForKey("nick"), "小明");
    EXPECT_TRUE(defaults->objectForKey("temp").isNil());
    EXPECT_TRUE(defaults->objectForKey("nilled").isNil());
    // The container getters do not convert: a dictionary asked for as an array, or a text asked
    // for as a dictionary, gives nil.
    EXPECT_TRUE(defaults->arrayForKey("user").isNil());
    EXPECT_TRUE(defaults->dictionaryForKey("nick").isNil());
}

TEST_F(UserDefaultsTest, TypedGettersConvertAsThePlatformDoes) {
    auto defaults = UserDefaults::standard();
    struct Case {
        Value stored;
        int64_t integer;
        bool boolean;
        std::string text;
    };
    // Texts are read up to the first character that is no digit, so "123abc" gives 123 and "YES"
    // gives 0, though it is true as a boolean. Doubles are cut towards zero, so -2.9 gives -2, and
    // those beyond the 64-bit range stop at its nearest end: 9.3e18 lies just above INT64_MAX,
    // about 9.22e18. A container gives 0, false and an empty text.
    const Case cases[] = {
        {Value(), 0, false, ""},
        {Value("123abc"), 123, true, "123abc"},
        {Value("YES"), 0, true, "YES"},
        {Value("no"), 0, false, "no"},
        {Value(7), 7, true, "7"},
        {Value(2.9), 2, true, "2.9"},
        {Value(-2.9), -2, true, "-2.9"},
        {Value(1e300), INT64_MAX, true, "1e+300"},
        {Value(-1e300), INT64_MIN, true, "-1e+300"},
        {Value(9.3e18), INT64_MAX, true, "9.3e+18"},
        {Value("1234567890123456789012345678901234"), INT64_MAX, true, "1234567890123456789012345678901234"},
        {Value(false), 0, false, "0"},
        {Value::array({1}), 0, false, ""},
    };
    for (const auto& c : cases) {
        // The same key is written each time, so a value must fully replace the one before. The
        // first case stores nothing and so tests an absent key.
        defaults->setObject(c.stored, "k");
        SCOPED_TRACE(c.stored.toJSON());
        EXPECT_EQ(defaults->integerForKey("k"), c.integer);
        EXPECT_EQ(defaults->boolForKey("k"), c.boolean);
        EXPECT_EQ(defaults->stringForKey("k"), c.text);
    }
}

TEST_F(UserDefaultsTest, HugeStoredNumbersReadAsTheNearestIntegerAtEveryLaunch) {
    auto path = UserDefaults::standard()->filePath();
    // Nothing has been stored yet, so the folder may not exist when the file is written by hand.
    fnd::Files::ensureDirectory(path.parent_path());
    fnd::Files::writeFileAtomically(
        path, R"({"selfuid": 1234567890123456789012345678901234, "big": 1e300, "low": -1e300, "edge": 9223372036854775807})");
    // The first launch reads the file written above, the second the file the store wrote itself.
    // The numbers must read the same both times, so saving may not turn them into something the
    // next launch cannot read.
    for (int launch = 0; launch < 2; ++launch) {
        restart();
        auto defaults = UserDefaults::standard();
        EXPECT_EQ(defaults->integerForKey("selfuid"), INT64_MAX);
        EXPECT_EQ(defaults->integerForKey("big"), INT64_MAX);
        EXPECT_EQ(defaults->integerForKey("low"), INT64_MIN);
        EXPECT_EQ(defaults->integerForKey("edge"), INT64_MAX);
        defaults->setObject("x", "touched");  // the store is written again, the numbers with it
    }
}

TEST_F(UserDefaultsTest, CorruptFileIsKeptAsideAndTheStoreStartsEmpty) {
    UserDefaults::standard()->setObject("kept", "token");
    auto path = UserDefaults::standard()->filePath();
    // An earlier corrupt file is not overwritten either.
    fnd::Files::writeFileAtomically(path.string() + ".corrupt-1", "older");
    // Cut off inside a text, as a write that stopped halfway would leave it.
    fnd::Files::writeFileAtomically(path, "{\"token\": \"kep");
    restart();

    // Must exist before the store is opened again, or the message naming the new file would be
    // missed.
    fnd::LogCapture log;
    auto defaults = UserDefaults::standard();
    EXPECT_TRUE(defaults->objectForKey("token").isNil());
    EXPECT_TRUE(log.contains(".corrupt-2"));
    EXPECT_EQ(fnd::Files::readFile(path.string() + ".corrupt-1"), "older");
    // The number 1 was taken, so the damaged content went to the next free one, byte for byte.
    EXPECT_EQ(fnd::Files::readFile(path.string() + ".corrupt-2"), "{\"token\": \"kep");

    defaults->setObject("new", "token");
    // The store that started empty must also save again: the new token has to come from a readable
    // file in the old place.
    restart();
    EXPECT_EQ(UserDefaults::standard()->stringForKey("token"), "new");
}

TEST_F(UserDefaultsTest, SuitesAreSeparateFiles) {
    auto standard = UserDefaults::standard();
    auto group = UserDefaults::suite("group.com.zarv.app");
    standard->setObject("app", "who");
    group->setObject("widget", "who");
    EXPECT_NE(standard->filePath(), group->filePath());
    EXPECT_EQ(standard->filePath().parent_path(), fnd::Sandbox::preferences());
    EXPECT_EQ(group->filePath().parent_path(), fnd::Sandbox::preferences());
    // Asking twice for a suite gives the same instance, so two users of one suite cannot overwrite
    // each other's changes from separate copies.
    EXPECT_EQ(UserDefaults::suite("group.com.zarv.app"), group);

    restart();
    EXPECT_EQ(UserDefaults::standard()->stringForKey("who"), "app");
    EXPECT_EQ(UserDefaults::suite("group.com.zarv.app")->stringForKey("who"), "widget");
    // A suite name cannot lead its file out of the preferences folder.
    EXPECT_EQ(UserDefaults::suite("../../evil")->filePath().parent_path(), fnd::Sandbox::preferences());
}

}  // namespace
}  // namespace zarv::test
