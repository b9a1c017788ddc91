/*
 * Runs the cart page: it loads stores and invalid lines page by page, shows them in one table and
 * sends edits to the cart model. The stores come first, one section each with a header row, and
 * the invalid lines share one last section. Edits go from the rows to cart_, whose observer then
 * redraws the toggles, the total and the table. Deletions leave the screen before the server
 * answers and are put back if it refuses. The model has to change before the table animates, since
 * the table asks this class for its counts.
 */
#include "Mall/ShoppingCartViewController.h"

#include <algorithm>

#include "Core/AppEnvironment.h"
#include "Core/QAVLoginUtil.h"
#include "Core/NetworkResultBlock.h"
#include "Core/QAVNetworkUtil.h"
#include "Core/QAVPayCommodityModel.h"
#include "Category/ColorHex.h"
#include "Category/SafeAccess.h"
#include "Core/CartLine.h"
#include "Core/OrderRoutes.h"
#include "Mall/ProductDetailController.h"
#include "Mall/ShopHomeController.h"
#include "Mall/ShoppingCartGoodsCell.h"
#include "Mall/ShoppingCartStoreCell.h"
#include "Core/HeadNavigationView.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "foundation/UserDefaults.h"
#include "ui/AlertController.h"
#include "ui/Animation.h"
#include "ui/Font.h"
#include "ui/NavigationController.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

namespace {

// Asked for by the first page and by both kinds of next page.
constexpr int32_t kShoppingCartPageSize = 10;
constexpr double kShoppingCartFootHeight = 50;

// A list from a reply: an editable copy without null entries.
fnd::Value listOf(const fnd::Value& list) {
    fnd::Value out = fnd::Value::array();
    for (size_t i = 0; i < list.size(); ++i)
        if (!list.at(i).isNilOrNull()) out.append(list.at(i));
    return out;
}

std::string idKey(int64_t id) { return std::to_string(id); }

}  // namespace

ShoppingCartViewController::ShoppingCartViewController() = default;

ShoppingCartViewController::~ShoppingCartViewController() = default;

// The user id is part of the key, so accounts on one device keep separate choices: user 42 gets
// ShoppingSelect_42. The model holds this as a function and asks for it at each access, so it
// follows the account in use.
std::string ShoppingCartViewController::selectionKey() {
    return "ShoppingSelect_" + std::to_string(QAVLoginUtil::selfUid());
}

std::string ShoppingCartViewController::totalText(int64_t fen) { return "￥" + QAVPayCommodityModel::yuanText(fen); }

std::string ShoppingCartViewController::storeDeleteIds(const CartStore& store) {
    static constexpr std::string_view kMarker = "_ZARVTC_";
    std::string ids;
    for (const CartLine line : store.products()) ids += idKey(line.buyCarId()) + std::string(kMarker);
    // Cuts the marker left after the last id. A store without lines gives an empty string, which
    // the size test leaves alone.
    if (ids.size() > kMarker.size()) ids.resize(ids.size() - kMarker.size());
    return ids;
}

void ShoppingCartViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    // Assigned before the observer is set, because the assignment replaces the whole model,
    // observer included.
    cart_ = ShoppingCartModel(env().defaults(), &ShoppingCartViewController::selectionKey);
    cart_.setObserver(fnd::bindWeak(this, &ShoppingCartViewController::updateAllShoppingCartMessage));
    cartLoad_.setHooks({.show = fnd::bindWeak(this, &ShoppingCartViewController::firstPageShown),
                        .callFailed = fnd::bindWeak(this, [](ShoppingCartViewController& self) { self.myTableView_->headerEndRefreshing(); })});
    if (auto bar = setupLightBar("我的购物车")) {
        bar->setupRightStr("编辑");
        bar->setupRightEnabled(true);
    }
    // Built before the table, which is placed relative to the foot view.
    setupFootView();

    myTableView_ = QAVTableView::allocQAVTableView();
    myTableView_->setAccessibilityIdentifier("page.table");
    myTableView_->setBackgroundColor(ui::Color::clear());
    myTableView_->registerCell<ShoppingCartStoreCell>();
    myTableView_->registerCell<ShoppingCartGoodsCell>();
    myTableView_->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    myTableView_->setRefreshDelegate(this);
    // Keeps the first and the last rows clear of the bars that lie over the table.
    myTableView_->setQAVContentInsetForTop(65, static_cast<int32_t>(kShoppingCartFootHeight));
    // With a top inset the resting position is not zero, so the table is moved to its real start.
    myTableView_->setContentOffset(myTableView_->minimumContentOffset());
    // Under the bottom bar and the navigation bar.
    if (auto bar = headNavigationView()) view()->insertSubviewBelow(myTableView_, bar);
    else view()->insertSubviewBelow(myTableView_, footMessageView_);
    view()->bringSubviewToFront(footMessageView_);
    emptyState_ = EmptyState(fnd::weakSelfAs<QAVBaseViewController>(this),
                             {.waiting = {"暂无商品", "快去疯狂采购吧"}, .look = EmptyState::Look::Plain});
    emptyState_.begin();
    // Gives the total its text before the first page has arrived.
    setupAllPriceNumber();
}

void ShoppingCartViewController::setupFootView() {
    const double W = view()->bounds().width(), H = view()->bounds().height();
    footMessageView_ =
        kitView(*view(), {.frame = {0, H - kShoppingCartFootHeight, W, kShoppingCartFootHeight}, .background = rgb(40, 40, 40)});
    auto& foot = *footMessageView_;
    allSelectView_ = kitView(foot, {.frame = {14, 15, 20, 20}, .background = ui::Color::clear(), .cornerRadius = 10, .clips = true,
                                    .borderWidth = 1, .borderColor = ui::Color::white()});
    kitLabel(foot, {.frame = {40, 15, 40, 20}, .size = 14, .color = ui::Color::white(), .text = "全选"});
    // An unpainted view over both the circle and its caption, added after them so that it takes
    // the taps: the target is 80 wide and as high as the bar instead of 20 by 20.
    allSelectActionView_ = kitView(foot, {.frame = {0, 0, 80, kShoppingCartFootHeight}, .id = "cart.selectAll"});
    allSelectActionView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](ShoppingCartViewController& self, ui::GestureRecognizer&) { self.checkAllSelectAction(); })));
    // Runs from 90 to W - 120, which leaves 10 free before the button. With W = 320 the total ends
    // at 200 and the button starts at 210.
    allPriceLab_ = kitLabel(foot, {.frame = {90, 10, W - 210, 30}, .color = ui::Color::white(), .id = "cart.total"});
    gotoPayBtn_ = kitButton(foot, {.frame = {W - 110, 0, 110, kShoppingCartFootHeight}, .title = "去结算", .titleColor = ui::Color::white(),
                                   .size = 16, .background = Palette::brand,
                                   .action = fnd::bindWeak(this, &ShoppingCartViewController::gotoPayAction), .id = "cart.checkout"});
}

void ShoppingCartViewController::viewWillAppear(bool animated) {
    QAVBaseViewController::viewWillAppear(animated);
    // Fresh every time the cart comes on screen (after a goods page, a store page or checkout).
    headerRereshing();
}

// Leaves edit mode without animation, then tidies the stored choices.
void ShoppingCartViewController::viewWillDisappear(bool animated) {
    QAVBaseViewController::viewWillDisappear(animated);
    if (myTableView_ && myTableView_->isEditing()) {
        myTableView_->setEditing(false, false);
        myTableView_->reloadData();
    }
    // Choices made on this page survive, because pruning enters the listed lines again as they are
    // shown. The reload on the next appearance then merges them into the server's answer.
    cart_.prune();
}

void ShoppingCartViewController::endEditing() {
    if (myTableView_ && myTableView_->isEditing()) myTableView_->setEditing(false, false);
}

// Loading ----------------------------------------------------------------------------------------

void ShoppingCartViewController::headerRereshing() {
    // Edit mode ends first, as the answer replaces the rows being edited. A next page still under
    // way belongs to the old list and is dropped.
    endEditing();
    supersedeNextPage();
    auto call = cartLoad_.start(env().selfUid());
    env().network()->getMyBuyCarStart(0, kShoppingCartPageSize, call.replies([](const fnd::Value& data) { return CartPage(data); }),
                                      call.failure());
}

