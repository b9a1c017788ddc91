#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "foundation/Mutex.h"

namespace fnd {
class SqliteDatabase;
class SqliteStatement;
}  // namespace fnd

namespace demo {

class ListPages;
class RunStore;

// The demo server's state: one SQLite database, in a file that outlives the run or in a file of the
// run's own (RunStore: zarv-state-run-XXXXXX under the system's temp, removed when it closes).
// Every value reaches SQL as a bound parameter; the SQL texts are the callers' constants.
//
// One writer and many readers: the file is a write-ahead log, so a read sees the state as of its
// start while the writer goes on. `transaction` runs on the one write connection under the write
// lock; `read` on a read connection of its own (taken from those idle, opened when none is), with no
// lock, so that no read waits behind the writer nor the writer behind a read; `readFirst` runs
// work as a read and, once it wants to write, again from its start as a transaction. The calls
// below run on the connection the calling thread holds (inside one of those; outside them the
// writer, as the opening's own work does).
//
// Every statement's work is bounded: past the budget (`setStatementBudget`, in steps of SQLite's
// virtual machine, the statements of one hold together) the statement stops and `Busy` is thrown.
//
// A commit (normal syncing) appends to the log without waiting for the disk, and survives the
// server's stop (only a crash of the machine may lose the last commits). Every write counts against
// the table it names (`version`), so that what is cached from a table (list pages, counts) lives
// exactly as long as the table is unchanged: for the writer as it writes, for the readers as of
// the commits their snapshots hold.
class StateDatabase {
public:
    // The most the state holds, in a file kept across runs and in a run's own: past it a write
    // fails (isFull).
    static constexpr int64_t kMostBytesInFile = int64_t{4} << 30;
    static constexpr int64_t kMostBytesOfARun = int64_t{512} << 20;

    using Arg = std::variant<std::nullptr_t, int64_t, std::string>;
    using Args = std::vector<Arg>;

    // A statement stopped past its budget.
    struct Busy : std::runtime_error {
        Busy() : std::runtime_error("a statement went past its budget") {}
    };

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

    // Opens (creating when missing) the file, or a file of the run's own for an empty path; throws
    // std::runtime_error when it cannot. The schema is made when missing.
    // most: the most it holds (0: kMostBytesInFile for a file, kMostBytesOfARun for a run's own).
    explicit StateDatabase(const std::filesystem::path& file, int64_t most = 0);
    ~StateDatabase();
    StateDatabase(const StateDatabase&) = delete;
    StateDatabase& operator=(const StateDatabase&) = delete;

    // The most steps of SQLite's virtual machine the statements of one transaction or read take
    // together (0, as opened: no bound).
    void setStatementBudget(int64_t steps) { budget_.store(steps); }

    // Runs work on the writer, under the write lock, inside BEGIN IMMEDIATE ... COMMIT; an
    // exception rolls it back and goes on to the caller.
    template <class Work>
    auto transaction(Work&& work) -> decltype(work()) {
        fnd::MutexLock lock(writeMutex_);
        WriteHold hold(*this);
        if constexpr (std::is_void_v<decltype(work())>) {
            work();
            hold.commit();
        } else {
            auto result = work();
            hold.commit();
            return result;
        }
    }
    // Runs work on a read connection, in one snapshot, with no lock; a write in it is refused
    // (it throws). On a thread that holds the database already, on that hold.
    template <class Work>
    auto read(Work&& work) -> decltype(work()) {
        if (heldHere()) return work();
        ReadHold hold(*this);
        return work();
    }
    // Runs work as a read; when it writes, again from its start as a transaction (work must be
    // fit to run twice: what it did in the read is dropped).
    template <class Work>
    auto readFirst(Work&& work) -> decltype(work()) {
        if (heldHere()) return work();
        try {
            return read(work);
        } catch (const WriteWanted&) {
        }
        return transaction(work);
    }

