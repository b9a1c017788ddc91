/*
 * Opens an SQLite connection and runs SQL on it through SqliteStatement objects. prepare()
 * compiles a text or takes an idle statement from the cache, and execute(), query() and
 * tableExists() build on it. When a statement object goes, it hands a cacheable statement back
 * through recycle(). Both classes report failures in lastError_, which later calls overwrite or
 * clear, so read it right after a failure. Statements keep a raw pointer to their database, which
 * therefore has to outlive them.
 */
#include "foundation/SqliteDatabase.h"

#include <sqlite3.h>

namespace fnd {

namespace {

// The handle is held as void* so that the header needs no sqlite3.h.
sqlite3* sqliteDatabaseRaw(void* p) { return static_cast<sqlite3*>(p); }

// How long a statement waits for another connection's lock on the same file.
constexpr int kBusyTimeoutMs = 5000;

bool onlySeparators(std::string_view rest) {
    for (char c : rest)
        if (c != ';' && c != ' ' && c != '\n' && c != '\t' && c != '\r') return false;
    return true;
}

}  // namespace

std::unique_ptr<SqliteDatabase> SqliteDatabase::open(const std::filesystem::path& path, std::string* error) {
    return openWithFlags(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
}

std::unique_ptr<SqliteDatabase> SqliteDatabase::openReadOnly(const std::filesystem::path& path, std::string* error) {
    return openWithFlags(path, SQLITE_OPEN_READONLY, error);
}

std::unique_ptr<SqliteDatabase> SqliteDatabase::openWithFlags(const std::filesystem::path& path, int flags,
                                                              std::string* error) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open can still leave a handle, which owns the message and must be closed; the
        // text is copied out before that. Without a handle only the result code is left to
        // describe.
        if (error) *error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    sqlite3_extended_result_codes(db, 1);
    return std::unique_ptr<SqliteDatabase>(new SqliteDatabase(db, path));
}

bool SqliteDatabase::isDamaged() {
    sqlite3_stmt* stmt = nullptr;
    // Opening alone does not read the file's content; this query makes SQLite read the header and
    // the schema.
    int rc = sqlite3_prepare_v2(sqliteDatabaseRaw(db_), "SELECT count(*) FROM sqlite_master", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    // Extended codes are on, and they keep the primary code in the low byte: SQLITE_CORRUPT_VTAB
    // is 267, and 267 & 0xff gives 11, SQLITE_CORRUPT.
    const int primary = rc & 0xff;
    if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) {
        noteError();
        return true;
    }
    return false;
}

SqliteDatabase::~SqliteDatabase() {
    // Statements are finalized by their owners first; close_v2 waits for any left over.
    finalizeCache();
    sqlite3_close_v2(sqliteDatabaseRaw(db_));
}

void SqliteDatabase::setShouldCacheStatements(bool on) {
    cacheStatements_ = on;
    if (!on) finalizeCache();
}

void SqliteDatabase::finalizeCache() {
    for (auto& [sql, stmt] : cache_) sqlite3_finalize(static_cast<sqlite3_stmt*>(stmt));
    cache_.clear();
}

void SqliteDatabase::recycle(std::string sql, void* stmt) {
    auto* s = static_cast<sqlite3_stmt*>(stmt);
    // Two live statements can carry the same text: the first one dropped takes the cache slot, the
    // second is finalized here.
    if (!cacheStatements_ || cache_.count(sql)) {
        sqlite3_finalize(s);
        return;
    }
    // Reset ends the statement's run, so an idle one holds no read lock; it leaves the bindings,
    // which need their own call.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    cache_.emplace(std::move(sql), s);
}

void SqliteDatabase::setProgressHandler(int steps, std::function<bool()> stop) {
    progress_ = std::move(stop);
    if (!progress_) {
        sqlite3_progress_handler(sqliteDatabaseRaw(db_), 0, nullptr, nullptr);
        return;
    }
    // SQLite keeps the this pointer between calls; it stays good because the object can be neither
    // copied nor moved.
    sqlite3_progress_handler(
        sqliteDatabaseRaw(db_), steps, [](void* self) { return static_cast<SqliteDatabase*>(self)->progress_() ? 1 : 0; }, this);
}

// Call it right after the failing call: the connection's message is replaced by later SQLite
// calls.
void SqliteDatabase::noteError() { lastError_ = sqlite3_errmsg(sqliteDatabaseRaw(db_)); }

SqliteStatement SqliteDatabase::prepare(std::string_view sql) {
    if (cacheStatements_) {
        if (auto it = cache_.find(std::string(sql)); it != cache_.end()) {
            SqliteStatement cached(this, it->second);
            // The key is copied before erase() destroys it. Taking the entry out while it is in
            // use keeps one statement from reaching two holders.
            cached.cacheKey_ = it->first;
            cache_.erase(it);
            clearError();
            return cached;
        }
    }
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(sqliteDatabaseRaw(db_), sql.data(), static_cast<int>(sql.size()), &stmt, &tail);
    // tail points just past the first statement. "SELECT 1; " leaves a blank and passes; "SELECT
    // 1; SELECT 2" leaves " SELECT 2" and is refused, and so is a comment after the semicolon.
    if (rc == SQLITE_OK && stmt && !onlySeparators(std::string_view(tail, sql.data() + sql.size() - tail))) {
        // One statement per call: a text carrying a second statement is refused as a whole.
        sqlite3_finalize(stmt);
        lastError_ = "more than one SQL statement";
        return SqliteStatement(this, nullptr);
    }
    // SQLite reports success with no statement when the text holds only blanks or comments, hence
    // the second test.
    if (rc != SQLITE_OK || !stmt) {
        if (rc != SQLITE_OK) noteError();
        else lastError_ = "empty SQL statement";
        sqlite3_finalize(stmt);
        return SqliteStatement(this, nullptr);
    }
    clearError();
    SqliteStatement made(this, stmt);
    if (cacheStatements_) made.cacheKey_ = std::string(sql);
    return made;
}

bool SqliteDatabase::execute(std::string_view sql, const std::vector<Value>& values) {
    SqliteStatement stmt = prepare(sql);
    if (!stmt.valid()) return false;
    if (!stmt.bindAll(values)) return false;
    return stmt.run();
}

// On a failure the rows read before it are returned, possibly none; a non-empty lastError() tells
// that from a complete result.
std::vector<Value> SqliteDatabase::query(std::string_view sql, const std::vector<Value>& values) {
    std::vector<Value> rows;
    SqliteStatement stmt = prepare(sql);
    if (!stmt.valid() || !stmt.bindAll(values)) return rows;
    while (stmt.step()) rows.push_back(stmt.rowDictionary());
    return rows;
}

// The name is compared case-sensitively and views do not count. A failing query also answers
// false.
bool SqliteDatabase::tableExists(std::string_view table) {
    SqliteStatement stmt = prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
    if (!stmt.valid() || !stmt.bind(1, Value(table))) return false;
    return stmt.step();
}

int64_t SqliteDatabase::changes() const { return sqlite3_changes64(sqliteDatabaseRaw(db_)); }

int64_t SqliteDatabase::lastInsertRowId() const { return sqlite3_last_insert_rowid(sqliteDatabaseRaw(db_)); }

}  // namespace fnd
