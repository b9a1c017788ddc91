/*
 * Wraps one compiled SQLite statement: bind its parameters, step through its rows, read the
 * columns of the current row. A failed bind or step sets failed_, which blocks further steps until
 * reset(), so a statement with a missing value does not run by accident. Errors are written to the
 * owning database's lastError_. On destruction or reassignment release() either finalizes the
 * statement or returns it to the database's cache, depending on whether prepare() gave it a cache
 * key.
 */
#include "foundation/SqliteStatement.h"

#include <sqlite3.h>

#include <utility>

#include "foundation/SqliteDatabase.h"

namespace fnd {

namespace {

sqlite3_stmt* sqliteStatementRaw(void* p) { return static_cast<sqlite3_stmt*>(p); }

}  // namespace

SqliteStatement::~SqliteStatement() { release(); }

// Leaves the object empty, so a second call does nothing. A moved-from string has no specified
// content, hence the explicit clear of the key.
void SqliteStatement::release() {
    if (!stmt_) return;
    if (db_ && !cacheKey_.empty()) db_->recycle(std::move(cacheKey_), stmt_);
    else sqlite3_finalize(sqliteStatementRaw(stmt_));
    stmt_ = nullptr;
    cacheKey_.clear();
}

// The source loses its statement and becomes invalid, so just one object ever releases it.
SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)),
      stmt_(std::exchange(other.stmt_, nullptr)),
      failed_(other.failed_),
      cacheKey_(std::exchange(other.cacheKey_, {})) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
    if (this != &other) {
        // The statement held so far goes back or is finalized first; overwriting stmt_ would leak
        // it.
        release();
        db_ = std::exchange(other.db_, nullptr);
        stmt_ = std::exchange(other.stmt_, nullptr);
        failed_ = other.failed_;
        cacheKey_ = std::exchange(other.cacheKey_, {});
    }
    return *this;
}

// Once a step has returned a row, SQLite refuses new bindings until reset(). An index outside the
// statement's parameters fails as well.
bool SqliteStatement::bind(int index, const Value& value) {
    if (!stmt_) return false;
    int rc = SQLITE_OK;
    switch (value.type()) {
    case Value::Type::Nil:
    case Value::Type::Null: rc = sqlite3_bind_null(sqliteStatementRaw(stmt_), index); break;
    case Value::Type::Bool: rc = sqlite3_bind_int64(sqliteStatementRaw(stmt_), index, value.boolValue() ? 1 : 0); break;
    case Value::Type::Int: rc = sqlite3_bind_int64(sqliteStatementRaw(stmt_), index, value.intValue()); break;
    case Value::Type::Double: rc = sqlite3_bind_double(sqliteStatementRaw(stmt_), index, value.doubleValue()); break;
    case Value::Type::String: {
        const std::string& text = value.stringValue();
        // SQLITE_TRANSIENT makes SQLite copy the text, as the Value may be gone before the step.
        // The length is passed in bytes, so embedded zero bytes are kept.
        rc = sqlite3_bind_text64(sqliteStatementRaw(stmt_), index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
    }
    case Value::Type::Array:
    case Value::Type::Dictionary:
        failed_ = true;
        if (db_) db_->lastError_ = "a container cannot be bound as an SQL value";
        return false;
    }
    if (rc != SQLITE_OK) {
        failed_ = true;
        if (db_) db_->noteError();
        return false;
    }
    return true;
}

bool SqliteStatement::bindInt64(int index, int64_t value) {
    if (!stmt_) return false;
    if (sqlite3_bind_int64(sqliteStatementRaw(stmt_), index, value) == SQLITE_OK) return true;
    failed_ = true;
    if (db_) db_->noteError();
    return false;
}

// A view whose data() is null binds NULL, while an empty view into real text binds an empty
// string.
bool SqliteStatement::bindText(int index, std::string_view text) {
    if (!stmt_) return false;
    if (sqlite3_bind_text64(sqliteStatementRaw(stmt_), index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) == SQLITE_OK)
        return true;
    failed_ = true;
    if (db_) db_->noteError();
    return false;
}

bool SqliteStatement::bindNull(int index) {
    if (!stmt_) return false;
    if (sqlite3_bind_null(sqliteStatementRaw(stmt_), index) == SQLITE_OK) return true;
    failed_ = true;
    if (db_) db_->noteError();
    return false;
}

bool SqliteStatement::bindAll(const std::vector<Value>& values) {
    if (!stmt_) return false;
    // SQLite would run parameters left unbound as NULL, so a mismatch is refused. The count is the
    // highest parameter index: a text with only ?3 wants three values.
    if (static_cast<int>(values.size()) != sqlite3_bind_parameter_count(sqliteStatementRaw(stmt_))) {
        failed_ = true;
        if (db_) db_->lastError_ = "wrong number of SQL parameters";
        return false;
    }
    for (size_t i = 0; i < values.size(); ++i)
        if (!bind(static_cast<int>(i) + 1, values[i])) return false;
    return true;
}

// False means either the end or a failure; failed() tells which. After the end a further call
// makes SQLite start the statement over.
bool SqliteStatement::step() {
    if (!stmt_ || failed_) return false;
    const int rc = sqlite3_step(sqliteStatementRaw(stmt_));
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) {
        if (db_) db_->clearError();
        return false;
    }
    failed_ = true;
    if (db_) db_->noteError();
    return false;
}

