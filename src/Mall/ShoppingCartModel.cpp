/*
 * Keeps the listed stores in step with the choices stored on the device and derives the flags and
 * the total from them. New pages, pruning and lines put back all pass through merge(), which
 * reconciles the list with the stored choices and ends in follow(); a single edit stores its own
 * choice and calls follow() directly. Entries are copied before they are edited and then put in
 * place of the old ones. Removals skip both steps, so the caller has to prune afterwards.
 */
#include "Mall/ShoppingCartModel.h"

#include <algorithm>
#include <set>
#include <utility>

#include "Category/SafeAccess.h"

namespace zarv {

namespace {

// A list from a reply: an editable copy without null entries.
fnd::Value cartListWithoutNulls(const fnd::Value& list) {
    fnd::Value out = fnd::Value::array();
    for (size_t i = 0; i < list.size(); ++i)
        if (!list.at(i).isNilOrNull()) out.append(list.at(i));
    return out;
}

// A cart line's choices as the stored selection keeps them.
fnd::Value storedChoice(const CartLine& line) { return fnd::Value::dict({{"select", line.select()}, {"pnum", line.pnum()}}); }

// The cart entry's id, not the goods' id, as text for a dictionary key.
std::string lineKey(const CartLine& line) { return std::to_string(line.buyCarId()); }

}  // namespace

ShoppingCartModel::ShoppingCartModel(std::shared_ptr<fnd::UserDefaults> defaults, Key key)
    : defaults_(std::move(defaults)), key_(std::move(key)) {}

// A deep copy, so callers can edit it without touching what the defaults hold. Without defaults,
// or when the stored value is no dictionary, the result is an empty dictionary.
fnd::Value ShoppingCartModel::storedChoices() const {
    const fnd::Value stored = defaults_ ? defaults_->dictionaryForKey(key_()) : fnd::Value();
    return stored.isDictionary() ? stored.deepCopy() : fnd::Value::dict({});
}

// Rewrites the whole dictionary with one entry replaced, as the defaults keep all choices under a
// single key.
void ShoppingCartModel::storeChoice(const CartLine& goods) {
    if (!defaults_) return;
    fnd::Value stored = storedChoices();
    stored.set(lineKey(goods), storedChoice(goods));
    defaults_->setObject(stored, key_());
}

// Past the end it gives an empty record instead of failing.
CartStore ShoppingCartModel::storeAt(size_t store) const { return store < stores_.size() ? stores_[store] : CartStore(); }

void ShoppingCartModel::storesArrived(const fnd::Value& stores, bool append) {
    if (!append) stores_.clear();
    const fnd::Value list = cartListWithoutNulls(stores);
    for (const auto& s : list.items()) stores_.emplace_back(s);
    merge();
}

void ShoppingCartModel::merge() {
    fnd::Value stored = storedChoices();
    for (CartStore& entry : stores_) {
        // Records are handles: setSelect() or setProducts() on a const one still edits the value
        // behind it, hence the mutable copies here and below.
        const CartStore store(entry.value().mutableCopy());
        const fnd::Value products = cartListWithoutNulls(store.products().value());
        fnd::Value updated = fnd::Value::array();
        for (const auto& item : products.items()) {
            const CartLine goods(item.mutableCopy());
            const CartLine saved(safeObjectForKey(stored, lineKey(goods)));
            if (saved.exists()) {
                goods.setSelect(saved.select());
                goods.setPnum(saved.pnum());
            } else {
                stored.set(lineKey(goods), storedChoice(goods));
            }
            updated.append(goods.value());
        }
        store.setProducts(updated);
        entry = store;
    }
    if (defaults_) defaults_->setObject(stored, key_());
    follow();
}

// The removal has to come first: merge() then finds no stored choice, keeps the values the list
// shows and enters just those.
void ShoppingCartModel::prune() {
    if (defaults_) defaults_->removeObjectForKey(key_());
    merge();
}

// Walks all lines anew each time. An empty list is not all-selected, while a store without lines
// counts as selected. Two selected at 1250 fen and one at 300 make 2800.
void ShoppingCartModel::follow() {
    bool all = stores_.size() > 0;
    // Whole fen, added as 64-bit integers: no amount is rounded.
    int64_t sum = 0;
    for (const CartStore& store : stores_) {
        bool storeAll = true;
        for (const CartLine goods : store.products()) {
            if (goods.isSelected()) sum += goods.price() * goods.count();
            else storeAll = false;
        }
        store.setAllSelect(storeAll ? 1 : 0);
        all = all && storeAll;
    }
    checkAll_ = all;
    total_ = sum;
    if (changed_) changed_();
}

// Both indexes are checked before anything is written, so a false result leaves the list, the
// stored choices and the total as they were.
bool ShoppingCartModel::changeLine(size_t store, size_t line, const CartLine& goods) {
    if (store >= stores_.size()) return false;
    const CartStore copy(stores_[store].value().mutableCopy());
    const fnd::Value products = copy.products().value().mutableCopy();
    if (line >= products.size()) return false;
    products.mutableItems()[line] = goods.value().mutableCopy();
    copy.setProducts(products);
    stores_[store] = copy;
    storeChoice(goods);
    follow();
    return true;
}

// Each line goes through changeLine(), so its choice is stored and the observer told line by line.
void ShoppingCartModel::selectStore(size_t store, int64_t select) {
    const fnd::Value products = storeAt(store).products().value().mutableCopy();
    for (size_t i = 0; i < products.size(); ++i) {
        const CartLine goods(products.at(i).mutableCopy());
        goods.setSelect(select);
        changeLine(store, i, goods);
    }
}

void ShoppingCartModel::toggleAll() {
    // Fixed before the loop, because checkAll_ changes as soon as the first line does.
    const int64_t next = checkAll_ ? 0 : 1;
    for (size_t i = 0; i < stores_.size(); ++i) selectStore(i, next);
}

// checkAll_, total_ and the stored choices keep their old state until prune() is called.
std::optional<ShoppingCartModel::Removal> ShoppingCartModel::removeLine(size_t store, size_t line) {
    if (store >= stores_.size()) return std::nullopt;
    const CartStore copy(stores_[store].value().mutableCopy());
    const fnd::Value remaining = copy.products().value().mutableCopy();
    if (line >= remaining.size()) return std::nullopt;
    // Copied in full before the line goes, so the record still has every line and `line` is a
    // valid place in it.
    Removal removal{CartStore(stores_[store].value().deepCopy()), store, {line}};
    remaining.removeAt(line);
    copy.setProducts(remaining);
    stores_[store] = copy;
    return removal;
}

std::optional<ShoppingCartModel::Removal> ShoppingCartModel::removeStore(size_t store) {
    if (store >= stores_.size()) return std::nullopt;
    Removal removal{CartStore(stores_[store].value().deepCopy()), store, {}};
    // Every place is noted: a store with three lines gives 0, 1, 2.
    for (size_t i = 0; i < removal.store.products().size(); ++i) removal.lines.push_back(i);
    stores_.erase(stores_.begin() + static_cast<std::ptrdiff_t>(store));
    return removal;
}

bool ShoppingCartModel::putBack(const Removal& removal) {
    std::set<int64_t> listed;
    for (const CartStore& store : stores_)
        for (const CartLine goods : store.products()) listed.insert(goods.buyCarId());
    // The lines taken that are still missing, with their places, in order.
    const fnd::Value had = removal.store.products().value();
    std::vector<std::pair<size_t, fnd::Value>> missing;
    for (size_t place : removal.lines) {
        if (place >= had.size()) continue;
        const CartLine goods(had.at(place));
        if (!listed.contains(goods.buyCarId())) missing.emplace_back(place, goods.value().deepCopy());
    }
    if (missing.empty()) return false;

    const int64_t storeId = removal.store.store().id();
    const auto listedStore = std::find_if(stores_.begin(), stores_.end(),
                                          [storeId](const CartStore& store) { return store.store().id() == storeId; });
    if (listedStore != stores_.end()) {
        const CartStore copy(listedStore->value().mutableCopy());
        const fnd::Value products = copy.products().value().mutableCopy();
        for (auto& [place, goods] : missing) products.insert(std::min(place, products.size()), goods);
        copy.setProducts(products);
        *listedStore = copy;
    } else {
        // The store itself has gone from the list, so it returns with the missing lines only.
        const CartStore copy(removal.store.value().deepCopy());
        fnd::Value products = fnd::Value::array();
        for (auto& [place, goods] : missing) products.append(goods);
        copy.setProducts(products);
        stores_.insert(stores_.begin() + static_cast<std::ptrdiff_t>(std::min(removal.section, stores_.size())), copy);
    }
    merge();
    return true;
}

// Stores without a selected line are left out, so an empty result means nothing is selected.
std::vector<StoreBuyMessage> ShoppingCartModel::checkoutList() const {
    std::vector<StoreBuyMessage> list;
    for (const CartStore& store : stores_) {
        StoreBuyMessage message;
        message.storeId = store.store().id();
        for (const CartLine goods : store.products())
            if (goods.isSelected()) message.products.push_back({goods.skuId(), goods.pnum()});
        if (!message.products.empty()) list.push_back(std::move(message));
    }
    return list;
}

}  // namespace zarv
