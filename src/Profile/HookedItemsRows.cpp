/*
 * Holds a page's hooked items as one flat list and cuts rows of three from it only when a cell is
 * set up. The cells report taps back here, and these pass to the page's events, or are dropped
 * while no event is set. Changing the entries leaves the total alone, so the page must set it to
 * match.
 */
#include "Profile/HookedItemsRows.h"

#include <algorithm>

namespace zarv {

void HookedItemsRows::replace(const fnd::Value& list) {
    // The mutable copy keeps later appends and removals out of the caller's list.
    entries_ = RecordList<HookedItemEntry>(list.isArray() ? list.mutableCopy() : fnd::Value::array());
}

void HookedItemsRows::append(const RecordList<HookedItemEntry>& more) {
    // Elements as sent, so that the rows keep the server's places.
    for (size_t i = 0; i < more.size(); ++i) entries_.value().append(more.value().at(i));
}

size_t HookedItemsRows::indexOfItem(int64_t itemId) const {
    for (size_t i = 0; i < count(); ++i) {
        if (entries_.at(i).itemId() == itemId) return i;
    }
    return count();
}

HookedItemEntry HookedItemsRows::removeAt(size_t index) {
    const HookedItemEntry removed = entries_.at(index);
    if (index < count()) entries_.value().removeAt(index);
    return removed;
}

void HookedItemsRows::insertAt(size_t index, const HookedItemEntry& entry) {
    // The list may have shrunk since the index was taken: index 7 with 4 entries held inserts at
    // 4, the end.
    entries_.value().insert(std::min(index, count()), entry.value());
}

void HookedItemsRows::setUpRow(MyZhongZarvCell& cell, int64_t row) {
    auto three = fnd::Value::array();
    // With 5 entries, row 1 starts at 3 and takes entries 3 and 4.
    for (size_t i = static_cast<size_t>(row) * 3; i < count() && three.size() < 3; ++i) three.append(entries_.value().at(i));
    cell.setUpMyZhongZarvWithArray(RecordList<HookedItemEntry>(three));
    cell.setDelegate(weak_from_this());
}

void HookedItemsRows::setUpMore(JiazaiMoreViewCell& cell) {
    cell.setupMoreBtnNum(total_ - static_cast<int64_t>(count()));
    cell.setDelegate(weak_from_this());
}

void HookedItemsRows::myZhongZarvCellDelegate(MyZhongZarvCell&, ui::ImageView&, const HookedItemEntry& entry) {
    if (events_.itemTapped) events_.itemTapped(entry);
}

void HookedItemsRows::jiazaiMoreViewCell(JiazaiMoreViewCell& cell, ui::Button&) {
    if (events_.moreTapped) events_.moreTapped(cell);
}

}  // namespace zarv