// Rows that come up on the way are discarded. The valid() test makes an empty statement answer
// false, since its step() fails without setting failed_.
bool SqliteStatement::run() {
    while (step()) {
    }
    return valid() && !failed_;
}

void SqliteStatement::reset() {
    if (!stmt_) return;
    // The result is ignored: sqlite3_reset only repeats the error of the last step, which step()
    // has already recorded.
    sqlite3_reset(sqliteStatementRaw(stmt_));
    failed_ = false;
}

int SqliteStatement::columnCount() const { return stmt_ ? sqlite3_column_count(sqliteStatementRaw(stmt_)) : 0; }

std::string SqliteStatement::columnName(int column) const {
    const char* name = stmt_ ? sqlite3_column_name(sqliteStatementRaw(stmt_), column) : nullptr;
    return name ? name : "";
}

bool SqliteStatement::columnIsNull(int column) const {
    return !stmt_ || sqlite3_column_type(sqliteStatementRaw(stmt_), column) == SQLITE_NULL;
}

int64_t SqliteStatement::columnInt64(int column) const { return stmt_ ? sqlite3_column_int64(sqliteStatementRaw(stmt_), column) : 0; }

double SqliteStatement::columnDouble(int column) const { return stmt_ ? sqlite3_column_double(sqliteStatementRaw(stmt_), column) : 0; }

// NULL reads as an empty string; ask columnIsNull() to tell them apart.
std::string SqliteStatement::columnText(int column) const {
    if (!stmt_) return {};
    // The text is fetched before the byte count, because fetching may convert the value and change
    // its length.
    const auto* text = sqlite3_column_text(sqliteStatementRaw(stmt_), column);
    if (!text) return {};
    return std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(sqliteStatementRaw(stmt_), column));
}

Value SqliteStatement::columnValue(int column) const {
    // Out of range gives nil, distinct from the Value::null() of an SQL NULL. The type is read
    // before any column getter, since a conversion can make it meaningless.
    if (!stmt_ || column < 0 || column >= columnCount()) return {};
    switch (sqlite3_column_type(sqliteStatementRaw(stmt_), column)) {
    case SQLITE_INTEGER: return Value(static_cast<long long>(columnInt64(column)));
    case SQLITE_FLOAT: return Value(columnDouble(column));
    case SQLITE_NULL: return Value::null();
    // Text and blobs both land here, a blob as a string of its raw bytes.
    default: return Value(columnText(column));
    }
}

// The comparison is exact and the first match wins: for "SELECT 1 AS n, 2 AS n" the name n gives
// 1.
Value SqliteStatement::valueForName(std::string_view name) const {
    for (int i = 0; i < columnCount(); ++i)
        if (columnName(i) == name) return columnValue(i);
    return {};
}

Value SqliteStatement::rowDictionary() const {
    Value row = Value::dictionary();
    for (int i = 0; i < columnCount(); ++i) row.set(columnName(i), columnValue(i));
    return row;
}

}  // namespace fnd
