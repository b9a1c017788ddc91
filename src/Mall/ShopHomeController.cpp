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
#include "Mall/ShoppingCartViewController.h"
#include "Mall/ZarvTuijianCell.h"
#include "Core/QAVSNSUtil.h"
#include "Core/QAVSheetView.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/RegisterCells.h"
#include "Widgets/ViewOptions.h"
#include "Widgets/TableOptions.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"

namespace zarv {

namespace {

constexpr const char* kShopHomePlainCell = "UITableViewCell";
constexpr double kShopHomeTopBarHeight = 64;

}  // namespace

void ShopHomeController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) bar->setHidden(true);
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

    shopHeadView_ = ShopHeadView::shopHeadView(W);
    myTableView_ = pageTable(*this, {.id = "page.table",
                                     .header = shopHeadView_,
                                     .footer = lineViewForColor(ui::Color::white(), {0, 0, W, 10})});
    registerCells<AdverisImageCell, ZarvTuijianCell, ShopProductCell>(*myTableView_);
    myTableView_->registerCellClass(kShopHomePlainCell, [](const std::string&) {
        auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCell::Style::Default, kShopHomePlainCell);
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
        return cell;
    });
    Pager<Goods>::Events events;
    events.reloaded = fnd::bindWeak(this, [](ShopHomeController& self, int64_t, const fnd::Value& data) { self.firstPage(data); });
    pager_ = Pager<Goods>(weak_from_this(), {.pageSize = kPageSize},
                   fnd::bindWeak(this, [](ShopHomeController& self, int64_t start, int64_t size, NetworkResultBlock success,
                                          NetworkResultBlock failed) {
                       self.env().network()->getNewStoreId(self.storeId_, start, size, std::move(success), std::move(failed));
                   }),
                   std::move(events));
    // The goods sit two to a row behind the store's own rows: a next page reloads the list.
    pager_.showIn(myTableView_, {.appendReloads = true});
    headerRereshing();
}

// --- loading

void ShopHomeController::headerRereshing() { pager_.reload(); }

void ShopHomeController::footerRereshing() { pager_.loadMore(); }

void ShopHomeController::firstPage(const fnd::Value& data) {
    const fnd::Value store = safeObjectForKey(data, "store");
    storeDict_ = Store(store.isDictionary() ? store : fnd::Value::dict({}));
    shareImage_->setImageWithURL(VOZedor::checkURLStrWhit(storeDict_.head().img()),
                                 ui::Image::named("默认图500.png"));
    shareStr_ = storeDict_.name();
    shareTitle_ = shareStr_;
    shopHeadView_->setShopHeadViewWithDict(storeDict_);
    const fnd::Value ads = safeObjectForKey(data, "ads");
    adverisArray_ = RecordList<HomeBannerRecord>(ads.isArray() ? ads : fnd::Value::array());
}

// --- the list

int64_t ShopHomeController::numberOfRows(ui::TableView&, int64_t section) {
    if (section == 0) {
        const size_t n = adverisArray_.size();
        return n == 0 ? 0 : static_cast<int64_t>(n) + 2;
    }
    const int64_t g = pager_.count();
    return g == 0 ? 0 : (g + 1) / 2 + 1;
}

double ShopHomeController::heightForRow(ui::TableView& table, ui::IndexPath indexPath) {
    if (indexPath.section == 0) {
        const int64_t n = static_cast<int64_t>(adverisArray_.size());
        if (indexPath.row == 0) return 15;
        if (indexPath.row == n + 1) return 10;
        return AdverisImageCell::setAdverisImageCellHeight(table.bounds().width());
    }
    return indexPath.row == 0 ? ZarvTuijianCell::kHeight : ShopProductCell::setShopProductCellHeight(table.bounds().width());
}

std::shared_ptr<ui::TableViewCell> ShopHomeController::cellForRow(ui::TableView& tableView, ui::IndexPath indexPath) {
    const int64_t row = indexPath.row;
    if (indexPath.section == 0) {
        const int64_t n = static_cast<int64_t>(adverisArray_.size());
        if (row == 0 || row == n + 1) return tableView.dequeueReusableCell(kShopHomePlainCell);
        auto cell = tableView.dequeue<AdverisImageCell>(indexPath);
        cell->setAdverisImageCellWithDict(adverisArray_.at(static_cast<size_t>(row - 1)));
        cell->setAdverisImageClick(
            fnd::bindWeak(this, [](ShopHomeController& self, const HomeBannerRecord& ad) { self.adTapped(ad); }));
        return cell;
    }
    if (row == 0) return tableView.dequeue<ZarvTuijianCell>(indexPath);
    auto cell = tableView.dequeue<ShopProductCell>(indexPath);
    cell->setShopProductCellWithDict1(pager_.row(2 * row - 2), pager_.row(2 * row - 1));
    cell->setDelegate(fnd::weakSelfAs<ShopProductCellDelegate>(this));
    return cell;
}

double ShopHomeController::barAlphaForOffset(double y) {
    if (y < 20) return 0;
    if (y < 246) return std::max(static_cast<double>(static_cast<float>(y) / 307.5f), 0.1);
    return 0.8;
}

void ShopHomeController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (!headView_) return;
    headView_->setBackgroundColor(ui::Color::rgba(0, 0, 0, barAlphaForOffset(scrollView.contentOffset().y)));
}

// --- where taps lead

void ShopHomeController::setShopProductCellDelegate(ShopProductCell&, ui::View&, const Goods& dict) {
    auto page = std::make_shared<ProductDetailController>();
    page->setProductId(dict.id());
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
    if (!optionsSheet_)
        optionsSheet_ = std::make_shared<ReportOrShareSheet>(fnd::weakSelfAs<QAVBaseViewController>(this), fnd::bindWeak(this, &ShopHomeController::actionShare));
    optionsSheet_->show();
}

std::string ShopHomeController::shareURLForStore(int64_t storeId) {
    std::string address = AppSettings::setting("StoreShareURL");
    const std::string token = "{storeId}";
    if (auto at = address.find(token); at != std::string::npos) address.replace(at, token.size(), std::to_string(storeId));
    // A path is on the app's own server.
    if (address.rfind("http://", 0) != 0 && address.rfind("https://", 0) != 0)
        address = AppSettings::interfaceServerPath() + address;
    return address;
}

void ShopHomeController::actionShare() { QAVSheetView::showShareSheet(fnd::bindWeak(this, &ShopHomeController::shareTo)); }

void ShopHomeController::shareTo(int64_t snsType) {
    env().sns()->shareWebPage(snsType, shareTitle_, "", shareURLForStore(storeId_), shareImage_->image(),
                                               "store_" + std::to_string(storeId_));
}

}  // namespace zarv