void ShoppingCartViewController::firstPageShown(const CartPage& page) {
    // A next page asked for from the rows this answer replaces would join the wrong list.
    supersedeNextPage();
    storesArrived(page, false);
    myTableView_->headerEndRefreshing();
}

void ShoppingCartViewController::supersedeNextPage() {
    // Without a pending request the footer is not refreshing, so there is nothing to end.
    if (!nextPage_.pending()) return;
    nextPage_.cancel();
    // The dropped request's handlers would have ended the footer's refresh, so it is ended here.
    myTableView_->footerEndRefreshing();
}

void ShoppingCartViewController::footerRereshing() {
    // Pages through the stores first and turns to the invalid lines once all stores are listed.
    // With 10 of 23 stores it asks for stores from offset 10; with all 23 listed and 2 of 4
    // invalid lines, for invalid lines from offset 2.
    endEditing();
    auto ticket = nextPage_.start();
    // Shared by both requests: clears the pending state and frees the footer, so that the next
    // pull can ask again.
    auto failed = ticket(fnd::bindWeak(this, [](ShoppingCartViewController& self, int64_t, const std::string&, const fnd::Value&) {
        self.nextPage_.cancel();
        self.myTableView_->footerEndRefreshing();
    }));
    // A page counts only while the list it continues still ends where it was asked from (no
    // line was deleted meanwhile); otherwise it is dropped and the footer asks again.
    const auto stores = static_cast<int64_t>(cart_.stores().size());
    const auto invalid = static_cast<int64_t>(invalidCarMessageAttay_.size());
    if (stores < total_) {
        env().network()->getMyBuyCarStart(
            stores, kShoppingCartPageSize,
            ticket(fnd::bindWeak(this, [stores](ShoppingCartViewController& self, int64_t, const std::string&, const fnd::Value& data) {
                // The request is over; clearing it first keeps supersedeNextPage() from treating
                // it as still running.
                self.nextPage_.cancel();
                if (static_cast<int64_t>(self.cart_.stores().size()) == stores) self.storesArrived(CartPage(data), true);
                self.myTableView_->footerEndRefreshing();
            })),
            failed);
    } else if (invalid < exTotal_) {
        // The offset counts the invalid lines alone, as they are paged apart from the stores.
        env().network()->getMyBuyCarExStart(
            invalid, kShoppingCartPageSize,
            ticket(fnd::bindWeak(this, [invalid](ShoppingCartViewController& self, int64_t, const std::string&, const fnd::Value& data) {
                self.nextPage_.cancel();
                if (static_cast<int64_t>(self.invalidCarMessageAttay_.size()) == invalid) self.invalidArrived(CartPage(data));
                self.myTableView_->footerEndRefreshing();
            })),
            failed);
    } else {
        // Everything is listed. The ticket was started above, so it has to be cancelled although
        // no request went out.
        nextPage_.cancel();
        myTableView_->footerEndRefreshing();
    }
}

// The invalid lines and both totals have to be in place before cart_ takes the stores: the model
// calls its observer, which reloads the table, and the table reads the invalid lines for its last
// section.
void ShoppingCartViewController::storesArrived(const CartPage& page, bool append) {
    const fnd::Value invalid = listOf(page.invalid());
    // A first page starts the invalid lines afresh, while a next page of stores adds whatever
    // invalid lines it brings.
    if (!append) invalidCarMessageAttay_.clear();
    for (const auto& g : invalid.items()) invalidCarMessageAttay_.emplace_back(g);
    total_ = page.total();
    exTotal_ = page.exTotal();
    cart_.storesArrived(page.stores(), append);
    applyPagingRule();
    // Judged by the stores alone; invalid lines do not keep the page from counting as empty.
    emptyState_.loaded(cart_.stores().size() == 0);
}