    // The calls below run on the calling thread's hold.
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
    // otherwise, as the hold sees the state; nothing for a read whose snapshot no number names
    // (a commit came about as it began, or since): what it reads is not to be kept.
    std::optional<uint64_t> version(const std::vector<std::string>& tables) const NO_THREAD_SAFETY_ANALYSIS;
    // The pages of the lists, by key (see ListPages): the writer's, or the readers'.
    ListPages& lists();

    // Whether the schema was made by this opening (a new database wants its seed).
    bool isNew() const { return isNew_; }
    std::string meta(const std::string& key);
    void setMeta(const std::string& key, const std::string& value);

private:
    // Thrown by a write on a read connection (no std::exception: no handler's catch takes it).
    struct WriteWanted {};
    struct Hold;
    // The calling thread's holds (of this database and others), innermost first.
    static thread_local Hold* threadHolds_;

    // The writer held by the calling thread for a transaction: BEGIN IMMEDIATE at its start,
    // ROLLBACK at its end unless committed.
    class WriteHold {
    public:
        explicit WriteHold(StateDatabase& db);
        ~WriteHold();
        void commit();

    private:
        StateDatabase& db_;
        std::unique_ptr<Hold> hold_;
        bool done_ = false;
    };
    // A read connection held by the calling thread: its snapshot from its start to its end.
    class ReadHold {
    public:
        explicit ReadHold(StateDatabase& db);
        ~ReadHold();

    private:
        StateDatabase& db_;
        std::unique_ptr<Hold> hold_;
    };

    bool heldHere() const;
    Hold* held() const;
    fnd::SqliteDatabase& connection() const;
    std::unique_ptr<fnd::SqliteDatabase> openConnection(bool writer);
    bool pastBudget();
    fnd::SqliteStatement prepare(std::string_view sql, const Args& args);
    // A failed statement's exception: Busy when it was stopped past its budget.
    [[noreturn]] void fail(std::string_view sql);
    // These run on the writer: under the write lock (a WriteHold's, taken by `transaction`), or in
    // the opening, before any other thread has the database; the analysis does not see through
    // the hold.
    void begin() NO_THREAD_SAFETY_ANALYSIS;
    void commit() NO_THREAD_SAFETY_ANALYSIS;
    void rollback() NO_THREAD_SAFETY_ANALYSIS;
    void createSchema();
    // Counts the write sql against its table, or against every table when it names none (run()
    // refuses a write anywhere but on the writer).
    void noteWrite(std::string_view sql) NO_THREAD_SAFETY_ANALYSIS;

    std::filesystem::path file_;
    std::unique_ptr<RunStore> runStore_;  // a run's own file's folder
    std::atomic<int64_t> budget_{0};
    bool isNew_ = false;

    fnd::Mutex writeMutex_;
    std::unique_ptr<fnd::SqliteDatabase> writer_;  // used under writeMutex_ (and by the opening)
    // The writer's counts of writes (its own, committed or not) and those of its transaction.
    std::map<std::string, uint64_t, std::less<>> tableWrites_ GUARDED_BY(writeMutex_);
    uint64_t everyTableWrites_ GUARDED_BY(writeMutex_) = 0;
    std::vector<std::string> pendingTables_ GUARDED_BY(writeMutex_);
    bool pendingEvery_ GUARDED_BY(writeMutex_) = false;
    std::unique_ptr<ListPages> writerLists_;

    // The counts of committed writes, which the readers' snapshots see: `generation` moves with
    // each commit, `committing` while one is under way.
    mutable fnd::Mutex versionMutex_;
    std::map<std::string, uint64_t, std::less<>> committedWrites_ GUARDED_BY(versionMutex_);
    uint64_t everyCommittedWrites_ GUARDED_BY(versionMutex_) = 0;
    uint64_t generation_ GUARDED_BY(versionMutex_) = 0;
    bool committing_ GUARDED_BY(versionMutex_) = false;
    std::unique_ptr<ListPages> readerLists_;

    fnd::Mutex readersMutex_;
    std::vector<std::unique_ptr<fnd::SqliteDatabase>> idleReaders_ GUARDED_BY(readersMutex_);
    int64_t mostBytes_ = 0;
};

}  // namespace demo
