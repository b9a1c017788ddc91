#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "Core/ModelRow.h"
#include "foundation/Value.h"

namespace zarv {

namespace stored_columns_detail {

// ModelRow's readers, for the column table below.
class Reader : public ModelRow {
public:
    using ModelRow::ModelRow;
    using ModelRow::has;
    using ModelRow::int32;
    using ModelRow::integer;
    using ModelRow::object;
    using ModelRow::optionalText;
};

}  // namespace stored_columns_detail

// A text of a stored record's row (or of any dictionary under its columns' names): absent when
// the row has none, a null or a container; a number reads as its decimal text.
inline std::optional<std::string> storedText(const fnd::Value& row, std::string_view key) {
    return stored_columns_detail::Reader(row).optionalText(key);
}

// The table of one stored record, its columns listed once: the columns' names and declared types
// make the table, each column's value is what a row of the record stores, and the record is read
// back from a row of the table (or from any dictionary under the columns' names).
//
// - A number column reads as the server's records do (0 when missing or not a number); a text
//   column reads as absent when missing, null or a container; an object column keeps what the
//   row holds (nil when missing).
// - An absent text is stored as NULL; an object column stores a list or record as its JSON text.
// - A column the record names otherwise (`field`) reads the table's spelling first, then the
//   record's own; a row with neither leaves the record's value as it was. fields() writes the
//   record's name.
// - A column with no reader is derived from the record's other fields when a row is stored; it is
//   never read back, and fields() leaves it out.
template <class Model>
class StoredTable {
public:
    struct Column {
        const char* name;
        // As the table declares it (type and constraints).
        const char* type;
        fnd::Value (*value)(const Model&);
        void (*read)(Model&, const fnd::Value& row, std::string_view key);
        // The record's name for the column; nullptr when it is the column's.
        const char* field = nullptr;
    };

    // A column read and written through the record's accessor pair; the getter's type (a 64- or
    // 32-bit number, an optional text or an object) says how.
    template <auto Get, auto Set>
    static Column column(const char* name, const char* type, const char* field = nullptr) {
        return {name, type, [](const Model& m) { return toValue((m.*Get)()); },
                [](Model& m, const fnd::Value& row, std::string_view key) {
                    using Result = std::remove_cvref_t<decltype((m.*Get)())>;
                    const stored_columns_detail::Reader r(row);
                    if constexpr (std::is_same_v<Result, int64_t>) (m.*Set)(r.integer(key));
                    else if constexpr (std::is_same_v<Result, int32_t>) (m.*Set)(r.int32(key));
                    else if constexpr (std::is_same_v<Result, std::optional<std::string>>) (m.*Set)(r.optionalText(key));
                    else (m.*Set)(r.object(key));
                },
                field};
    }

    // A column the record does not keep: its value is made from the record when a row is stored.
    static Column derived(const char* name, const char* type, fnd::Value (*value)(const Model&)) {
        return {name, type, value, nullptr};
    }

    // The columns given, then the six reserve columns every table of the chat store ends with.
    StoredTable(const char* name, std::vector<Column> columns) : name_(name), columns_(std::move(columns)) {
        for (auto& c : reserveColumns()) columns_.push_back(std::move(c));
    }

    const char* name() const { return name_; }
    const std::vector<Column>& columns() const { return columns_; }

    std::vector<std::string> columnNames() const {
        std::vector<std::string> names;
        for (const auto& c : columns_) names.emplace_back(c.name);
        return names;
    }

    // Index of a column, or -1.
    int indexOf(std::string_view name) const {
        for (size_t i = 0; i < columns_.size(); ++i)
            if (name == columns_[i].name) return static_cast<int>(i);
        return -1;
    }

    // "CREATE TABLE IF NOT EXISTS name (a type,b type,...)".
    std::string createSql() const {
        std::string sql = std::string("CREATE TABLE IF NOT EXISTS ") + name_ + " (";
        for (size_t i = 0; i < columns_.size(); ++i) {
            if (i) sql += ',';
            sql += columns_[i].name;
            sql += ' ';
            sql += columns_[i].type;
        }
        return sql + ")";
    }

    // "VERB INTO name VALUES(?,...)", one placeholder a column in their order; the column named
    // `replaced` (if any) takes `expression` in place of its placeholder.
    std::string insertSql(std::string_view verb, std::string_view replaced = {}, std::string_view expression = {}) const {
        std::string sql = std::string(verb) + " INTO " + name_ + " VALUES(";
        for (size_t i = 0; i < columns_.size(); ++i) {
            if (i) sql += ',';
            if (!replaced.empty() && replaced == columns_[i].name) sql += expression;
            else sql += '?';
        }
        return sql + ")";
    }

    // The record read from a row: every column with a reader.
    void read(Model& m, const fnd::Value& row) const {
        const stored_columns_detail::Reader r(row);
        for (const auto& c : columns_) {
            if (!c.read) continue;
            if (!c.field) c.read(m, row, c.name);
            else if (r.has(c.name)) c.read(m, row, c.name);
            else if (r.has(c.field)) c.read(m, row, c.field);
        }
    }

    // A new record read from a row, as read() reads it.
    std::shared_ptr<Model> model(const fnd::Value& row) const {
        auto m = std::make_shared<Model>();
        read(*m, row);
        return m;
    }

    // What a row of the record stores, a value a column in their order (null for an absent text).
    std::vector<fnd::Value> values(const Model& m) const {
        std::vector<fnd::Value> out;
        out.reserve(columns_.size());
        for (const auto& c : columns_) {
            fnd::Value v = c.value(m);
            if (v.isContainer()) v = fnd::Value(v.toJSON());
            else if (v.isNil()) v = fnd::Value::null();
            out.push_back(std::move(v));
        }
        return out;
    }

    // The record's fields as a dictionary under their names (absent texts and derived columns
    // left out).
    fnd::Value fields(const Model& m) const {
        fnd::Value d = fnd::Value::dictionary();
        for (const auto& c : columns_) {
            if (!c.read) continue;
            fnd::Value v = c.value(m);
            if (!v.isNil()) d.set(c.field ? c.field : c.name, std::move(v));
        }
        return d;
    }

private:
    static std::vector<Column> reserveColumns() {
        return {column<&Model::reserveInt1, &Model::setReserveInt1>("reserveInt1", "integer"),
                column<&Model::reserveInt2, &Model::setReserveInt2>("reserveInt2", "integer"),
                column<&Model::reserveLonglong1, &Model::setReserveLonglong1>("reserveLonglong1", "longlong"),
                column<&Model::reserveLonglong2, &Model::setReserveLonglong2>("reserveLonglong2", "longlong"),
                column<&Model::reserveText1, &Model::setReserveText1>("reserveText1", "text"),
                column<&Model::reserveText2, &Model::setReserveText2>("reserveText2", "text")};
    }

    static fnd::Value toValue(int64_t v) { return fnd::Value(static_cast<long long>(v)); }
    static fnd::Value toValue(int32_t v) { return fnd::Value(static_cast<long long>(v)); }
    static fnd::Value toValue(const std::optional<std::string>& v) { return v ? fnd::Value(*v) : fnd::Value(); }
    static fnd::Value toValue(const fnd::Value& v) { return v; }

    const char* name_;
    std::vector<Column> columns_;
};

}  // namespace zarv