// Takes a page of invalid lines only; the stores, the selection and the total stay as they are.
void ShoppingCartViewController::invalidArrived(const CartPage& page) {
    exTotal_ = page.exTotal();
    const fnd::Value invalid = listOf(page.invalid());
    // Read before the loop adds lines, since it tells whether the table already has the section.
    const bool hadSection = invalidCarMessageAttay_.size() > 0;
    const int64_t section = static_cast<int64_t>(cart_.stores().size());
    std::vector<ui::IndexPath> rows;
    for (const auto& g : invalid.items()) {
        // The row is the list's size before the line is added. With 3 stores and 2 invalid lines
        // shown, two more become rows 2 and 3 of section 3.
        rows.push_back(ui::IndexPath::forRow(static_cast<int64_t>(invalidCarMessageAttay_.size()), section));
        invalidCarMessageAttay_.emplace_back(g);
    }
    // Rows can be inserted only into a section the table already knows. The first invalid lines
    // create the section, so they need a full reload.
    if (hadSection && !rows.empty()) myTableView_->insertRows(rows, ui::TableViewRowAnimation::Fade);
    else myTableView_->reloadData();
    applyPagingRule();
}

void ShoppingCartViewController::applyPagingRule() {
    // Compares what the server has with what is listed, stores and invalid lines added up on both
    // sides: 23 stores and 4 invalid lines against 10 listed stores is 27 against 10.
    myTableView_->changeTotal(exTotal_ + total_,
                              static_cast<uint64_t>(cart_.stores().size() + invalidCarMessageAttay_.size()));
}

// Selection --------------------------------------------------------------------------------------

void ShoppingCartViewController::updateAllShoppingCartMessage() {
    // The model's observer, run after each change of the choices. The views are tested because the
    // observer is set before they are built.
    if (allSelectView_) allSelectView_->setBackgroundColor(cart_.checkAll() ? rgb(255, 49, 0) : ui::Color::clear());
    setupAllPriceNumber();
    if (myTableView_) myTableView_->reloadData();
}

// Also called for redraws that leave the amount alone, so the bounce runs only when the sum
// differs from the one shown last.
void ShoppingCartViewController::setupAllPriceNumber() {
    const int64_t sum = cart_.total();
    if (sum != shownPrice_ && allPriceLab_) {
        // Enlarged at once and then animated back to normal size, which gives the bounce.
        allPriceLab_->setTransform(ui::AffineTransform::scale(1.1, 1.1));
        // The animation holds the label itself and not the page, so it can finish without keeping
        // the page alive.
        auto label = allPriceLab_;
        ui::Animation::animateWithDuration(0.3, 0, 0.9, 0.9, 0, [label] { label->setTransform(ui::AffineTransform::identity()); });
    }
    shownPrice_ = sum;
    if (!allPriceLab_) return;
    ui::AttributedText text(totalText(sum), ui::TextAttributes::withFont(ui::Font::systemFont(14)));
    const auto small = ui::TextAttributes::withFont(ui::Font::systemFont(11));
    text.addAttributes({0, 1}, small);
    // The start of the range is length minus 2, so a shorter text must not get here.
    if (text.length() >= 2) text.addAttributes({text.length() - 2, 2}, small);
    allPriceLab_->setAttributedText(text);
}

void ShoppingCartViewController::changeBuyMessage(const CartLine& goods, ui::IndexPath index) {
    if (index.section < 0 || index.row < 1) return;
    cart_.changeLine(static_cast<size_t>(index.section), static_cast<size_t>(index.row - 1), goods);
}

void ShoppingCartViewController::changeStoreMessage(const CartStore& header, ui::IndexPath index) {
    if (index.section < 0) return;
    // The header's new flag becomes the selection of every line; the store's own flag is then
    // worked out again from its lines.
    cart_.selectStore(static_cast<size_t>(index.section), header.allSelect());
}

void ShoppingCartViewController::checkAllSelectAction() { cart_.toggleAll(); }

// With nothing selected the page stays and shows a message, so checkout gets at least one store
// with a line.
void ShoppingCartViewController::gotoPayAction() {
    std::vector<StoreBuyMessage> list = cart_.checkoutList();
    if (list.empty()) {
        showProgressViewWithText("未选择购买商品", kProgressError);
        return;
    }
    auto checkout = env().orderRoutes().storesCheckoutPage(std::move(list));
    push(checkout);
}

