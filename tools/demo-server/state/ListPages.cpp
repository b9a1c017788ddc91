#include "ListPages.h"

#include <algorithm>
#include <limits>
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

std::string keyColumns(const ListQuery& list) {
    std::string out;
    for (const auto& key : list.order) out += (out.empty() ? "" : ", ") + key.column;
    return out;
}

// The rows after key in the list's order: "c1 <= ? AND (c1 < ? OR (c1 = ? AND c2 < ?))" (the
// first term lets SQLite seek its index), its values added to args.
std::string after(const ListQuery& list, const std::vector<int64_t>& key, StateDatabase::Args& args) {
    auto beyond = [&](size_t i) { return list.order[i].descending ? " < ?" : " > ?"; };
    std::string nested;
    for (size_t i = list.order.size(); i-- > 0;) {
        const std::string& column = list.order[i].column;
        nested = i + 1 == list.order.size() ? column + beyond(i)
                                            : "(" + column + beyond(i) + " OR (" + column + " = ? AND " + nested + "))";
    }
    args.push_back(key[0]);
    for (size_t i = 0; i < list.order.size(); ++i) {
        args.push_back(key[i]);
        if (i + 1 < list.order.size()) args.push_back(key[i]);
    }
    return list.order[0].column + (list.order[0].descending ? " <= ?" : " >= ?") + " AND " + nested;
}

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

ListPages::Kept& ListPages::kept(const ListQuery& list) {
    const std::string id = identity(list);
    auto it = lists_.find(id);
    if (it == lists_.end()) {
        if (lists_.size() >= kKeptLists)
            lists_.erase(std::min_element(lists_.begin(), lists_.end(),
                                          [](const auto& a, const auto& b) { return a.second.used < b.second.used; }));
        it = lists_.emplace(id, Kept{}).first;
        it->second.version = db_.version(list.tables);
    }
    Kept& kept = it->second;
    const uint64_t version = db_.version(list.tables);
    if (kept.version != version) {
        kept = Kept{};
        kept.version = version;
    }
    kept.used = ++uses_;
    return kept;
}

void ListPages::keep(Kept& list, int64_t offset, KeyValues key) {
    auto& marks = list.marks;
    if (!marks.count(offset) && marks.size() >= kMarksPerList)
        marks.erase(std::min_element(marks.begin(), marks.end(),
                                     [](const auto& a, const auto& b) { return a.second.used < b.second.used; }));
    marks[offset] = Mark{std::move(key), ++uses_};
}

std::vector<int64_t> ListPages::ids(const ListQuery& list, int64_t start, int64_t size) {
    std::vector<int64_t> ids;
    if (list.most > 0) size = std::min(size, list.most - start);
    if (size <= 0 || list.order.empty()) return ids;
    Kept& kept = this->kept(list);
    // The nearest kept key at or before the start.
    int64_t from = 0;
    Mark* mark = nullptr;
    for (auto& [offset, m] : kept.marks)
        if (offset <= start && (!mark || offset > from)) {
            from = offset;
            mark = &m;
        }
    const int64_t skip = start - from;
    // When rows are skipped, the one before the page is read too: its key serves this page again.
    const bool withBefore = skip > 0;
    StateDatabase::Args args = list.args;
    std::string sql = "SELECT " + keyColumns(list) + " FROM " + list.from + " WHERE (" + list.where + ")";
    if (mark) {
        sql += " AND " + after(list, mark->key, args);
        mark->used = ++uses_;
    }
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
    if (withBefore && !rows.empty()) {
        keep(kept, start, rows.front());
        first = 1;
    }
    if (rows.size() > first) keep(kept, start + static_cast<int64_t>(rows.size() - first), rows.back());
    for (size_t i = first; i < rows.size(); ++i) ids.push_back(rows[i].back());
    return ids;
}

int64_t ListPages::count(const ListQuery& list) {
    Kept& kept = this->kept(list);
    if (kept.count >= 0) return kept.count;
    const std::string where = " FROM " + list.from + " WHERE (" + list.where + ")";
    if (list.most > 0) {
        StateDatabase::Args args = list.args;
        args.emplace_back(list.most);
        kept.count = db_.integer("SELECT COUNT(*) FROM (SELECT 1" + where + " LIMIT ?)", args).value_or(0);
    } else {
        kept.count = db_.integer("SELECT COUNT(*)" + where, list.args).value_or(0);
    }
    return kept.count;
}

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
