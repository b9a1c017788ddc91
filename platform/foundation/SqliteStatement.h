#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Value.h"

namespace fnd {

class SqliteDatabase;

// One prepared statement of a SqliteDatabase. Values go in through bind() only (texts, integers,
// doubles, null); the SQL text itself is fixed when the statement is prepared. Move-only; the
// statement is finalized when it goes (or handed back to its database's statement cache). Used on
// the thread (serial queue) that owns its database.
class SqliteStatement {
public:
    SqliteStatement() = default;
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // False when preparing failed (the database's lastError() says why).
    bool valid() const { return stmt_ != nullptr; }
    explicit operator bool() const { return valid(); }

    // Binds a value to the 1-based parameter index: nil and null as NULL, bool as 0/1, integers,
    // doubles and texts as themselves. Arrays and dictionaries cannot be stored and fail.
    bool bind(int index, const Value& value);
    // Typed binds for hot loops (no Value made per column).
    bool bindInt64(int index, int64_t value);
    bool bindText(int index, std::string_view text);
    bool bindNull(int index);
    // Binds values to parameters 1, 2, ... in order.
    bool bindAll(const std::vector<Value>& values);

    // Runs one step: true while a row is ready, false when done or on an error (see failed()).
    bool step();
    bool failed() const { return failed_; }
    // Runs the statement to its end; true when no step failed.
    bool run();
    // Back to before the first step, bindings kept.
    void reset();

    int columnCount() const;
    std::string columnName(int column) const;
    bool columnIsNull(int column) const;
    int64_t columnInt64(int column) const;
    double columnDouble(int column) const;
    std::string columnText(int column) const;
    // The column of that name in the current row, as its stored kind (nil when absent).
    Value columnValue(int column) const;
    Value valueForName(std::string_view name) const;
    // The current row as a dictionary of column name to value.
    Value rowDictionary() const;

private:
    friend class SqliteDatabase;
    SqliteStatement(SqliteDatabase* db, void* stmt) : db_(db), stmt_(stmt) {}

    SqliteDatabase* db_ = nullptr;
    void release();

    void* stmt_ = nullptr;  // sqlite3_stmt
    bool failed_ = false;
    std::string cacheKey_;  // the SQL text when the statement goes back to its database's cache
};

}  // namespace fnd
