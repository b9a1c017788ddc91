#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/SqliteStatement.h"
#include "foundation/Value.h"

namespace fnd {

// One open SQLite file. Every value reaches SQL as a bound parameter; the SQL texts are the
// caller's own constants. Not thread-safe by itself: the owner uses it from one serial queue
// (one queue per database file), opening and closing included.
class SqliteDatabase {
public:
    // Opens (creating when missing) the file. Nothing when it cannot be opened; error says why.
    static std::unique_ptr<SqliteDatabase> open(const std::filesystem::path& path, std::string* error = nullptr);
    // Opens an existing file for reading only: a missing file stays missing (nothing is created)
    // and every write fails.
    static std::unique_ptr<SqliteDatabase> openReadOnly(const std::filesystem::path& path, std::string* error = nullptr);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // True when the file is no SQLite database or its schema cannot be read for damage; false
    // when it reads (also when it is only busy or cannot be reached for now).
    bool isDamaged();

    // Prepares one statement; an invalid statement when the text does not compile. With statement
    // caching on, a text prepared before is taken from the cache (reset, bindings cleared) and goes
    // back to it when the statement is dropped; a text in use by a live statement is prepared anew.
    SqliteStatement prepare(std::string_view sql);
    // Statement caching, off by default. Switching it off finalizes the cached statements.
    void setShouldCacheStatements(bool on);
    bool shouldCacheStatements() const { return cacheStatements_; }
    // Statements idle in the cache.
    size_t cachedStatementCount() const { return cache_.size(); }
    // Prepares, binds the values in order and runs one statement to its end.
    bool execute(std::string_view sql, const std::vector<Value>& values = {});
    // Runs a query with the values bound and hands back every row as a dictionary.
    std::vector<Value> query(std::string_view sql, const std::vector<Value>& values = {});

    bool tableExists(std::string_view table);
    // BEGIN IMMEDIATE ... COMMIT around work; rolled back when work answers false or a step fails.
    template <class Work>
    bool transaction(Work&& work) {
        if (!execute("BEGIN IMMEDIATE")) return false;
        if (!work()) {
            execute("ROLLBACK");
            return false;
        }
        if (execute("COMMIT")) return true;
        execute("ROLLBACK");
        return false;
    }

    // Calls stop every `steps` steps of a running statement's virtual machine; when stop answers
    // true the statement ends there and fails (interrupted). A null stop removes it.
    void setProgressHandler(int steps, std::function<bool()> stop);

    // Rows changed by the last INSERT, UPDATE or DELETE.
    int64_t changes() const;
    int64_t lastInsertRowId() const;
    // The message of the last failure ("" after a success).
    const std::string& lastError() const { return lastError_; }

private:
    friend class SqliteStatement;
    SqliteDatabase(void* db, std::filesystem::path path) : db_(db), path_(std::move(path)) {}
    static std::unique_ptr<SqliteDatabase> openWithFlags(const std::filesystem::path& path, int flags, std::string* error);
    void noteError();
    void clearError() { lastError_.clear(); }
    // Takes back a cached statement that its holder dropped (finalizes it when caching is off).
    void recycle(std::string sql, void* stmt);
    void finalizeCache();

    void* db_;  // sqlite3
    std::filesystem::path path_;
    std::string lastError_;
    bool cacheStatements_ = false;
    std::unordered_map<std::string, void*> cache_;  // SQL text -> idle sqlite3_stmt
    std::function<bool()> progress_;
};

}  // namespace fnd
