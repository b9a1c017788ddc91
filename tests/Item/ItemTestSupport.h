/*
 * Builds JSON posts and goods whose ids and titles share one number, so a test can tell from a
 * shown title which record filled a row, and fetches table cells by section and row.
 */
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "Widgets/QAVTableView.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "UIDriver.h"

namespace zarv::test {

using json = nlohmann::json;

// Small records of the item page's replies.
inline json postRecord(int id) {
    // The author's uid is derived from the post: post 1 has author 501.
    return {{"id", id}, {"title", "帖子 " + std::to_string(id)}, {"user", {{"uid", 500 + id}, {"nick", "作者"}}}};
}
inline json goodsRecord(int id, int price = 9900) {
    return {{"id", id}, {"target", 0}, {"type", 1}, {"title", "商品 " + std::to_string(id)}, {"price", price}};
}
inline json posts(int from, int n) {
    // Starts as an array, so n = 0 gives an empty list and not null.
    json list = json::array();
    for (int i = 0; i < n; ++i) list.push_back(postRecord(from + i));
    return list;
}
inline json goodsList(int from, int n) {
    json list = json::array();
    for (int i = 0; i < n; ++i) list.push_back(goodsRecord(from + i));
    return list;
}

// The table's cell of a row, scrolled into view first.
inline std::shared_ptr<ui::TableViewCell> rowCell(ui::TableView& table, int64_t section, int64_t row) {
    table.scrollToRow(ui::IndexPath::forRow(row, section), ui::TableViewScrollPosition::Top, false);
    table.layoutIfNeeded();
    return table.cellForRow(ui::IndexPath::forRow(row, section));
}

}  // namespace zarv::test
