#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Core/CartLine.h"
#include "Core/StoreBuyMessage.h"
#include "foundation/UserDefaults.h"
#include "foundation/Value.h"

namespace zarv {

// The cart's stores with their lines, which lines are selected and in what count, and the total;
// without views.
//
// - The choices (selected, count) of every line live on this device, per user, in the user
//   defaults under the selection key (line id → {select, pnum}). Once a line is entered there,
//   the stored choices win over the server's; a line not there yet enters with the server's.
// - A store is all-selected when every line of it is; the cart when every store is and it has
//   one at least.
// - The total is price × count of the selected lines, added in whole fen (nothing is rounded).
// - Pruning drops the stored choices and enters those of the lines listed now, so lines that
//   were deleted or bought leave the store.
// - The checkout takes one record per store with a selected line: the store and its selected
//   lines' SKU and count, in list order.
// - A change of the choices is told to the observer once the flags and the total follow it;
//   taking lines off the list is not (the page prunes once its rows have gone).
// - Lines are taken off before the server has heard of their deletion; what was taken is kept
//   (a Removal) so that a refused deletion puts the lines back where they stood: into their store
//   where it is still listed, else with their store at its place (the list's end when fewer stores
//   are listed by then). A line listed again meanwhile (a reload brought it) is not put back twice.
//   Putting back enters the lines' choices as they were shown and is told to the observer.
class ShoppingCartModel {
public:
    using Changed = std::function<void()>;
    using Key = std::function<std::string()>;

    // What a deletion took off the list.
    struct Removal {
        CartStore store;            // the store as it was listed, with every line it had
        size_t section = 0;         // its place in the list
        std::vector<size_t> lines;  // the places in it of the lines taken, in order
    };

    ShoppingCartModel() = default;
    ShoppingCartModel(std::shared_ptr<fnd::UserDefaults> defaults, Key key);

    void setObserver(Changed changed) { changed_ = std::move(changed); }

    const std::vector<CartStore>& stores() const { return stores_; }
    bool checkAll() const { return checkAll_; }
    // The selected lines' total in fen.
    int64_t total() const { return total_; }

    // A page of stores arrived: a first page replaces the list, a next one joins its end.
    void storesArrived(const fnd::Value& stores, bool append);
    // A row changed its line (selected, count): false when no such line is listed.
    bool changeLine(size_t store, size_t line, const CartLine& goods);
    // Every line of a store takes `select` (1 selects).
    void selectStore(size_t store, int64_t select);
    // Select-all: everything when not all is selected, else nothing.
    void toggleAll();
    // Take one line off its store, or a whole store: nothing when there is no such line or store.
    std::optional<Removal> removeLine(size_t store, size_t line);
    std::optional<Removal> removeStore(size_t store);
    // The server refused the deletion: its lines go back (see above). False when every line was
    // listed again already and nothing changed.
    bool putBack(const Removal& removal);
    void prune();
    std::vector<StoreBuyMessage> checkoutList() const;

private:
    // Merges the stored choices into the list (see above), then follows.
    void merge();
    // The store flags, select-all and the total follow the lines; the observer is told.
    void follow();
    fnd::Value storedChoices() const;
    void storeChoice(const CartLine& goods);
    CartStore storeAt(size_t store) const;

    std::shared_ptr<fnd::UserDefaults> defaults_;
    Key key_;
    Changed changed_;
    std::vector<CartStore> stores_;
    bool checkAll_ = false;
    int64_t total_ = 0;
};

}  // namespace zarv