void ShoppingCartViewController::btnRight() {
    if (!myTableView_) return;
    myTableView_->setEditing(!myTableView_->isEditing(), true);
    if (auto bar = headNavigationView()) {
        // Read after the switch above, so the title fits the mode the table is in now.
        bar->setupRightStr(myTableView_->isEditing() ? "完成" : "修改");
        bar->setupRightEnabled(true);
    }
}

// Table ------------------------------------------------------------------------------------------

bool ShoppingCartViewController::isInvalidSection(int64_t section) const {
    // The invalid section's number is the count of stores: with 3 stores they are sections 0 to 2
    // and the invalid lines section 3. Without invalid lines there is no such section.
    return section == static_cast<int64_t>(cart_.stores().size()) && invalidCarMessageAttay_.size() > 0;
}

// Outside the list it gives an empty record; the callers test exists() before using it.
CartStore ShoppingCartViewController::storeAt(int64_t section) const {
    const auto& stores = cart_.stores();
    if (section < 0 || section >= static_cast<int64_t>(stores.size())) return CartStore();
    return stores[static_cast<size_t>(section)];
}

// Like storeAt(), an empty record stands for a row outside the list.
CartLine ShoppingCartViewController::invalidAt(int64_t row) const {
    if (row < 0 || row >= static_cast<int64_t>(invalidCarMessageAttay_.size())) return CartLine();
    return invalidCarMessageAttay_[static_cast<size_t>(row)];
}

int64_t ShoppingCartViewController::numberOfSections(ui::TableView&) {
    return static_cast<int64_t>(cart_.stores().size()) + (invalidCarMessageAttay_.size() > 0 ? 1 : 0);
}

int64_t ShoppingCartViewController::numberOfRows(ui::TableView&, int64_t section) {
    if (isInvalidSection(section)) return static_cast<int64_t>(invalidCarMessageAttay_.size());
    const size_t count = storeAt(section).products().size();
    // One row more than lines, for the header. A store without lines gets no rows, not even the
    // header.
    return count == 0 ? 0 : static_cast<int64_t>(count) + 1;
}

// Has to tell header, line and last row apart just as cellForRow() does, or rows get a height that
// does not fit their content.
double ShoppingCartViewController::heightForRow(ui::TableView& table, ui::IndexPath indexPath) {
    if (isInvalidSection(indexPath.section)) {
        const CartLine goods = invalidAt(indexPath.row);
        // Invalid rows have no header, so the last of 4 is row 3 and 1 is added before comparing.
        return ShoppingCartGoodsCell::getShoppingCartGoodsCellHight(
            goods, indexPath.row + 1 == static_cast<int64_t>(invalidCarMessageAttay_.size()), table.bounds().width());
    }
    const CartStore store = storeAt(indexPath.section);
    if (!store.exists()) return 0;
    if (indexPath.row == 0) return ShoppingCartStoreCell::kHeight;
    const RecordList<CartLine> products = store.products();
    const CartLine goods = products.at(static_cast<size_t>(indexPath.row - 1));
    // Rows of a store are shifted by its header, so the last of 2 lines is row 2, equal to the
    // count.
    return ShoppingCartGoodsCell::getShoppingCartGoodsCellHight(goods, indexPath.row == static_cast<int64_t>(products.size()),
                                                         table.bounds().width());
}

