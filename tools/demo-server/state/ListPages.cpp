/*
 * Turns a ListQuery into SQL that reads one page of ids or counts the rows, and remembers the
 * result so that a later call can start nearer its page. Both ids and count first ask the database
 * for the version of the list's tables, then look up what is kept under the list's identity, run
 * their statement, and store what they learned. The lock is taken once before the statement and
 * once after it, so a kept entry is looked up anew the second time. Conditions joined by && and
 * narrow carry their SQL, parameters and tables together.
 */
#include "ListPages.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <variant>

namespace demo {

namespace {

constexpr size_t kKeptLists = 256;
constexpr size_t kMarksPerList = 8;

// "a DESC, b DESC" for the list's order; "a, b" for its key columns.
std::string orderBy(const ListQuery& list) {
    std::string out;
    for (const auto& key : list.order) out += (out.empty() ? "" : ", ") + key.column + (key.descending ? " DESC" : "");
    return out;
}

// The columns come in the order of the list's keys, since ids reads them by position and takes the
// last one as the row's id.
std::string keyColumns(const ListQuery& list) {
    std::string out;
    for (const auto& key : list.order) out += (out.empty() ? "" : ", ") + key.column;
    return out;
}

// The rows after key in the list's order: "c1 <= ? AND (c1 < ? OR (c1 = ? AND c2 < ?))" (the
// first term lets SQLite seek its index), its values added to args.
std::string after(const ListQuery& list, const std::vector<int64_t>& key, StateDatabase::Args& args) {
    // A descending column goes on to smaller values after the key, an ascending one to greater
    // values.
    auto beyond = [&](size_t i) { return list.order[i].descending ? " < ?" : " > ?"; };
    std::string nested;
    // Built from the last column outwards, each step wrapping the one before. With time and id
    // both descending it starts as "id < ?" and becomes "(time < ? OR (time = ? AND id < ?))".
    for (size_t i = list.order.size(); i-- > 0;) {
        const std::string& column = list.order[i].column;
        nested = i + 1 == list.order.size() ? column + beyond(i)
                                            : "(" + column + beyond(i) + " OR (" + column + " = ? AND " + nested + "))";
    }
    // The values follow the placeholders from left to right: the first key for the leading term,
    // then each key twice but the last, which has no equality term. The key (50, 7) adds 50, 50,
    // 50, 7.
    args.push_back(key[0]);
    for (size_t i = 0; i < list.order.size(); ++i) {
        args.push_back(key[i]);
        if (i + 1 < list.order.size()) args.push_back(key[i]);
    }
    return list.order[0].column + (list.order[0].descending ? " <= ?" : " >= ?") + " AND " + nested;
}

// Lists with the same text here share their marks and count, so all that changes the rows is in
// it. The letter tells the integer 1 from the text "1", and the length before a text ("s2:ab")
// keeps a line break inside it from passing for another parameter.
std::string identity(const ListQuery& list) {
    std::string out = list.from + "\n" + list.where + "\n" + orderBy(list) + "\n" + std::to_string(list.most);
    for (const auto& arg : list.args) {
        if (std::holds_alternative<int64_t>(arg)) {
            out += "\ni" + std::to_string(std::get<int64_t>(arg));
        } else if (std::holds_alternative<std::string>(arg)) {
            const auto& text = std::get<std::string>(arg);
            out += "\ns" + std::to_string(text.size()) + ":" + text;
        } else {
            out += "\nn";
        }
    }
    return out;
}

void addTables(std::vector<std::string>& to, const std::vector<std::string>& tables) {
    for (const auto& table : tables)
        if (std::find(to.begin(), to.end(), table) == to.end()) to.push_back(table);
}

}  // namespace

// The parameters of b go after those of a, as their placeholders do. No brackets are added, so a
// condition with OR at its top level must bring its own: "x OR y" joined to "z" would read as x OR
// (y AND z).
ListCondition operator&&(ListCondition a, const ListCondition& b) {
    if (b.sql.empty()) return a;
    a.sql = a.sql.empty() ? b.sql : a.sql + " AND " + b.sql;
    a.args.insert(a.args.end(), b.args.begin(), b.args.end());
    addTables(a.tables, b.tables);
    return a;
}

ListQuery& ListQuery::narrow(const ListCondition& condition) {
    ListCondition both = ListCondition{std::move(where), std::move(args), std::move(tables)} && condition;
    where = std::move(both.sql);
    args = std::move(both.args);
    tables = std::move(both.tables);
    return *this;
}

// The reference is good while the caller holds the lock; a later call may drop the entry to make
// room.
ListPages::Kept& ListPages::kept(const std::string& identity, uint64_t version) {
    auto it = lists_.find(identity);
    if (it == lists_.end()) {
        // Room is made before the new entry goes in: its use count is still 0, so afterwards it
        // would itself be the least recently used.
        if (lists_.size() >= kKeptLists)
            lists_.erase(std::min_element(lists_.begin(), lists_.end(),
                                          [](const auto& a, const auto& b) { return a.second.used < b.second.used; }));
        it = lists_.emplace(identity, Kept{}).first;
        it->second.version = version;
    }
    Kept& kept = it->second;
    if (kept.version != version) {
        // Replacing the whole entry drops the marks and sets the count back to -1, not counted.
        kept = Kept{};
        kept.version = version;
    }
    kept.used = ++uses_;
    return kept;
}

void ListPages::keep(Kept& list, int64_t offset, KeyValues key) {
    auto& marks = list.marks;
    // Writing over an offset already kept adds no mark, so nothing has to go for it.
    if (!marks.count(offset) && marks.size() >= kMarksPerList)
        marks.erase(std::min_element(marks.begin(), marks.end(),
                                     [](const auto& a, const auto& b) { return a.second.used < b.second.used; }));
    marks[offset] = Mark{std::move(key), ++uses_};
}

std::vector<int64_t> ListPages::ids(const ListQuery& list, int64_t start, int64_t size) {
    std::vector<int64_t> ids;
    // With most 50, a start of 40 and a size of 20 leave 10 rows; a start of 60 gives a negative
    // size and an empty page.
    if (list.most > 0) size = std::min(size, list.most - start);
    if (size <= 0 || list.order.empty()) return ids;
    const auto version = db_.version(list.tables);
    const std::string id = identity(list);
    // The nearest kept key at or before the start.
    int64_t from = 0;
    std::optional<KeyValues> mark;
    if (version) {
        fnd::MutexLock lock(mutex_);
        Kept& kept = this->kept(id, *version);
        Mark* nearest = nullptr;
        for (auto& [offset, m] : kept.marks)
            if (offset <= start && (!nearest || offset > from)) {
                from = offset;
                nearest = &m;
            }
        if (nearest) {
            nearest->used = ++uses_;
            // The key is copied because the entry may be changed or dropped once the lock is
            // released.
            mark = nearest->key;
        }
    }
    // With marks at 20 and 40, a start of 50 and a size of 10, from is 40 and skip 10: the
    // statement reads LIMIT 11 OFFSET 9 after the key of 40, giving row 49 and then rows 50 to 59.
    const int64_t skip = start - from;
    // When rows are skipped, the one before the page is read too: its key serves this page again.
    const bool withBefore = skip > 0;
    StateDatabase::Args args = list.args;
    std::string sql = "SELECT " + keyColumns(list) + " FROM " + list.from + " WHERE (" + list.where + ")";
    if (mark) sql += " AND " + after(list, *mark, args);
    sql += " ORDER BY " + orderBy(list) + " LIMIT ? OFFSET ?";
    args.emplace_back(size + (withBefore ? 1 : 0));
    args.emplace_back(withBefore ? skip - 1 : skip);
    std::vector<KeyValues> rows;
    const int columns = static_cast<int>(list.order.size());
    db_.each(sql, args, [&](const StateDatabase::Row& row) {
        KeyValues key;
        for (int c = 0; c < columns; ++c) key.push_back(row.integer(c));
        rows.push_back(std::move(key));
    });
    size_t first = 0;
    // The first row read is then the one before the page: its key is kept, its id is not answered.
    if (withBefore && !rows.empty()) first = 1;
    if (version) {
        fnd::MutexLock lock(mutex_);
        Kept& kept = this->kept(id, *version);
        if (first == 1) keep(kept, start, rows.front());
        // The offset counts the rows found, not those asked for: 3 rows from start 50 leave a mark
        // at 53. An empty page leaves none here.
        if (rows.size() > first) keep(kept, start + static_cast<int64_t>(rows.size() - first), rows.back());
    }
    for (size_t i = first; i < rows.size(); ++i) ids.push_back(rows[i].back());
    return ids;
}

int64_t ListPages::count(const ListQuery& list) {
    const auto version = db_.version(list.tables);
    const std::string id = identity(list);
    if (version) {
        fnd::MutexLock lock(mutex_);
        // A kept count of 0 is an answer like any other; -1 alone means that the rows have to be
        // counted.
        if (const Kept& kept = this->kept(id, *version); kept.count >= 0) return kept.count;
    }
    const std::string where = " FROM " + list.from + " WHERE (" + list.where + ")";
    int64_t count = 0;
    if (list.most > 0) {
        StateDatabase::Args args = list.args;
        args.emplace_back(list.most);
        // The inner LIMIT stops the reading: with most 100, a list of 5000 rows counts as 100.
        count = db_.integer("SELECT COUNT(*) FROM (SELECT 1" + where + " LIMIT ?)", args).value_or(0);
    } else {
        count = db_.integer("SELECT COUNT(*)" + where, list.args).value_or(0);
    }
    if (version) {
        fnd::MutexLock lock(mutex_);
        this->kept(id, *version).count = count;
    }
    return count;
}

// The values are appended, so call it when args already holds those of the placeholders to the
// left. IN gives no order: the statement using it has to sort the rows again.
std::string ListPages::placeholders(const std::vector<int64_t>& ids, StateDatabase::Args& args) {
    if (ids.empty()) return "NULL";  // IN (NULL) holds for no row
    std::string out;
    for (int64_t id : ids) {
        out += out.empty() ? "?" : ", ?";
        args.emplace_back(id);
    }
    return out;
}

}  // namespace demo
