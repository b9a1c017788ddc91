/*
 * Shows one store's page and leads its taps on to goods, ads, the cart and sharing. list_ drives
 * the loading: it asks for goods by start and size, and the first page also fills header_, which
 * supplies the ads, the header view and the share title, while the goods section reads the records
 * held by list_. storeId_ goes into both the request and the shared address, so it must be set
 * before loading starts. Scrolling feeds back into the alpha of the page's own bar.
 */
#include "Mall/ShopHomeController.h"

#include <algorithm>

#include "Category/AppSettings.h"
#include "Core/AppEnvironment.h"
#include "Core/BannerJumpRunner.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/SafeAccess.h"
#include "Category/VOZedor.h"
#include "Core/HomeBannerRecord.h"
#include "Core/Routes.h"
#include "Category/ViewAddition.h"
#include "Mall/AdverisImageCell.h"
#include "Mall/ProductDetailController.h"
#include "Mall/ReportOrShareSheet.h"
#include "Mall/ShopHeadView.h"
#include "Mall/ShopProductCell.h"
#include "Mall/ShopProductCellDelegate.h"
#include "Mall/ShoppingCartViewController.h"
#include "Mall/ZarvTuijianCell.h"
#include "Core/QAVSNSUtil.h"
#include "Core/QAVSheetView.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/RegisterCells.h"
#include "Widgets/ViewOptions.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"

namespace zarv {

namespace {

// Registration and dequeue of the spacer rows must use this same identifier.
constexpr const char* kShopHomePlainCell = "UITableViewCell";
constexpr double kShopHomeTopBarHeight = 64;

}  // namespace

// The store's banner starts at the top, under the page's own bar; a next page of goods reloads the
// list, the goods sitting two to a row.
ShopHomeController::ShopHomeController()
    : list_({.pager = {.pageSize = kPageSize},
             .insetTop = 0,
             .rowsSection = 1,
             .nextPageReloads = true,
             .sections = {.estimatesHeights = true, .fullWidthSeparators = false},
             .failureOnPage = true}) {}

void ShopHomeController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    // The base page's bar is hidden because headView_ takes its place.
    if (auto bar = headNavigationView()) bar->setHidden(true);
    // Not added to the view: it loads the store's picture so that a share can take the image from
    // it.
    shareImage_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 100, 100});
    const double W = view()->bounds().width();

    // The top bar: clear over the banner, darker as the list scrolls.
    headView_ = makeKitView({.frame = {0, 0, W, kShopHomeTopBarHeight}, .background = ui::Color::rgba(0, 0, 0, 0), .id = "page.head"});
    backBtn_ = kitButton(*headView_, {.frame = {0, 20, 50, 44}, .image = ui::Image::named("返回"),
                                      .action = fnd::bindWeak(this, &ShopHomeController::backBtn), .id = "top.back"});
    shopCarBtn_ = kitButton(*headView_, {.frame = {W - 94, 20, 44, 44}, .image = ui::Image::named("店铺_购物车"),
                                         .action = fnd::bindWeak(this, &ShopHomeController::shopCarBtn)});
    shareBtn_ = kitButton(*headView_, {.frame = {W - 50, 20, 44, 44}, .image = ui::Image::named("店铺_更多"),
                                       .action = fnd::bindWeak(this, &ShopHomeController::shareBtn), .id = "store.options"});
    view()->addSubview(headView_);

    // Must exist before the list loads, since the table setup installs it as the header and the
    // first page fills it.
    shopHeadView_ = ShopHeadView::shopHeadView(W);
    // The order matters: the constructor names section 1 as the one with the list's rows, so the
    // goods must come second.
    list_.load(*this, {adRows(), goodsRows()},
               {.request = [this](int64_t start, int64_t size, NetworkResultBlock success, NetworkResultBlock failed) {
                    env().network()->getNewStoreId(storeId_, start, size, std::move(success), std::move(failed));
                },
                .setupTable = [this, W](QAVTableView& table) {
                    table.setAccessibilityIdentifier("page.table");
                    table.setTableHeaderView(shopHeadView_);
                    table.setTableFooterView(lineViewForColor(ui::Color::white(), {0, 0, W, 10}));
                    table.setSeparatorStyle(ui::TableView::SeparatorStyle::None);
                },
                .firstPageArrived = [this](int64_t, const fnd::Value& data) { firstPage(data); }});
}

// --- loading

void ShopHomeController::firstPage(const fnd::Value& data) {
    // The header is replaced as a whole before anything reads it, so the picture, the header view,
    // the ads and the share title come from the same answer.
    header_ = StorePageHeader::fromPage(StorePageReply(data));
    shareImage_->setImageWithURL(VOZedor::checkURLStrWhit(header_.store.head().img()), ui::Image::named("默认图500.png"));
    shopHeadView_->setShopHeadViewWithDict(header_.store);
}

// --- the list