std::shared_ptr<ui::TableViewCell> ShoppingCartViewController::cellForRow(ui::TableView& tableView, ui::IndexPath indexPath) {
    if (isInvalidSection(indexPath.section)) {
        const CartLine goods = invalidAt(indexPath.row);
        auto cell = tableView.dequeue<ShoppingCartGoodsCell>(indexPath);
        // The table needs a cell in any case, so a missing entry or cell gives a blank one.
        if (!goods.exists() || !cell) return std::make_shared<ui::TableViewCell>();
        cell->setupInvalidCartCellMessage(goods);
        if (indexPath.row + 1 == static_cast<int64_t>(invalidCarMessageAttay_.size())) cell->isLastStoreGoods();
        return cell;
    }
    const CartStore store = storeAt(indexPath.section);
    if (!store.exists()) return std::make_shared<ui::TableViewCell>();
    if (indexPath.row == 0) {
        auto cell = tableView.dequeue<ShoppingCartStoreCell>(indexPath);
        if (!cell) return std::make_shared<ui::TableViewCell>();
        // The row may be reused or outlive the page, so its callback holds the page weakly.
        cell->setupShoppingCartStoreCellMessage(
            store, indexPath, fnd::bindWeak(this, [](ShoppingCartViewController& self, const CartStore& s, ui::IndexPath p) {
                self.changeStoreMessage(s, p);
            }));
        // A reused row may carry the other mode, so the current one is set each time, without
        // animation.
        cell->setEditing(tableView.isEditing(), false);
        return cell;
    }
    const RecordList<CartLine> products = store.products();
    const CartLine goods = products.at(static_cast<size_t>(indexPath.row - 1));
    auto cell = tableView.dequeue<ShoppingCartGoodsCell>(indexPath);
    if (!goods.exists() || !cell) return std::make_shared<ui::TableViewCell>();
    cell->setupShoppingCartGoodsCellMessage(
        goods, indexPath, fnd::bindWeak(this, [](ShoppingCartViewController& self, const CartLine& g, ui::IndexPath p) {
            self.changeBuyMessage(g, p);
        }));
    // Comes after the setup call, which has just put the thin line back.
    if (indexPath.row == static_cast<int64_t>(products.size())) cell->isLastStoreGoods();
    cell->setEditing(tableView.isEditing(), false);
    return cell;
}

// A header opens the store's page and a line opens its goods. Invalid lines open theirs as well,
// though they cannot be selected.
void ShoppingCartViewController::didSelectRow(ui::TableView& tableView, ui::IndexPath indexPath) {
    tableView.deselectRow(indexPath, true);
    if (isInvalidSection(indexPath.section)) {
        const CartLine goods = invalidAt(indexPath.row);
        if (!goods.exists()) return;
        auto page = std::make_shared<ProductDetailController>();
        page->setProductId(goods.id());
        push(page);
        return;
    }
    const CartStore store = storeAt(indexPath.section);
    if (!store.exists()) return;
    if (indexPath.row == 0) {
        auto page = std::make_shared<ShopHomeController>();
        page->setStoreId(store.store().id());
        push(page);
        return;
    }
    const CartLine goods = store.products().at(static_cast<size_t>(indexPath.row - 1));
    if (!goods.exists()) return;
    auto page = std::make_shared<ProductDetailController>();
    page->setProductId(goods.id());
    push(page);
}

// Deleting ---------------------------------------------------------------------------------------

void ShoppingCartViewController::commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle, ui::IndexPath indexPath) {
    // A header row stands for its whole store and asks first; a single line goes at once.
    if (isInvalidSection(indexPath.section)) {
        deleteInvalidRow(indexPath);
        return;
    }
    const CartStore store = storeAt(indexPath.section);
    if (!store.exists()) return;
    const RecordList<CartLine> products = store.products();
    if (indexPath.row == 0) {
        auto alert = ui::AlertController::create(
            "删除", "确定删除‘" + store.store().name() + "’的所有商品?",
            ui::AlertController::Style::Alert);
        const int64_t section = indexPath.section;
        alert->addAction({"确定", ui::AlertAction::Style::Destructive,
                          fnd::bindWeak(this, [section](ShoppingCartViewController& self, const ui::AlertAction&) {
                              self.deleteStoreIndexPath(section);
                          })});
        alert->addAction({"取消", ui::AlertAction::Style::Cancel, nullptr});
        presentViewController(alert, true);
        return;
    }
    // Taking the only line would leave a store without rows, so the whole section goes instead.
    if (products.size() == 1) {
        deleteStoreIndexPath(indexPath.section);
        return;
    }
    const CartLine goods = products.at(static_cast<size_t>(indexPath.row - 1));
    if (!goods.exists()) return;
    // The model changes before the table animates, so numberOfRows() already gives the new count
    // when the rows are deleted.
    auto removal = cart_.removeLine(static_cast<size_t>(indexPath.section), static_cast<size_t>(indexPath.row - 1));
    if (!removal) return;
    myTableView_->deleteRows({indexPath}, ui::TableViewRowAnimation::Left);
    // The selection, the store toggles, select-all and the total follow the deletion at once.
    cart_.prune();
    // The closure owns a copy of the removal, which has to last until the server answers.
    sendDeletion(idKey(goods.buyCarId()), [removal = *removal](ShoppingCartViewController& self) { self.putBack(removal); });
}

