/*
 * Builds a table page from a list of sections whose closures read the controller's members each
 * time the table asks. viewDidLoad sets up the bar, the sections and the table, then requests the
 * user's items; the reply goes through showHookedItems, which replaces the items, total and chips
 * and reloads the table. With no items the chip section turns into a placeholder and the item rows
 * vanish, while the head, ranking and goods sections do not depend on the reply. The remaining
 * methods answer the bar buttons, the repeated tab tap and the row that opens the full list.
 */
#include "Item/NewZarvController.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "Category/AppSettings.h"
#include "Core/QAVLoginUtil.h"
#include "Category/SafeAccess.h"
#include "Category/VOZedorAnalytics.h"
#include "Core/AppEnvironment.h"
#include "Core/HookedItemEntry.h"
#include "Core/QAVNetworkUtil.h"
#include "Core/MallRoutes.h"
#include "Core/MessageRoutes.h"
#include "Item/MyAllZarvViewController.h"
#include "Item/MyZarvChoseCell.h"
#include "Item/MyZarvViewCell.h"
#include "Item/NoZarvViewCell.h"
#include "Item/OpenAllViewCell.h"
#include "Item/RankingViewCell.h"
#include "Item/ZarvGoodsCell.h"
#include "Item/ZarvHeadCell.h"
#include "Item/ZarvTitleCell.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/RegisterCells.h"
#include "Widgets/SectionList.h"
#include "Widgets/TableOptions.h"
#include "foundation/Log.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"

namespace zarv {

namespace {

// The goods the left button opens until the page has goods of its own.
constexpr int64_t kSampleGoodsId = 1;

}  // namespace

NewZarvController::NewZarvController() = default;
NewZarvController::~NewZarvController() = default;

void NewZarvController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    auto bar = setupLightBar("中Zarv");
    bar->setupLeftImage(ui::Image::named("搜索分类Icon"), {1, 18, 55, 45}, "nav.categories");
    bar->setupRightImage(ui::Image::named("社区消息Icon"));
    bar->setupHintView();

    // The head picture stands until the server sends one; the items and their chips are the
    // signed-in user's own (a visitor, or a user hooked on nothing, sees the placeholder).
    headDic_ = HookedItemsHead(fnd::Value::dict({{"", AppSettings::interfaceServerPath() + "pic/banner/b2.png"}}));
    // The sections are made before the table that takes them, and the cell types are registered
    // before the request goes out, since its reply reloads the table.
    sections_ = makeSections();
    tableView_ = pageTable(*this, {.id = "page.table", .sections = sections_, .insetTop = 65, .insetBottom = 49, .startAtTop = true});
    registerCells<ZarvHeadCell, MyZarvChoseCell, NoZarvViewCell, MyZarvViewCell, OpenAllViewCell, RankingViewCell,
                  ZarvTitleCell, ZarvGoodsCell>(*tableView_);
    loadHookedItems();
}

void NewZarvController::loadHookedItems() {
    // A visitor sees the placeholder; the login sheet waits for a tap that needs a user.
    if (!QAVLoginUtil::checkLoginStateOnly()) return;
    // The callback is bound weakly, so a pending request does not keep the page alive.
    env().network()->zarvWoDeWithUid(
        QAVLoginUtil::selfUid(),
        fnd::bindWeak(this, [](NewZarvController& self, int64_t, const std::string&, const fnd::Value& data) {
            self.showHookedItems(MyPage(data));
        }),
        {});
}

void NewZarvController::showHookedItems(const MyPage& page) {
    // Cleared first because a reply replaces the shown items and is not added to them.
    zarvArray_.clear();
    // Each entry wraps the item record; only the inner item is kept, as that is what the cells
    // read.
    for (const HookedItemEntry entry : RecordList<HookedItemEntry>(page.articles()))
        zarvArray_.emplace_back(entry.item().value());
    total_ = static_cast<int32_t>(page.total());
    // Categories that are missing or not an array become an empty list, so the chip bar gets no
    // records.
    chipArray_ = RecordList<TopicCategory>(page.categories().isArray() ? page.categories() : fnd::Value::array());
    if (tableView_) tableView_->reloadData();
}

