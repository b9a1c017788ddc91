#pragma once

#include <functional>
#include <memory>

#include "Core/Goods.h"
#include "Core/Store.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

namespace zarv {

// The store row of a goods page: the store's head picture and name, its number of goods and of
// followers, and the enter-store button, which hands the store record to the page.
class StoreViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "StoreViewCell";
    using StoreAction = std::function<void(const Store& store)>;

    static std::shared_ptr<StoreViewCell> create();
    StoreViewCell();

    // Shows the goods record's `store`.
    void setStoreViewCellWithDict(const Goods& goods);
    static double setStoreViewCellHeight() { return 147; }

    void setGetInShopBlock(StoreAction action) { getInShopBlock_ = std::move(action); }
    // Runs the block with the store shown (nil before any record).
    void getInShop();

    const Store& messageDict() const { return messageDict_; }

private:
    std::shared_ptr<ui::ImageView> storeHeader_;
    std::shared_ptr<ui::Label> storeName_, zarvNum_, attNum_;
    std::shared_ptr<ui::Button> enterBtn_;
    std::shared_ptr<ui::View> zarvNumView_;
    Store messageDict_;
    StoreAction getInShopBlock_;
};

}  // namespace zarv
