#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace fnd {
class SqliteDatabase;
class SqliteStatement;
}  // namespace fnd

namespace demo {

class ListPages;

// The demo server's state: one SQLite database, in a file that outlives the run or in memory.
// Every value reaches SQL as a bound parameter; the SQL texts are the callers' constants.
// Thread-safe through `transaction` and `locked`, which take the database's one lock; the other
// calls run on the caller's hold of it.
//
// A file is kept in write-ahead-log mode with normal syncing: a commit appends to the log without
// waiting for the disk, and survives the server's stop (only a crash of the machine may lose the
// last commits). Every write counts against the table it names (`version`), so that what is
// cached from a table (list pages, counts) lives exactly as long as the table is unchanged.
class StateDatabase {
public:
    // The most the state holds, in a file and in memory: past it a write fails (isFull).
    static constexpr int64_t kMostBytesInFile = int64_t{4} << 30;
    static constexpr int64_t kMostBytesInMemory = int64_t{512} << 20;

    using Arg = std::variant<std::nullptr_t, int64_t, std::string>;
    using Args = std::vector<Arg>;

    // One row of a query, read by column index.
    class Row {
    public:
        explicit Row(const fnd::SqliteStatement& statement) : statement_(statement) {}
        int64_t integer(int column) const;
        std::string text(int column) const;
        bool isNull(int column) const;

    private:
        const fnd::SqliteStatement& statement_;
    };

    // Opens (creating when missing) the file, or a database in memory for an empty path; throws
    // std::runtime_error when it cannot. The schema is made when missing.
    // most: the most it holds (0: kMostBytesInFile for a file, kMostBytesInMemory without one).
    explicit StateDatabase(const std::filesystem::path& file, int64_t most = 0);
    ~StateDatabase();
    StateDatabase(const StateDatabase&) = delete;
    StateDatabase& operator=(const StateDatabase&) = delete;

    // Runs work under the lock inside BEGIN IMMEDIATE ... COMMIT; an exception rolls it back and
    // goes on to the caller.
    template <class Work>
    auto transaction(Work&& work) -> decltype(work()) {
        std::lock_guard lock(mutex_);
        begin();
        try {
            if constexpr (std::is_void_v<decltype(work())>) {
                work();
                commit();
            } else {
                auto result = work();
                commit();
                return result;
            }
        } catch (...) {
            rollback();
            throw;
        }
    }
    // Runs work under the lock (reads that want one consistent view).
    template <class Work>
    auto locked(Work&& work) -> decltype(work()) {
        std::lock_guard lock(mutex_);
        return work();
    }

    // The calls below run on the caller's hold of the lock (inside transaction or locked).
    // Runs one statement; throws std::runtime_error when it fails.
    void run(std::string_view sql, const Args& args = {});
    // Calls each for every row.
    void each(std::string_view sql, const Args& args, const std::function<void(const Row&)>& each);
    // The first column of the first row, when there is one.
    std::optional<int64_t> integer(std::string_view sql, const Args& args = {});
    std::optional<std::string> text(std::string_view sql, const Args& args = {});
    int64_t lastInsertId() const;
    // Whether a failure of run() was the state at its most (kMostBytesInFile) or its disk full.
    static bool isFull(const std::exception& failure);
    // The most the state holds, and what it holds now (its pages in use).
    int64_t mostBytes() const { return mostBytes_; }
    int64_t usedBytes();
    int64_t changes() const;

    // A number that changes whenever one of the tables may have been written (a statement of
    // run() naming it, one that names no table it can tell, a rollback), and stays the same
    // otherwise.
    uint64_t version(const std::vector<std::string>& tables) const;
    // The pages of the lists, by key (see ListPages).
    ListPages& lists() { return *lists_; }

    // Whether the schema was made by this opening (a new database wants its seed).
    bool isNew() const { return isNew_; }
    std::string meta(const std::string& key);
    void setMeta(const std::string& key, const std::string& value);

private:
    fnd::SqliteStatement prepare(std::string_view sql, const Args& args);
    void begin();
    void commit();
    void rollback();
    void createSchema();
    // Counts the write sql against its table, or against every table when it names none.
    void noteWrite(std::string_view sql);

    std::mutex mutex_;
    std::unique_ptr<fnd::SqliteDatabase> db_;
    bool isNew_ = false;
    std::map<std::string, uint64_t, std::less<>> tableWrites_;
    uint64_t everyTableWrites_ = 0;
    std::unique_ptr<ListPages> lists_;
    int64_t mostBytes_ = 0;
};

}  // namespace demo