// A 15 spacer, the ads, a 10 spacer; nothing without ads.
TableSection ShopHomeController::adRows() {
    // The count includes the two spacers: two ads give four rows, with the ads in rows 1 and 2.
    return {.rows = [this] { return header_.adRows(); },
            .height = [this](int64_t row, double width) -> double {
                if (row == 0) return 15;
                if (row == header_.adRows() - 1) return 10;
                return AdverisImageCell::setAdverisImageCellHeight(width);
            },
            .cell = [this](ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
                if (path.row == 0 || path.row == header_.adRows() - 1)
                    return table.dequeueReusableCell(kShopHomePlainCell);
                auto cell = table.dequeue<AdverisImageCell>(path);
                // Row 0 is a spacer, so row 1 shows ad 0. The spacers have returned above, which
                // keeps the index inside the ads; at() would throw outside them.
                cell->setAdverisImageCellWithDict(header_.ads.at(static_cast<size_t>(path.row - 1)));
                cell->setAdverisImageClick(fnd::bindWeak(this, &ShopHomeController::adTapped));
                return cell;
            },
            .registerCells = [](ui::TableView& table) {
                table.registerCell<AdverisImageCell>();
                table.registerCellClass(kShopHomePlainCell, [](const std::string&) {
                    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCell::Style::Default, kShopHomePlainCell);
                    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
                    return cell;
                });
            }};
}

// The title row, then the goods two to a row; nothing without goods.
TableSection ShopHomeController::goodsRows() {
    // The pairs' taps are answered by their section.
    auto taps = std::make_shared<ShopProductCellTaps>();
    // Each goods cell built below gets this one object as its delegate. The cell closure shares
    // ownership of it, so it lives as long as the section does.
    taps->open = fnd::bindWeak(this, &ShopHomeController::openGoods);
    return {.rows = [this] {
                const int64_t goods = list_.count();
                // Rounds up so that an odd last item gets its own row, then adds the title row: 5
                // goods give 3 pairs and 4 rows. No goods gives 0, which drops the title too.
                return goods == 0 ? 0 : (goods + 1) / 2 + 1;
            },
            .height = [](int64_t row, double width) {
                return row == 0 ? ZarvTuijianCell::kHeight : ShopProductCell::setShopProductCellHeight(width);
            },
            .cell = [this, taps](ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
                if (path.row == 0) return table.dequeue<ZarvTuijianCell>(path);
                auto cell = table.dequeue<ShopProductCell>(path);
                // Row 1 takes items 0 and 1, row 2 takes 2 and 3. With an odd count the second
                // index is one past the last item: for 5 goods, row 3 asks for 4 and 5.
                cell->setShopProductCellWithDict1(list_.row(2 * path.row - 2), list_.row(2 * path.row - 1));
                cell->setDelegate(taps);
                return cell;
            },
            .registerCells = [](ui::TableView& table) { registerCells<ZarvTuijianCell, ShopProductCell>(table); }};
}

double ShopHomeController::barAlphaForOffset(double y) {
    // Also covers the negative offsets of a list pulled down past its top.
    if (y < 20) return 0;
    // The bar darkens in proportion to the offset: 123 gives 0.4. Near the start the quotient is
    // too faint, 20 giving about 0.065, so it is raised to 0.1. Towards 246 it nears 0.8, which
    // meets the fixed value below without a jump.
    if (y < 246) return std::max(static_cast<double>(static_cast<float>(y) / 307.5f), 0.1);
    return 0.8;
}

void ShopHomeController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    // The bar is made in viewDidLoad, so a scroll reported earlier has nothing to colour.
    if (!headView_) return;
    headView_->setBackgroundColor(ui::Color::rgba(0, 0, 0, barAlphaForOffset(scrollView.contentOffset().y)));
}

// --- where taps lead

void ShopHomeController::openGoods(const Goods& goods) {
    auto page = std::make_shared<ProductDetailController>();
    page->setProductId(goods.id());
    push(page);
}

void ShopHomeController::adTapped(const HomeBannerRecord& banner) {
    BannerJumpRunner::run(*this, banner.type(), banner.item(), banner.share(), BannerJumpRunner::PushOn::TabBar);
}

void ShopHomeController::backBtn() {
    pop();
}

void ShopHomeController::shopCarBtn() { push(std::make_shared<ShoppingCartViewController>()); }

void ShopHomeController::shareBtn() {
    // The sheet is kept for later taps. It gets the page and the share action weakly, because the
    // page owns the sheet and strong references would keep both alive.
    if (!optionsSheet_)
        optionsSheet_ = std::make_shared<ReportOrShareSheet>(fnd::weakSelfAs<QAVBaseViewController>(this), fnd::bindWeak(this, &ShopHomeController::actionShare));
    optionsSheet_->show();
}

std::string ShopHomeController::shareURLForStore(int64_t storeId) {
    std::string address = AppSettings::setting("StoreShareURL");
    const std::string token = "{storeId}";
    // Replaces the first token and leaves an address without one as it is. With store 7,
    // "/s/{storeId}" becomes "/s/7" and then gets the server path in front.
    if (auto at = address.find(token); at != std::string::npos) address.replace(at, token.size(), std::to_string(storeId));
    // A path is on the app's own server.
    if (address.rfind("http://", 0) != 0 && address.rfind("https://", 0) != 0)
        address = AppSettings::interfaceServerPath() + address;
    return address;
}

void ShopHomeController::actionShare() { QAVSheetView::showShareSheet(fnd::bindWeak(this, &ShopHomeController::shareTo)); }

// Called with the service picked on the share sheet. Title and picture come from the last first
// page, while the address and the key come from storeId_: store 42 gives "store_42".
void ShopHomeController::shareTo(int64_t snsType) {
    env().sns()->shareWebPage(snsType, header_.shareTitle, "", shareURLForStore(storeId_), shareImage_->image(),
                                               "store_" + std::to_string(storeId_));
}

}  // namespace zarv
