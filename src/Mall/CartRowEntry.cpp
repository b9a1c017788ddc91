/*
 * Takes an entry over as a mutable copy and, in the longer form, also the row's place and
 * callback.
 */
#include "Mall/CartRowEntry.h"

#include <utility>

namespace zarv {

void CartRowEntry::hold(const fnd::Value& entry, ui::IndexPath index, Change change) {
    hold(entry);
    index_ = index;
    change_ = std::move(change);
}

void CartRowEntry::hold(const fnd::Value& entry) { entry_ = entry.mutableCopy(); }

}  // namespace zarv
