/*
 * Shows collected posts or collected goods in one paged table. Two flags keep the switch
 * consistent: goodsTab_ is the chosen tab and selects the request, while rowsAreGoods_ tells what
 * kind of rows the table holds. chooseTab changes the first and reloads; the second follows only
 * when a first page arrives, so rows still on screen are not taken for the other kind.
 */
#include "Profile/ShoucangController.h"

#include "Core/QAVNetworkUtil.h"
#include "Category/ColorHex.h"
#include "Core/AppEnvironment.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/EitherSection.h"
#include "Widgets/GoodsRowsSection.h"
#include "Widgets/PostRowsSection.h"
#include "Widgets/QAVTableView.h"

namespace zarv {

namespace {

// The page-source code of the favourites page.
constexpr uint64_t kFromFavourites = 16;

// The goods tab says so when it has none.
EmptyState::Texts shoucangEmptyTexts(bool goods) {
    return {"无相关信息", goods ? "没有搜索到相关商品" : "没有搜索到相关帖子"};
}

}  // namespace

// These options have to agree with goodsTab_ starting as false: the key and the empty texts are
// the ones chooseTab(false) sets.
ShoucangController::ShoucangController()
    : list_({.pager = {.rowsKey = "myColle", .emptyState = {.empty = shoucangEmptyTexts(false)}},
             .sections = {.deselectsOnTap = true}}) {}

void ShoucangController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    auto rows = eitherSection([this] { return rowsAreGoods_; },
                              postRowsSection(list_.pager(), *this, {.fromType = kFromFavourites, .pushesOnTabBar = true}),
                              goodsRowsSection(list_.pager(), *this, {.pushesOnTabBar = true}));
    list_.load(*this, {std::move(rows)},
               {.request = [this](int64_t start, int64_t size, NetworkResultBlock success, NetworkResultBlock failed) {
                    auto net = env().network();
                    if (goodsTab_) net->zarvWoDeShoucangStart(start, size, std::move(success), std::move(failed));
                    else net->zarvWoDeZantieStart(start, size, 1, std::move(success), std::move(failed));
                },
                .setupTable = [this](QAVTableView& table) {
                    table.setFrame(view()->bounds());
                    table.setSeparatorStyle(ui::TableView::SeparatorStyle::None);
                },
                .firstPageArrived = [this](int64_t, const fnd::Value&) { rowsAreGoods_ = goodsTab_; }});
    const double barBottom = setupLightBar("")->frame().maxY();
    const double left = (view()->bounds().width() - 140) / 2;
    // The two tabs, each 70 wide, are centred as a pair and end 7 points above the bar's bottom.
    // On a page 375 wide, left is 117.5 and the goods tab starts at 187.5. Grey 71 marks the
    // chosen tab, 153 the other.
    const auto tab = [&](bool goods) {
        return kitButton(*view(), {.frame = {left + (goods ? 70 : 0), barBottom - 7 - 29, 70, 29},
                                   .title = goods ? "商品" : "帖子",
                                   .titleColor = greyLevel(goods ? 153 : 71),
                                   .size = 14,
                                   .action = fnd::bindWeak(this, [goods](ShoucangController& self) { self.chooseTab(goods); })});
    };
    postsBtn_ = tab(false);
    goodsBtn_ = tab(true);
}

void ShoucangController::chooseTab(bool goods) {
    goodsTab_ = goods;
    if (auto b = postsBtn_.lock()) b->setTitleColor(greyLevel(goods ? 153 : 71));
    if (auto b = goodsBtn_.lock()) b->setTitleColor(greyLevel(goods ? 71 : 153));
    // The two answers name their rows and totals differently, so the keys must be changed before
    // reload() asks for the first page.
    PagedRows::Options& pager = list_.options().pager;
    pager.rowsKey = goods ? "ps" : "myColle";
    pager.totalKey = goods ? "ptotal" : "total";
    pager.emptyState.empty = shoucangEmptyTexts(goods);
    list_.reload();
}

}  // namespace zarv