void ShoppingCartViewController::deleteStoreIndexPath(int64_t section) {
    if (section < 0 || section >= static_cast<int64_t>(cart_.stores().size())) return;
    // Collected before the store is removed, as its lines are needed for the ids.
    const std::string ids = storeDeleteIds(cart_.stores().at(static_cast<size_t>(section)));
    auto removal = cart_.removeStore(static_cast<size_t>(section));
    if (!removal) return;
    myTableView_->deleteSections({section}, ui::TableViewRowAnimation::Left);
    // The page may have lost its last store, so the empty state is judged again.
    emptyState_.changed(cart_.stores().size() == 0);
    cart_.prune();
    sendDeletion(ids, [removal = *removal](ShoppingCartViewController& self) { self.putBack(removal); });
}

// Invalid lines are kept by the page and not by cart_, so taking one off and putting it back is
// done here.
void ShoppingCartViewController::deleteInvalidRow(ui::IndexPath indexPath) {
    const CartLine goods = invalidAt(indexPath.row);
    if (!goods.exists()) return;
    // Read before the erase. When the last invalid line goes, numberOfSections() drops by one, so
    // the section has to be deleted and not just its row.
    const bool only = invalidCarMessageAttay_.size() == 1;
    invalidCarMessageAttay_.erase(invalidCarMessageAttay_.begin() + indexPath.row);
    if (only) myTableView_->deleteSections({indexPath.section}, ui::TableViewRowAnimation::Left);
    else myTableView_->deleteRows({indexPath}, ui::TableViewRowAnimation::Left);
    cart_.prune();
    const size_t row = static_cast<size_t>(indexPath.row);
    // Keeps the row and the record, which is all that putBackInvalid() needs.
    sendDeletion(idKey(goods.buyCarId()), [row, goods](ShoppingCartViewController& self) { self.putBackInvalid(row, goods); });
}

// Takes one id or several joined by storeDeleteIds(). Success needs no handler, as the list
// already shows the result; the weak binding drops a refusal that comes after the page has gone.
void ShoppingCartViewController::sendDeletion(const std::string& ids, std::function<void(ShoppingCartViewController&)> refused) {
    // The rows have gone already; a refusal (whose reason the client shows) brings them back.
    env().network()->delBuyCar(
        ids, nullptr,
        fnd::bindWeak(this, [refused = std::move(refused)](ShoppingCartViewController& self, int64_t, const std::string&,
                                                           const fnd::Value&) { refused(self); }));
}

void ShoppingCartViewController::putBack(const ShoppingCartModel::Removal& removal) {
    // The observer redraws the rows, the toggles and the total.
    if (cart_.putBack(removal)) emptyState_.changed(cart_.stores().size() == 0);
}

void ShoppingCartViewController::putBackInvalid(size_t row, const CartLine& goods) {
    // A reload may have listed it again meanwhile.
    for (const CartLine& listed : invalidCarMessageAttay_)
        if (listed.buyCarId() == goods.buyCarId()) return;
    // The list may have shrunk since, so the place is cut to its end: a line from row 4 goes back
    // at index 2 when two are left.
    invalidCarMessageAttay_.insert(invalidCarMessageAttay_.begin() + static_cast<std::ptrdiff_t>(std::min(row, invalidCarMessageAttay_.size())),
                                   goods);
    // A full reload, because the section may have gone with the line and has to appear again.
    myTableView_->reloadData();
}

}  // namespace zarv
