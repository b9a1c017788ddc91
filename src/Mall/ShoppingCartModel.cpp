#include "Mall/ShoppingCartModel.h"

#include "Category/SafeAccess.h"
#include "Core/CartLine.h"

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

std::string lineKey(const CartLine& line) { return std::to_string(line.buyCarId()); }

}  // namespace

ShoppingCartModel::ShoppingCartModel(std::shared_ptr<fnd::UserDefaults> defaults, Key key)
    : defaults_(std::move(defaults)), key_(std::move(key)) {}

fnd::Value ShoppingCartModel::storedChoices() const {
    const fnd::Value stored = defaults_ ? defaults_->dictionaryForKey(key_()) : fnd::Value();
    return stored.isDictionary() ? stored.deepCopy() : fnd::Value::dict({});
}

void ShoppingCartModel::storeChoice(const fnd::Value& goods) {
    if (!defaults_) return;
    fnd::Value stored = storedChoices();
    stored.set(lineKey(CartLine(goods)), storedChoice(CartLine(goods)));
    defaults_->setObject(stored, key_());
}

fnd::Value ShoppingCartModel::storeAt(size_t store) const { return store < stores_.size() ? stores_.at(store) : fnd::Value(); }

void ShoppingCartModel::storesArrived(const fnd::Value& stores, bool append) {
    const fnd::Value list = cartListWithoutNulls(stores);
    if (append) {
        for (const auto& s : list.items()) stores_.append(s);
    } else {
        stores_ = list;
    }
    merge();
}

void ShoppingCartModel::merge() {
    fnd::Value stored = storedChoices();
    for (size_t i = 0; i < stores_.size(); ++i) {
        const fnd::Value store = stores_.at(i).mutableCopy();
        const fnd::Value products = cartListWithoutNulls(CartStore(store).products().value());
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
        CartStore(store).setProducts(updated);
        stores_.mutableItems()[i] = store;
    }
    if (defaults_) defaults_->setObject(stored, key_());
    follow();
}

void ShoppingCartModel::prune() {
    if (defaults_) defaults_->removeObjectForKey(key_());
    merge();
}

void ShoppingCartModel::follow() {
    bool all = stores_.size() > 0;
    // Whole fen, added as 64-bit integers: no amount is rounded.
    int64_t sum = 0;
    for (const auto& store : stores_.items()) {
        bool storeAll = true;
        for (const CartLine goods : CartStore(store).products()) {
            if (goods.isSelected()) sum += goods.price() * goods.count();
            else storeAll = false;
        }
        CartStore(store).setAllSelect(storeAll ? 1 : 0);
        all = all && storeAll;
    }
    checkAll_ = all;
    total_ = sum;
    if (changed_) changed_();
}

bool ShoppingCartModel::changeLine(size_t store, size_t line, const fnd::Value& goods) {
    if (store >= stores_.size()) return false;
    const fnd::Value copy = stores_.at(store).mutableCopy();
    const fnd::Value products = CartStore(copy).products().value().mutableCopy();
    if (line >= products.size()) return false;
    products.mutableItems()[line] = goods.mutableCopy();
    CartStore(copy).setProducts(products);
    stores_.mutableItems()[store] = copy;
    storeChoice(goods);
    follow();
    return true;
}

void ShoppingCartModel::selectStore(size_t store, int64_t select) {
    const fnd::Value products = CartStore(storeAt(store)).products().value().mutableCopy();
    for (size_t i = 0; i < products.size(); ++i) {
        const CartLine goods(products.at(i).mutableCopy());
        goods.setSelect(select);
        changeLine(store, i, goods.value());
    }
}

void ShoppingCartModel::toggleAll() {
    const int64_t next = checkAll_ ? 0 : 1;
    for (size_t i = 0; i < stores_.size(); ++i) selectStore(i, next);
}

void ShoppingCartModel::removeLine(size_t store, size_t line) {
    if (store >= stores_.size()) return;
    const fnd::Value copy = stores_.at(store).mutableCopy();
    const fnd::Value remaining = CartStore(copy).products().value().mutableCopy();
    if (line >= remaining.size()) return;
    remaining.removeAt(line);
    CartStore(copy).setProducts(remaining);
    stores_.mutableItems()[store] = copy;
}

void ShoppingCartModel::removeStore(size_t store) {
    if (store < stores_.size()) stores_.removeAt(store);
}

std::vector<StoreBuyMessage> ShoppingCartModel::checkoutList() const {
    std::vector<StoreBuyMessage> list;
    for (const auto& store : stores_.items()) {
        StoreBuyMessage message;
        message.storeId = CartStore(store).store().id();
        for (const CartLine goods : CartStore(store).products())
            if (goods.isSelected()) message.products.push_back({goods.skuId(), goods.pnum()});
        if (!message.products.empty()) list.push_back(std::move(message));
    }
    return list;
}

}  // namespace zarv