namespace {

// The closure keeps the bare pointer, not a copy of the text, so pass only string literals or
// other text that outlives the table's sections.
std::function<void(ui::TableView&, ui::IndexPath)> logging(const char* text) {
    return [text](ui::TableView&, ui::IndexPath) { fnd::Log::info(text); };
}

// For cells that need no data from the page: the closure dequeues the type and returns it as it
// is.
template <class Cell>
std::function<std::shared_ptr<ui::TableViewCell>(ui::TableView&, ui::IndexPath)> plain() {
    return [](ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> { return table.dequeue<Cell>(path); };
}

}  // namespace

std::shared_ptr<SectionList> NewZarvController::makeSections() {
    // These names are references to members, and capturing them by reference binds to the members
    // themselves, so the closures stay valid after this method returns and see each new reply
    // without rebuilding the sections. A copy of the total here would stay 0. The closures must
    // not run once the controller is gone.
    const std::vector<Item>& items = zarvArray_;
    const RecordList<TopicCategory>& chips = chipArray_;
    const HookedItemsHead& head = headDic_;
    const int32_t& total = total_;
    TableSection headSection{
        .height = [](int64_t, double W) { return ZarvHeadCell::setZarvHeadCellHeight(W); },
        .cell = [&head](ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
            return dequeueFilled<ZarvHeadCell>(table, path, &ZarvHeadCell::setupZarvHeadCellWithDict, head);
        },
        .select = logging("这是首图")};
    TableSection chose{
        .height = [&items, &chips](int64_t, double W) {
            // Tests the same condition as the cell closure below; the two must change together, or
            // a row gets the other cell's height.
            return items.size() == 0 ? NoZarvViewCell::setNoZarvViewCellHeight(W) : MyZarvChoseCell::setMyZarvChoseCellHeightWithArray(chips);
        },
        .cell = [&items, &chips, delegate = fnd::weakSelfAs<MyZarvChoseCellDelegate>(this)](ui::TableView& table, ui::IndexPath path)
            -> std::shared_ptr<ui::TableViewCell> {
            if (items.size() == 0) return table.dequeue<NoZarvViewCell>(path);
            auto cell = table.dequeue<MyZarvChoseCell>(path);
            cell->setDelegate(delegate);
            // Setup resets the choice, so it runs only for a cell that has no chips yet; one that
            // comes back with chips keeps them and its chosen one.
            if (cell->btnArray().empty()) cell->setupMyZarvChoseCellWithArray(chips);
            return cell;
        },
        .select = [&items](ui::TableView&, ui::IndexPath) {
            if (items.size() == 0) fnd::Log::info("还没有中Zarv过");
        }};
    // Rounds up to whole rows of three: 7 items give (7 + 2) / 3 = 3 rows, and none give 2 / 3 =
    // 0.
    TableSection itemRows{
        .rows = [&items] { return static_cast<int64_t>((items.size() + 2) / 3); },
        .height = [](int64_t, double W) { return MyZarvViewCell::setMyZarvViewCellWithArray(W); },
        .cell = [&items](ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
            auto cell = table.dequeue<MyZarvViewCell>(path);
            // The start is capped at the item count because subspan must not begin past the end.
            // With 7 items, row 2 starts at 6 and takes min(3, 1) = 1 item.
            const size_t first = std::min(static_cast<size_t>(path.row) * 3, items.size());
            cell->setupMyZarvViewCellWithArray(std::span(items).subspan(first, std::min<size_t>(3, items.size() - first)));
            return cell;
        }};
    // The row exists only while the server counts more items than are shown: 9 of 20 give one row,
    // 9 of 9 give none.
    TableSection openAll{
        .rows = [&items, &total] { return static_cast<int64_t>(items.size()) < total ? int64_t{1} : 0; },
        .height = [](int64_t, double) { return 50.0; },
        .cell = [open = fnd::bindWeak(this, &NewZarvController::openAll)](ui::TableView& table, ui::IndexPath path)
            -> std::shared_ptr<ui::TableViewCell> { return dequeueFilled<OpenAllViewCell>(table, path, &OpenAllViewCell::setAllBtnClick, open); }};
    TableSection ranking{.height = [](int64_t, double) { return RankingViewCell::setRankingViewCellHeight(); },
                         .cell = plain<RankingViewCell>(),
                         .select = logging("这是本周中Zarv排行")};
    // Row 0 is the title, 60 high; rows 1 to 3 are goods cells. The height and cell closures must
    // agree on that split.
    TableSection goods{
        .rows = [] { return int64_t{4}; },
        .height = [](int64_t row, double) { return row == 0 ? 60.0 : ZarvGoodsCell::setZarvGoodsCellHeight(); },
        .cell = [](ui::TableView& table, ui::IndexPath path) {
            return path.row == 0 ? plain<ZarvTitleCell>()(table, path) : plain<ZarvGoodsCell>()(table, path);
        }};
    // The order given here is the order of the sections down the page.
    return SectionList::make({headSection, chose, itemRows, openAll, ranking, goods});
}

void NewZarvController::openAll() {
    fnd::Log::info("这是查看全部中Zarv物品");
    push(std::make_shared<MyAllZarvViewController>());
}

void NewZarvController::mainTabBarSelectAgain() {
    // The offset of −65 matches the table's top inset, so the first row comes to rest just below
    // the bar and not under it. A tap before the table exists does nothing.
    if (tableView_) tableView_->setContentOffset({0, -65}, true);
}

void NewZarvController::btnLeft() {
    pushOnTabBar(env().mallRoutes().goodsDetailPage(kSampleGoodsId));
}

void NewZarvController::btnRight() {
    // Without a login neither the page is opened nor the event recorded.
    if (!QAVLoginUtil::getLoginState()) return;
    pushOnTabBar(env().messageRoutes().messageCentre());
    VOZedorAnalytics::analyticsEventId(kMessagePageSelect, [](const fnd::Value& attributes) {
        safeSetObject(attributes, "Zarv页进入", "进入来源");
    });
}

}  // namespace zarv
