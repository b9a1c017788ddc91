#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/CartLine.h"
#include "Core/QAVBaseViewController.h"
#include "Mall/ShoppingCartModel.h"
#include "Widgets/EmptyState.h"
#include "Widgets/QAVTableViewRefreshDelegate.h"
#include "Widgets/RecordLoad.h"
#include "foundation/RequestSlot.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace zarv {

class QAVTableView;

// The signed-in user's cart: the server's cart lines grouped by store, then the goods that can no
// longer be bought. The selection and the total are a ShoppingCartModel kept under
// "ShoppingSelect_<uid>", which the page shows and observes. The selected lines go to the
// multi-store checkout, one record per store.
class ShoppingCartViewController : public QAVBaseViewController,
                                   public QAVTableViewRefreshDelegate,
                                   public ui::TableViewDataSource {
public:
    ShoppingCartViewController();
    ~ShoppingCartViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Loading.
    void headerRereshing() override;
    void footerRereshing() override;
    bool respondsToHeaderRereshing() const override { return true; }
    bool respondsToFooterRereshing() const override { return true; }

    // Changes reported by the rows.
    void btnRight() override;

    // The user-defaults key of the signed-in user's selection.
    static std::string selectionKey();
    // "￥39.80" for 3980 fen.
    static std::string totalText(int64_t fen);
    // The `ids` text of a whole store's lines: "11_ZARVTC_12_ZARVTC_13".
    static std::string storeDeleteIds(const CartStore& store);

    // Table.
    int64_t numberOfSections(ui::TableView&) override;
    int64_t numberOfRows(ui::TableView&, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath indexPath) override;
    bool canEditRow(ui::TableView&, ui::IndexPath) override { return true; }
    void commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle, ui::IndexPath indexPath) override;
    double heightForRow(ui::TableView&, ui::IndexPath indexPath) override;
    void didSelectRow(ui::TableView&, ui::IndexPath indexPath) override;

    int64_t total() const { return total_; }
    bool checkAll() const { return cart_.checkAll(); }

private:
    void changeBuyMessage(const CartLine& goods, ui::IndexPath index);
    void changeStoreMessage(const CartStore& store, ui::IndexPath index);
    void checkAllSelectAction();
    void gotoPayAction();

    void setupFootView();
    void endEditing();
    // Drops a next page still out and ends its footer.
    void supersedeNextPage();
    // The server's first page (or its cached copy) replaces the cart shown.
    void firstPageShown(const CartPage& page);
    void storesArrived(const CartPage& page, bool append);
    void invalidArrived(const CartPage& page);
    void applyPagingRule();
    // The selection or the total changed: select-all, the total and the rows show it.
    void updateAllShoppingCartMessage();
    void setupAllPriceNumber();
    // Deleting: the rows go at once, what they showed is kept until the server has answered, and
    // a refusal puts it back where it stood.
    void deleteStoreIndexPath(int64_t section);
    void deleteInvalidRow(ui::IndexPath indexPath);
    void sendDeletion(const std::string& ids, std::function<void(ShoppingCartViewController&)> refused);
    void putBack(const ShoppingCartModel::Removal& removal);
    void putBackInvalid(size_t row, const CartLine& goods);
    bool isInvalidSection(int64_t section) const;
    // The store of a section and the invalid goods of a row, empty past their lists' ends.
    CartStore storeAt(int64_t section) const;
    CartLine invalidAt(int64_t row) const;

    ShoppingCartModel cart_;
    std::vector<CartLine> invalidCarMessageAttay_;
    EmptyState emptyState_;
    // The signed-in user's cart, keyed by the user: only the latest reload's answers count, and a
    // cached copy never replaces the server's cart (it holds none of what was bought or deleted
    // since). A reload drops the next page in flight.
    RecordLoad<CartPage> cartLoad_;
    fnd::RequestSlot nextPage_;
    int64_t total_ = 0;
    int64_t exTotal_ = 0;
    // The total the label shows (a new one springs).
    int64_t shownPrice_ = 0;
    std::shared_ptr<QAVTableView> myTableView_;
    std::shared_ptr<ui::View> footMessageView_;
    std::shared_ptr<ui::View> allSelectView_;
    std::shared_ptr<ui::View> allSelectActionView_;
    std::shared_ptr<ui::Label> allPriceLab_;
    std::shared_ptr<ui::Button> gotoPayBtn_;
};

}  // namespace zarv
