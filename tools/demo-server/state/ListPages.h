#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "StateDatabase.h"
#include "foundation/Mutex.h"

namespace demo {

// A condition on the rows of a list, to be joined to others by AND: its SQL over the list's names
// ("p.id IN (SELECT tid FROM post_tags WHERE tagid = ?)"), the parameters it binds in order and
// every table it reads. An empty one holds for every row.
struct ListCondition {
    std::string sql;
    StateDatabase::Args args;
    std::vector<std::string> tables;
};

// Both conditions.
ListCondition operator&&(ListCondition a, const ListCondition& b);

// One list the server pages: its rows in a total order by integer key columns, the last of which
// is the row's id.
struct ListQuery {
    struct Key {
        std::string column;  // as the query names it ("p.time"), or an expression over its rows
        bool descending = true;
    };
    std::string from;          // "posts p JOIN ..."
    std::string where;         // "p.feed = 1 AND p.deleted = 0"
    StateDatabase::Args args;  // the parameters of where
    std::vector<Key> order;
    // Every table from, where and the order read: a write to one of them ends what is kept of the
    // list.
    std::vector<std::string> tables;
    // With most above 0, the list is its first `most` rows alone: counting it reads no more.
    int64_t most = 0;

    // Leaves out the rows that do not meet condition.
    ListQuery& narrow(const ListCondition& condition);
};

// Pages of lists by key, for an app that asks for them by offset (start and size).
//
// Rules:
// - A page is found by seeking the list's index to the key of the row before it, when a page
//   ending there was answered since the list's tables last changed; no rows before it are read.
// - Otherwise the nearest kept key before the page is sought and the rows between are skipped,
//   or the list is read from its start (the first page, or a start no page reached yet).
// - Every answer keeps the key of its last row (the next page's start) and of the row before its
//   first (the same page asked again); a few per list, for a bounded number of lists.
// - A write to one of the list's tables forgets its keys and its count: answers are the same as
//   those of LIMIT and OFFSET over the list at that moment.
// - Runs on the caller's hold of the database (its writer's or a read's: each has its own
//   ListPages); what it keeps is guarded by its own lock, never held while a statement runs. A
//   read whose snapshot has no version (StateDatabase::version) keeps nothing.
class ListPages {
public:
    explicit ListPages(StateDatabase& db) : db_(db) {}

    // The ids of the rows [start, start + size) of the list, in its order.
    std::vector<int64_t> ids(const ListQuery& list, int64_t start, int64_t size);
    // How many rows the list has.
    int64_t count(const ListQuery& list);

    // "?, ?, ?" for ids, whose values args receives: for `id IN (...)` over a page's ids ("NULL",
    // which no id is in, for none).
    static std::string placeholders(const std::vector<int64_t>& ids, StateDatabase::Args& args);

private:
    using KeyValues = std::vector<int64_t>;
    struct Mark {
        KeyValues key;  // of the row before the offset
        uint64_t used = 0;
    };
    struct Kept {
        uint64_t version = 0;
        int64_t count = -1;
        std::unordered_map<int64_t, Mark> marks;  // by offset
        uint64_t used = 0;
    };

    // What is kept of the list (by its query and parameters) at that version of its tables,
    // forgotten when they changed.
    Kept& kept(const std::string& identity, uint64_t version) REQUIRES(mutex_);
    void keep(Kept& list, int64_t offset, KeyValues key) REQUIRES(mutex_);

    StateDatabase& db_;
    fnd::Mutex mutex_;
    std::unordered_map<std::string, Kept> lists_ GUARDED_BY(mutex_);
    uint64_t uses_ GUARDED_BY(mutex_) = 0;
};

}  // namespace demo
