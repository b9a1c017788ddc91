#pragma once

#include <functional>
#include <utility>

#include "ui/IndexPath.h"

namespace zarv {

// A cart row's own copy of its entry (a goods line, a store's header), the row's place and whom
// to tell. A toggle or a quantity step edits the copy and hands it, with the place, to the cart;
// the row never calls the server.
template <class Record>
class CartRowEntry {
public:
    using Change = std::function<void(const Record& entry, ui::IndexPath index)>;

    // A copy of entry, told to change from now on.
    void hold(const Record& entry, ui::IndexPath index, Change change) {
        hold(entry);
        index_ = index;
        change_ = std::move(change);
    }
    // A copy of entry in the row's place; whom to tell stays.
    void hold(const Record& entry) { entry_ = Record(entry.value().mutableCopy()); }
    // The row's copy: what is written through it stays in the row until the cart is told.
    const Record& entry() const { return entry_; }

    // Edits the copy and hands it to the cart; nothing while there is no one to tell.
    template <class Edit>
    void report(Edit&& edit) {
        if (!change_) return;
        edit(entry_);
        // The cart may set this row up again while it is told.
        auto change = change_;
        change(entry_, index_);
    }

private:
    Record entry_;
    ui::IndexPath index_;
    Change change_;
};

}  // namespace zarv
