#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "Core/HookedItemEntry.h"
#include "Core/RecordView.h"
#include "Profile/MyZhongZarvCell.h"
#include "Widgets/JiazaiMoreViewCell.h"
#include "foundation/Value.h"

namespace zarv {

// The hooked items of a user as a profile page lists them (the signed-in user's page and another
// user's page): three to a row, and a row that loads more while fewer are held than the server's
// total. The page owns the part and its sections ask it for the rows; the part keeps the entries
// in a list of its own and the total, sets up the rows' cells and answers their taps, handing a
// tapped item and a tap on the more row to the page's events (bound weakly). Main thread only.
class HookedItemsRows : public MyZhongZarvCellDelegate,
                        public JiazaiMoreViewCellDelegate,
                        public std::enable_shared_from_this<HookedItemsRows> {
public:
    struct Events {
        std::function<void(const HookedItemEntry& entry)> itemTapped;
        std::function<void(JiazaiMoreViewCell& cell)> moreTapped;
    };

    // The page gives its events once it is shared (bindWeak needs that).
    void setEvents(Events events) { events_ = std::move(events); }

    const RecordList<HookedItemEntry>& entries() const { return entries_; }
    size_t count() const { return entries_.size(); }
    int64_t total() const { return total_; }
    void setTotal(int64_t total) { total_ = total; }
    // Rows of three (the last may hold fewer); 0 without entries.
    int64_t rowsOfThree() const { return static_cast<int64_t>((count() + 2) / 3); }
    // Whether the more row shows: fewer are held than the total.
    bool hasMore() const { return static_cast<int64_t>(count()) < total_; }

    // The entries become a copy of list's (none when it is not a list); appending adds to them.
    void replace(const fnd::Value& list);
    void append(const RecordList<HookedItemEntry>& more);
    // The place of the entry of an item (count() when none has it); taking out and putting back.
    size_t indexOfItem(int64_t itemId) const;
    HookedItemEntry removeAt(size_t index);
    void insertAt(size_t index, const HookedItemEntry& entry);

    // Row `row` of three, answered by this part.
    void setUpRow(MyZhongZarvCell& cell, int64_t row);
    // The more row: how many more there are, answered by this part.
    void setUpMore(JiazaiMoreViewCell& cell);

    void myZhongZarvCellDelegate(MyZhongZarvCell&, ui::ImageView&, const HookedItemEntry& entry) override;
    void jiazaiMoreViewCell(JiazaiMoreViewCell& cell, ui::Button&) override;

private:
    Events events_;
    RecordList<HookedItemEntry> entries_{fnd::Value::array()};
    int64_t total_ = 0;
};

}  // namespace zarv
