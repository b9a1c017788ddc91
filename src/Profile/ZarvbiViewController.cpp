/*
 * Puts a coin count above a paged list of coin records. `viewDidLoad` describes both table
 * sections and hands them to `list_`, which asks for records through the request closure and
 * serves them to the rows by index. The count does not come from that request: it is whatever
 * `setCoinNum` last stored.
 */
#include "Profile/ZarvbiViewController.h"

#include "Core/AppEnvironment.h"
#include "Core/QAVNetworkUtil.h"
#include "Profile/ZarvbiGuizeController.h"
#include "Profile/ZarvbiHeadViewCell.h"
#include "Profile/ZarvbiViewCell.h"
#include "Widgets/QAVTableView.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"

namespace zarv {

namespace {

constexpr int64_t kZarvbiFirstPageSize = 20;
constexpr int64_t kZarvbiNextPageSize = 10;

}  // namespace

ZarvbiViewController::ZarvbiViewController()
    // The first page holds 20 records, every further page 10.
    : list_({.pager = {.pageSize = kZarvbiNextPageSize, .firstPageSize = kZarvbiFirstPageSize},
             .rowsSection = 1 /* below the coin count */}) {}

void ZarvbiViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    // This section reads `coinNum_` only when its row is built, so a count set before the table
    // loads shows at once, while one set later shows when the row is next built.
    TableSection count{.height = [](int64_t, double) { return ZarvbiHeadViewCell::kHeight; },
                       .cell = [this](ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
                           auto cell = table.dequeue<ZarvbiHeadViewCell>(path);
                           cell->setZarvbiHeadNum(coinNum_);
                           return cell;
                       }};
    TableSection records{.height = [](int64_t, double) { return ZarvbiViewCell::kHeight; },
                         .cell = [this](ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
                             auto cell = table.dequeue<ZarvbiViewCell>(path);
                             // The records have a section of their own, so the row number indexes
                             // the list directly, with no offset for the count above.
                             cell->setZarvbiViewCellWithDict(list_.row(path.row));
                             return cell;
                         }};
    // The order matters: the count becomes section 0 and the records section 1, which has to match
    // the `rowsSection` given in the constructor.
    list_.load(*this, {std::move(count), std::move(records)},
               {.request = [this](int64_t start, int64_t size, NetworkResultBlock success, NetworkResultBlock failed) {
                    env().network()->zarvMyZarvbiStart(start, size, std::move(success), std::move(failed));
                },
                .setupTable = [this](QAVTableView& table) {
                    table.setFrame(view()->bounds());
                    // The row builders above dequeue these two classes, so both are registered
                    // while the table is being set up.
                    table.registerCell<ZarvbiViewCell>();
                    table.registerCell<ZarvbiHeadViewCell>();
                    table.setSeparatorStyle(ui::TableView::SeparatorStyle::None);
                }});
    auto bar = headNavigationView();
    bar->setTitle("我的Zarv币");
    bar->setupRightImage(ui::Image::named("桃心Icon"));
    bar->setupLeftImage(ui::Image::named("设置返回"));
}

void ZarvbiViewController::btnRight() {
    // A new page each time, which fetches the rules itself when its view loads.
    push(std::make_shared<ZarvbiGuizeController>());
}

}  // namespace zarv
