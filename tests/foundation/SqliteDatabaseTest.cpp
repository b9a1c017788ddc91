/*
 * Exercises the SQLite wrapper on real database files in the test's temporary folder. Values go in
 * through bound parameters and come back through query rows or a stepped statement, so a test sees
 * both what SQLite stored and what the wrapper made of it. Refusals are checked by their result
 * and also by reading the table afterwards, since a call that reports failure must leave no rows
 * behind. Later tests look at the statement cache, at damaged files and at read-only opening,
 * where a second object opens a file beside the fixture's own or after it is closed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "ZarvTest.h"
#include "foundation/Files.h"
#include "foundation/SqliteDatabase.h"

namespace zarv::test {
namespace {

// Gives each test an open database whose table t has no rows yet, so the row counts in the tests
// count only what they inserted themselves.
class SqliteDatabaseTest : public ZarvTest {
protected:
    void SetUp() override {
        ZarvTest::SetUp();
        db = fnd::SqliteDatabase::open(tempDir() / "t.db");
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->execute("CREATE TABLE t (id integer, name text, score real, note text)"));
    }
    std::unique_ptr<fnd::SqliteDatabase> db;
};

TEST_F(SqliteDatabaseTest, BoundValuesComeBackAsStoredEvenWhenTheyLookLikeSQL) {
    const std::string hostile = "x'); DROP TABLE t; --";
    // The id 1 << 40 does not fit in 32 bits, so a narrower bind or read would change it. The
    // empty Value is bound as SQL NULL, just as Value::null() is in the next insert, and is read
    // back as null.
    ASSERT_TRUE(db->execute("INSERT INTO t VALUES (?,?,?,?)", {int64_t{1} << 40, hostile, 2.5, fnd::Value()}));
    ASSERT_TRUE(db->execute("INSERT INTO t VALUES (?,?,?,?)", {2, "中文", true, fnd::Value::null()}));
    auto rows = db->query("SELECT * FROM t WHERE name = ?", {hostile});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].get("id").intValue(), int64_t{1} << 40);
    EXPECT_EQ(rows[0].get("name").stringValue(), hostile);
    EXPECT_DOUBLE_EQ(rows[0].get("score").doubleValue(), 2.5);
    EXPECT_TRUE(rows[0].get("note").isNull());
    EXPECT_EQ(db->query("SELECT name FROM t WHERE id = 2")[0].get("name").stringValue(), "中文");
    EXPECT_TRUE(db->tableExists("t"));
}

TEST_F(SqliteDatabaseTest, RefusesWhatCannotRunSafely) {
    // A second statement, a wrong number of values, a container value, a bad statement.
    EXPECT_FALSE(db->execute("DELETE FROM t; DROP TABLE t"));
    EXPECT_FALSE(db->lastError().empty());
    EXPECT_TRUE(db->tableExists("t"));
    // Two values for four placeholders. SQLite itself would run this with NULL for the unbound
    // ones, so the wrapper has to compare the counts.
    EXPECT_FALSE(db->execute("INSERT INTO t VALUES (?,?,?,?)", {1, "a"}));
    EXPECT_FALSE(db->execute("INSERT INTO t VALUES (?,?,?,?)", {1, fnd::Value::array({1}), 0, 0}));
    EXPECT_FALSE(db->execute("INSERT INTO nowhere VALUES (1)"));
    // None of the refused inserts left a row, not even the one whose first value could be bound
    // before the array was met.
    EXPECT_TRUE(db->query("SELECT * FROM t").empty());
    // A trailing semicolon is still one statement.
    EXPECT_TRUE(db->execute("INSERT INTO t (id) VALUES (?);", {3}));
}

TEST_F(SqliteDatabaseTest, TransactionKeepsAllOrNothing) {
    // The first insert succeeds and its result is ignored. The callback returns the second one's
    // false, which makes the transaction fail and takes the first row back too, so the table is
    // empty afterwards.
    EXPECT_FALSE(db->transaction([&] {
        db->execute("INSERT INTO t (id) VALUES (1)");
        return db->execute("INSERT INTO nowhere VALUES (1)");
    }));
    EXPECT_TRUE(db->query("SELECT * FROM t").empty());
    EXPECT_TRUE(db->transaction([&] { return db->execute("INSERT INTO t (id) VALUES (1)"); }));
    EXPECT_EQ(db->query("SELECT * FROM t").size(), 1u);
    // Opening creates a missing file but not the folders above it; the result is then null.
    EXPECT_FALSE(fnd::SqliteDatabase::open(tempDir() / "no" / "such" / "folder.db"));
}

TEST_F(SqliteDatabaseTest, CachedStatementsComeBackFreshAndAreNeverSharedWhileInUse) {
    ASSERT_TRUE(db->execute("INSERT INTO t (id, name) VALUES (1, 'a'), (2, 'b'), (3, NULL)"));
    db->setShouldCacheStatements(true);
    // IS, unlike =, matches NULL with NULL. An unbound parameter counts as NULL in SQLite, so this
    // text finds row 3 when nothing is bound, which shows whether an old value was cleared.
    const char* byName = "SELECT id FROM t WHERE name IS ? ORDER BY id";
    {
        // Left after its first row, with a value bound.
        auto stmt = db->prepare(byName);
        ASSERT_TRUE(stmt.bind(1, "a"));
        ASSERT_TRUE(stmt.step());
        // A statement in use is out of the cache, so the count is 0 here and becomes 1 when stmt
        // leaves its scope.
        EXPECT_EQ(db->cachedStatementCount(), 0u);
    }
    EXPECT_EQ(db->cachedStatementCount(), 1u);
    {
        // Taken from the cache: from its first row again, and the old value is gone (NULL).
        auto again = db->prepare(byName);
        EXPECT_EQ(db->cachedStatementCount(), 0u);
        ASSERT_TRUE(again.step());
        // Id 3 proves that the binding was cleared: with "a" still bound, the first row would be
        // id 1.
        EXPECT_EQ(again.columnInt64(0), 3);
        // The same text while the first is in use: a statement of its own.
        auto nested = db->prepare(byName);
        ASSERT_TRUE(nested.bind(1, "b"));
        ASSERT_TRUE(nested.step());
        EXPECT_EQ(nested.columnInt64(0), 2);
        // Stepping nested did not move this statement: it had one matching row, already read, and
        // is now at its end.
        EXPECT_FALSE(again.step());
    }
    EXPECT_EQ(db->cachedStatementCount(), 1u) << "one idle statement per text";
    EXPECT_EQ(db->query(byName, {"b"}).size(), 1u);
    EXPECT_TRUE(db->execute("INSERT INTO t (id) VALUES (?)", {4}));
    EXPECT_TRUE(db->execute("INSERT INTO t (id) VALUES (?)", {5}));
    // The two inserts share one text and so one statement; with the one for byName that makes two.
    EXPECT_EQ(db->cachedStatementCount(), 2u);
    // A failed step does not stay with the cached statement.
    EXPECT_TRUE(db->execute("CREATE UNIQUE INDEX tid ON t(id)"));
    // The duplicate 5 breaks the unique index. The next insert has the same text and so takes the
    // same statement, which must have been reset after the failure to run again with 6.
    EXPECT_FALSE(db->execute("INSERT INTO t (id) VALUES (?)", {5}));
    EXPECT_TRUE(db->execute("INSERT INTO t (id) VALUES (?)", {6}));

    db->setShouldCacheStatements(false);
    EXPECT_EQ(db->cachedStatementCount(), 0u);
    // Ids 1 to 6, the refused duplicate not among them. Turning the cache off emptied it, and this
    // query leaves nothing in it.
    EXPECT_EQ(db->query("SELECT id FROM t").size(), 6u);
    EXPECT_EQ(db->cachedStatementCount(), 0u);
}

TEST_F(SqliteDatabaseTest, TellsAFileThatIsNoDatabaseFromAnEmptyOrHealthyOne) {
    std::string page(4096, '\0');
    // Sixteen zero bytes give way to fifteen characters, so the zero that follows ends the
    // header's text.
    page.replace(0, 16, "SQLite format 3");  // the header's text, nothing of a database after it
    struct Case {
        const char* name;
        std::optional<std::string> content;  // nothing: the file made above, with its table
        bool damaged;
    } cases[] = {
        {"text", "this is no database", true},
        {"a header and no more", page, true},
        {"empty file", "", false},
        {"healthy", std::nullopt, false},
    };
    for (const auto& c : cases) {
        const auto path = c.content ? tempDir() / (std::string(c.name) + ".db") : db->path();
        if (c.content) {
            ASSERT_TRUE(fnd::Files::writeFileAtomically(path, *c.content));
        }
        auto opened = fnd::SqliteDatabase::open(path);
        // Opening succeeds even for a damaged file; the damage is told by isDamaged and lastError.
        // An empty file counts as healthy because SQLite takes it for a database with nothing in
        // it yet.
        ASSERT_TRUE(opened) << c.name;
        EXPECT_EQ(opened->isDamaged(), c.damaged) << c.name;
        EXPECT_EQ(opened->lastError().empty(), !c.damaged) << c.name << ": " << opened->lastError();
    }
}

TEST_F(SqliteDatabaseTest, ReadOnlyOpenNeitherCreatesNorWrites) {
    const auto missing = tempDir() / "missing.db";
    std::string error;
    EXPECT_FALSE(fnd::SqliteDatabase::openReadOnly(missing, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(missing));

    ASSERT_TRUE(db->execute("INSERT INTO t (id, name) VALUES (?, ?)", {1, "北京市"}));
    // Closes the writing connection first, so the reader depends only on what is in the file.
    db.reset();
    auto reader = fnd::SqliteDatabase::openReadOnly(tempDir() / "t.db");
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->query("SELECT name FROM t WHERE id = ?", {1}).at(0).get("name").stringValue(), "北京市");
    EXPECT_FALSE(reader->execute("INSERT INTO t (id) VALUES (2)"));
    EXPECT_FALSE(reader->execute("DELETE FROM t"));
    EXPECT_EQ(reader->query("SELECT * FROM t").size(), 1u);
}

}  // namespace
}  // namespace zarv::test
