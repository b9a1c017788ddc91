#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "UIDriver.h"
#include "ui/TableView.h"

namespace zarv::test {

using json = nlohmann::json;

// The table's cell of a row, scrolled into view first.
inline std::shared_ptr<ui::TableViewCell> cellAt(ui::TableView& table, int64_t section, int64_t row) {
    table.scrollToRow(ui::IndexPath::forRow(row, section), ui::TableViewScrollPosition::Top, false);
    table.layoutIfNeeded();
    return table.cellForRow(ui::IndexPath::forRow(row, section));
}

inline double rowHeight(ui::TableView& table, int64_t section, int64_t row) {
    return table.rectForRow(ui::IndexPath::forRow(row, section)).height();
}

// A hooked-item entry: the item, the post that hooked the user and the goods offered.
inline json hookedEntry(int64_t id, int64_t tid = 0) {
    return {{"a", {{"id", id}, {"head", ""}, {"name", "物品 " + std::to_string(id)}}},
            {"tid", tid},
            {"p", {{"target", 0}, {"id", 30021}}}};
}

inline json hookedEntries(int64_t from, int n) {
    json list = json::array();
    for (int i = 0; i < n; ++i) list.push_back(hookedEntry(from + i));
    return list;
}

}  // namespace zarv::test
