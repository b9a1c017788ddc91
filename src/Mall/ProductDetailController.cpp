/*
 * Runs the goods page from one loaded model. viewDidLoad() builds the bars, the table and the hook
 * toggle, then starts the request; when the reply arrives, showProduct() updates the bars and
 * reloads the table, whose sections read the model from load_ as they are asked. The last section
 * shows one of three tabs, picked by typeNum_, while leftNum_ tells the tab bar what to highlight.
 * Taps end in the open and button methods, which push pages or go through the goods router.
 * Callbacks to the page are mostly bound weakly, as the page owns the views that hold them.
 */
#include "Mall/ProductDetailController.h"

#include <algorithm>

#include "Core/Goods.h"
#include "Core/GoodsPageReply.h"
#include "Core/PostKindRoute.h"
#include "Core/QAVLoginUtil.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/ColorHex.h"
#include "Category/SafeAccess.h"
#include "Category/VOZedor.h"
#include "Category/ViewFrame.h"
#include "Core/AppEnvironment.h"
#include "Core/ItemRoutes.h"
#include "Core/ProfileRoutes.h"
#include "Widgets/MainImageCell.h"
#include "Mall/EvaluationCell.h"
#include "Mall/FirstEvaluationCell.h"
#include "Mall/NoEvaluationCell.h"
#include "Mall/ProductMgeCell.h"
#include "Mall/ProductPageTaBar.h"
#include "Mall/ProductPingjiaController.h"
#include "Mall/ReportOrShareSheet.h"
#include "Mall/ShopHomeController.h"
#include "Mall/ShopProductCell.h"
#include "Mall/ShopProductCellDelegate.h"
#include "Mall/ShoppingCartViewController.h"
#include "Mall/StoreViewCell.h"
#include "Core/VOZedorProduct.h"
#include "Mall/ZarvBuySelectView.h"
#include "Widgets/PostBodyRows.h"
#include "Core/PostRoutes.h"
#include "Widgets/RegisterCells.h"
#include "Widgets/EitherSection.h"
#include "Widgets/SectionList.h"
#include "Widgets/TieZiOtherTopicCell.h"
#include "Core/QAVSNSUtil.h"
#include "Core/QAVSheetView.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/LoopSlideView.h"
#include "Widgets/Palette.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/ViewOptions.h"
#include "Widgets/TableOptions.h"
#include "foundation/BindWeak.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"

namespace zarv {

namespace {

constexpr const char* kProductDetailPlainCell = "UITableViewCell";
// This height and the next one size the bars and also set the table's insets, so rows stay clear
// of the bars when a value changes.
constexpr double kProductDetailTopBarHeight = 65;
constexpr double kFootBarHeight = 60;

// A campaign block of the details: the home feed's picture row, 20 points taller.
PostBodyRows::Row campaignPictureRow() {
    // The height is asked with an empty value, so the block's own content has no say in it, only
    // the width.
    return {.registerCells = [](ui::TableView& table) { table.registerCell<MainImageCell>(); },
            .height = [](const PostBlock&, const PostBlock&, double W) { return MainImageCell::mainImageCellHeightNextDic(fnd::Value(), W) + 20; },
            .cell = [](ui::TableView& table, ui::IndexPath path, const PostBlock& block,
                       const PostBodyRows::Taps&) -> std::shared_ptr<ui::TableViewCell> {
                return dequeueFilled<MainImageCell>(table, path, &MainImageCell::setupMainImageCell, block);
            }};
}

}  // namespace

ProductDetailController::ProductDetailController() = default;
ProductDetailController::~ProductDetailController() = default;

void ProductDetailController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    hideLightBar();
    // Set before the table is built, because the tab section reads typeNum_ to choose its rows.
    typeNum_ = kTabDetails;
    leftNum_ = 0;
    // Not placed on the page: it holds the goods' picture, loaded by showProduct(), until
    // shareTo() passes its image on.
    shareImageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 100, 100});
    // Must be known before setupBars(), as the foot bar derives the widths of its buttons from it.
    addBtnConstraint_ = view()->bounds().width() > 320 ? 30 : 0;
    setupBars();
    setCells();
    // The toggle draws through show, calls the server through send and reports success through
    // confirmed. It is hooked up before the request starts, since the reply's handler resets it.
    attention_.setHooks(
        {.show = fnd::bindWeak(this, &ProductDetailController::showAttention),
         .send = fnd::bindWeak(this, [](ProductDetailController& self, bool on, NetworkResultBlock done, NetworkResultBlock failed) {
             // The server takes 1 for getting hooked and 2 for undoing it. The item is read when
             // the request is sent, so it belongs to the model shown at that time.
             self.env().network()->attentionArticleid(self.load_.shown().itemId, on ? 1 : 2, 0, std::move(done), std::move(failed));
         }),
         .confirmed = fnd::bindWeak(this, [](ProductDetailController& self, bool on, const fnd::Value&) {
             self.showProgressViewWithText(on ? "已中Zarv" : "取消中Zarv", kProgressSuccess);
         })});
    // Comes last: the reply's handler writes to the bars, the table and the toggle, which must
    // exist by then.
    setupParams();
}

void ProductDetailController::setupBars() {
    buildTopBar();
    buildFootBar();
}

// Back, the title, share and more.
void ProductDetailController::buildTopBar() {
    const double W = view()->bounds().width();
    topBar_ = makeKitView({.frame = {0, 0, W, kProductDetailTopBarHeight}, .background = ui::Color::white(), .id = "goods.topBar"});
    auto& bar = *topBar_;
    backBtn_ = kitButton(bar, {.frame = {0, 20, 50, 44}, .image = ui::Image::named("设置返回"),
                               .action = fnd::bindWeak(this, &ProductDetailController::backBtnClick)});
    kitLabel(bar, {.frame = {100, 20, W - 200, 44}, .size = 17, .color = Palette::ink, .alignment = ui::TextAlignment::Center,
                   .text = "商品详情"});
    shareBtn_ = kitButton(bar, {.frame = {W - 94, 20, 44, 44}, .image = ui::Image::named("商品详情_分享"),
                                .action = fnd::bindWeak(this, &ProductDetailController::shareBtn), .id = "goods.share"});
    moreBtn_ = kitButton(bar, {.frame = {W - 50, 20, 44, 44}, .image = ui::Image::named("商品详情_更多"),
                               .action = fnd::bindWeak(this, &ProductDetailController::moreBtnClick), .id = "goods.more"});
    // The half-point rule sits inside the bar, on its bottom edge.
    kitView(bar, {.frame = {0, kProductDetailTopBarHeight - 0.5, W, 0.5}, .background = Palette::rule});
    view()->addSubview(topBar_);
}

// The foot bar: cart and hooked toggle on the left, the two buying buttons on the right.
void ProductDetailController::buildFootBar() {
    const double W = view()->bounds().width();
    footBar_ =
        makeKitView({.frame = {0, view()->bounds().height() - kFootBarHeight, W, kFootBarHeight}, .background = ui::Color::white()});
    auto& bar = *footBar_;
    kitView(bar, {.frame = {0, 0, W, 0.5}, .background = Palette::rule});
    shopCarBtn_ = kitButton(bar, {.frame = {5, 8, 44, 44}, .image = ui::Image::named("商品详情_购物车"),
                                  .action = fnd::bindWeak(this, &ProductDetailController::shopCarBtnClick)});
    attanBtn_ = kitButton(bar, {.frame = {54, 8, 44, 44}, .image = ui::Image::named("商城中Zarv"),
                                .action = fnd::bindWeak(this, &ProductDetailController::zhongZarvBtn), .id = "goods.hook"});

    // The buttons' gap to the toggle is the constraint: 30 on wider screens, none at 320.
    const double buttonsLeft = 98 + addBtnConstraint_;
    // The two buttons share what is left after a gap of 8 between them and a margin of 10. At a
    // width of 375 they start at 128 and are 114.5 wide, ending at 242.5 and 365; at 320 they
    // start at 98 and are 102 wide.
    const double buttonWidth = (W - buttonsLeft - 10 - 8) / 2;
    // Both buttons differ in place, text, colour, action and identifier only; the action is a
    // member function bound weakly here.
    auto buying = [&](double x, const char* text, ui::Color colour, void (ProductDetailController::*action)(), const char* id) {
        auto button = kitButton(bar, {.frame = {x, 10, buttonWidth, 40}, .title = text, .titleColor = ui::Color::white(), .size = 15,
                                      .background = colour, .cornerRadius = 2, .clips = true,
                                      .action = fnd::bindWeak(this, action), .id = id});
        return button;
    };
    addShopCarBtn_ = buying(buttonsLeft, "加入购物车", rgb(255, 150, 0), &ProductDetailController::addShopCar, "goods.addToCart");
    rightNowBuyBtn_ =
        buying(buttonsLeft + buttonWidth + 8, "立即购买", Palette::brand, &ProductDetailController::rightBuyBtn, "goods.buyNow");
    // Spans exactly the two buttons and the gap between them, and is added after them so that it
    // covers them.
    offshelfLab_ = kitLabel(bar, {.frame = {buttonsLeft, 10, W - buttonsLeft - 10, 40}, .size = 15, .color = ui::Color::white(),
                                  .alignment = ui::TextAlignment::Center, .text = "商品已下架", .background = rgb(180, 180, 180),
                                  .id = "goods.offShelf"});
    // Starts hidden, so the page looks buyable until a reply says otherwise; routeGoods() checks
    // the model itself.
    offshelfLab_->setHidden(true);
    view()->addSubview(footBar_);
}

void ProductDetailController::setCells() {
    // The page keeps the section list as well as giving it to the table.
    sections_ = makeSections();
    myTableView_ = pageTable(*this, {.id = "page.table",
                                     .sections = sections_,
                                     .insetTop = static_cast<int32_t>(kProductDetailTopBarHeight),
                                     .insetBottom = static_cast<int32_t>(kFootBarHeight),
                                     .startAtTop = true});
    registerCells<ProductMgeCell, NoEvaluationCell, FirstEvaluationCell, EvaluationCell, StoreViewCell,
                  TieZiOtherTopicCell>(*myTableView_);
    myTableView_->registerCell<ShopProductCell>();
    // Registered by name because two places dequeue it: the carousel's row and the spacer that
    // opens the details tab.
    myTableView_->registerCell<ui::TableViewCell>(kProductDetailPlainCell);
}

void ProductDetailController::setupParams() {
    // The handler is attached before start(), so it is in place whenever the reply comes.
    load_.attach(*this, {.show = fnd::bindWeak(this, &ProductDetailController::showProduct)});
    auto call = load_.start();
    // The reply is turned into a GoodsPageModel before it reaches showProduct(), so the rest of
    // the page works with the model and not with the raw data.
    env().network()->getNewProductId(
        productId_, call.replies([](const fnd::Value& data) { return GoodsPageModel::fromReply(GoodsPageReply(data)); }),
        call.failure());
}

// Applies a reply in one pass: share picture, hook button, off-shelf label, toggle, then table and
// carousel. The carousel exists only once its header has been asked for, hence the check at the
// end.
void ProductDetailController::showProduct(const GoodsPageModel& shown) {
    shareImageView_->setImageWithURL(VOZedor::checkURLStrWhit(shown.goods.pic().img()), ui::Image::named("默认图500.png"));
    // Goods that no item is about offer nothing to get hooked on.
    attanBtn_->setHidden(shown.itemId < 1);
    setIsCanBuy();
    // A toggle the user pressed while this reply was on its way keeps the state the user chose.
    if (!attention_.busy()) {
        // The reset by itself draws nothing, as showAttention() returns on Reset; setupClose()
        // then draws the reply's own number.
        attention_.reset(shown.isHooked());
        setupClose(shown.hooked);
    }
    myTableView_->reloadData();
    // The carousel asks for its pictures again.
    if (loopSlideView_) loopSlideView_->reloadDataWithCompleteBlock(nullptr);
}

// The label is the visible side of canBuy: hidden when the goods can be bought, covering the
// buttons when not.
void ProductDetailController::setIsCanBuy() { offshelfLab_->setHidden(load_.shown().canBuy); }

// Keeps the number that was there before a tap, so that a failure can restore it and not just 0 or
// 1. If isAtten_ was 2 and a tap drew 0, a revert puts 2 back.
void ProductDetailController::showAttention(bool hooked, OptimisticToggle::Change why) {
    switch (why) {
        case OptimisticToggle::Change::Reset: return;  // the reply's own value is drawn
        case OptimisticToggle::Change::Tap:
            attentionBefore_ = isAtten_;
            setupClose(hooked ? 1 : 0);
            return;
        case OptimisticToggle::Change::Revert: setupClose(attentionBefore_); return;
    }
}

// Stores the number as given, while the picture tells just zero from non-zero.
void ProductDetailController::setupClose(int64_t v) {
    isAtten_ = v;
    attanBtn_->setImage(ui::Image::named(v != 0 ? "商城已中Zarv" : "商城中Zarv"), ui::Normal);
}

// --- table

std::shared_ptr<SectionList> ProductDetailController::makeSections() {
    using Self = ProductDetailController;
    // The info and store closures hold a reference to the goods inside load_, not a copy. They are
    // made before the request starts, so they count on load_ keeping its model in the same place
    // when a reply fills it.
    const Goods& product = load_.shown().goods;
    auto noHeader = [](double) { return 0.0; };
    auto plainCell = [](ui::TableView& table, ui::IndexPath) {
        auto cell = table.dequeueReusableCell(kProductDetailPlainCell);
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
        return cell;
    };
    // The carousel is this section's header, a square as high as the table is wide; the row
    // beneath it is an empty cell of height 0.
    TableSection pictures{.height = [](int64_t, double) { return 0.0; },
                          .cell = plainCell,
                          .headerHeight = [](double W) { return W; },
                          .header = fnd::bindWeak(this, &Self::carouselHeader)};
    // Height and cell read the same goods, so a row is measured for what it then shows.
    TableSection info{.height = [&product](int64_t, double W) { return ProductMgeCell::setProductMgeCellHeightWithDict(product, W); },
                      .cell = [&product](ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
                          return dequeueFilled<ProductMgeCell>(table, path, &ProductMgeCell::setProductMgeCellWithDict, product);
                      },
                      .headerHeight = noHeader};
    // The height's cases must stay in step with reviewsCell(): no reviews, the first review, then
    // the second.
    TableSection reviews{
        .rows = fnd::bindWeak(this, [](Self& self) { return self.load_.shown().reviewRows(); }),
        .height = fnd::bindWeak(this, [](Self& self, int64_t row, double W) {
            const GoodsPageModel& shown = self.load_.shown();
            if (shown.reviews.empty()) return NoEvaluationCell::setNoEvaluationCellHeight();
            if (row == 0) return FirstEvaluationCell::setFirstEvaluationCellHeightWithDict(shown.reviews.at(0), W);
            // Whether the way to all reviews is offered changes the cell, so the same flag goes to
            // the height here and to the cell later.
            return EvaluationCell::setEvaluationCellHeightWithDict(shown.reviews.at(1), shown.offersAllReviews(), W);
        }),
        .cell = fnd::bindWeak(this, &Self::reviewsCell),
        .headerHeight = noHeader};
    TableSection store{.height = [](int64_t, double) { return StoreViewCell::setStoreViewCellHeight(); },
                       .cell = [&product, open = fnd::bindWeak(this, &Self::openStore)](ui::TableView& table, ui::IndexPath path)
                           -> std::shared_ptr<ui::TableViewCell> {
                           auto cell = table.dequeue<StoreViewCell>(path);
                           // The store row is filled from the goods record; the cell gives the
                           // store back when tapped and openStore() takes it from there.
                           cell->setStoreViewCellWithDict(product);
                           cell->setGetInShopBlock(open);
                           return cell;
                       },
                       .headerHeight = noHeader};
    // Under the tab bar, the rows of the tab chosen.
    TableSection tab = oneOfSections([this] { return static_cast<size_t>(typeNum_); }, {detailsTab(), postsTab(), hotGoodsTab()});
    // Header and height are set on the combined section, so the tab bar stays in place whichever
    // tab supplies the rows.
    tab.headerHeight = [](double) { return static_cast<double>(ProductPageTaBar::kHeight); };
    tab.header = fnd::bindWeak(this, &Self::tabBarHeader);
    // The order matters: productPageTaBar() reloads the tab section by kSectionTab, so that
    // section has to stay at that position.
    return SectionList::make({pictures, info, reviews, store, tab}, {.estimatesHeights = true, .deselectsOnTap = true, .fullWidthSeparators = false});
}

// The details tab: a 10-point spacer, then the goods' illustrated description, block by block (a
// campaign block is the home feed's picture row, 20 points taller); a goods block opens its goods.
TableSection ProductDetailController::detailsTab() {
    using Self = ProductDetailController;
    // A reference into the model, like the goods in makeSections(), so the closures below see the
    // blocks of a later reply.
    const RecordList<PostBlock>& blocks = load_.shown().details;
    // Shared by the closures for height, cell, selection and registration, which together keep it
    // alive as long as the section.
    auto rows = std::make_shared<const PostBodyRows>(
        PostBodyRows::Look{.own = {{BlockKind::Campaign, campaignPictureRow()}}},
        PostBodyRows::Taps{.buyNow = fnd::bindWeak(this, &Self::buyNow),
                           .openWeb = fnd::bindWeak(this, &Self::openWeb),
                           .goods = fnd::bindWeak(this, [](Self& self, const fnd::Value& product) {
                               VOZedorProduct::productJumpTargetMessage(self.env(), product, self.shared_from_this(), fnd::bindWeak(&self, &Self::push));
                           }),
                           .missing = fnd::bindWeak(this, [](Self& self) { self.showProgressViewWithText("信息错误", kProgressError); })});
    // Row r is block r − 1.
    auto block = [&blocks](int64_t row) { return blocks.at(static_cast<size_t>(row - 1)); };
    // A block's height also depends on the block after it: row 3 reads positions 2 and 3. For the
    // last row the second position lies past the end of the list, so at() has to give an answer
    // there too.
    return {.rows = fnd::bindWeak(this, [](Self& self) { return self.load_.shown().detailRows(); }),
            .height = [rows, block](int64_t row, double W) -> double { return row == 0 ? 10 : rows->height(block(row), block(row + 1), W); },
            .cell = [rows, block](ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
                // Row 0 is the spacer and has no block; asking for one would turn into position
                // −1.
                if (path.row > 0) return rows->cell(table, path, block(path.row));
                auto cell = table.dequeueReusableCell(kProductDetailPlainCell);
                cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
                return cell;
            },
            .select = [rows, block](ui::TableView&, ui::IndexPath path) {
                // A tap on the spacer opens nothing, for the same reason.
                if (path.row > 0) rows->open(block(path.row));
            },
            .registerCells = [rows](ui::TableView& table) { rows->registerCells(table); }};
}

// The related posts tab: two posts a row.
TableSection ProductDetailController::postsTab() {
    using Self = ProductDetailController;
    // Row r shows posts 2r and 2r + 1, so row 2 shows posts 4 and 5. When an odd number of posts
    // leaves a last row with one, the second lookup goes just past the end.
    return {.rows = fnd::bindWeak(this, [](Self& self) { return self.load_.shown().postRows(); }),
            .height = [](int64_t, double W) -> double { return TieZiOtherTopicCell::tieZiOtherTopicCellHeight(W); },
            .cell = fnd::bindWeak(this, [](Self& self, ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
                const auto row = static_cast<size_t>(path.row);
                auto cell = table.dequeue<TieZiOtherTopicCell>(path);
                cell->setupTieZiOtherTopicCellDic1(self.load_.shown().posts.at(2 * row), self.load_.shown().posts.at(2 * row + 1));
                // Set on each dequeue, because a reused cell may come from another row; the page
                // is again bound weakly.
                cell->setActionOtherTopicBtn(fnd::bindWeak(&self, [](Self& page, const Post& topic) { page.openRelatedTopic(topic); }));
                return cell;
            })};
}

// The store's hot goods tab: two goods a row, each tile answered by the section.
TableSection ProductDetailController::hotGoodsTab() {
    using Self = ProductDetailController;
    // One object answers the taps of the whole tab. The cell closure below captures it, so it
    // lives as long as the section however a cell holds its delegate.
    auto goodsTaps = std::make_shared<ShopProductCellTaps>();
    goodsTaps->open = fnd::bindWeak(this, &Self::openGoods);
    return {.rows = fnd::bindWeak(this, [](Self& self) { return self.load_.shown().hotGoodsRows(); }),
            .height = [](int64_t, double W) -> double { return ShopProductCell::setShopProductCellHeight(W); },
            .cell = fnd::bindWeak(this, [goodsTaps](Self& self, ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
                const auto row = static_cast<size_t>(path.row);
                auto cell = table.dequeue<ShopProductCell>(path);
                // Pairs goods as the posts tab pairs posts: row 1 shows positions 2 and 3.
                cell->setShopProductCellWithDict1(self.load_.shown().hotGoods.at(2 * row), self.load_.shown().hotGoods.at(2 * row + 1));
                cell->setDelegate(goodsTaps);
                return cell;
            })};
}

// The reviews: none yet, the first with the total, or the second with the way to all of them.
std::shared_ptr<ui::TableViewCell> ProductDetailController::reviewsCell(ui::TableView& tableView, ui::IndexPath indexPath) {
    const RecordList<Review>& reviews = load_.shown().reviews;
    // Used by both kinds of review cell, so a reviewer's picture leads to openUser() from either
    // row.
    auto user = fnd::bindWeak(this, [](ProductDetailController& self, int64_t uid) { self.openUser(uid); });
    // Checked first, so that the lookups of reviews 0 and 1 below are not reached with an empty
    // list.
    if (reviews.empty()) return tableView.dequeue<NoEvaluationCell>(indexPath);
    if (indexPath.row == 0) {
        auto cell = tableView.dequeue<FirstEvaluationCell>(indexPath);
        cell->setFirstEvaluationCellWithDict(reviews.at(0), load_.shown().reviewTotal);
        cell->setUserHeaderClick(user);
        return cell;
    }
    auto cell = tableView.dequeue<EvaluationCell>(indexPath);
    // The product's id goes into the cell because its button hands an id back, which openReviews()
    // then uses.
    cell->setEvaluationCellWithDict(reviews.at(1), load_.shown().offersAllReviews(), productId_);
    cell->setAllEvalutionBtnClickBlock(
        fnd::bindWeak(this, [](ProductDetailController& self, int64_t id) { self.openReviews(id); }));
    cell->setUserHeaderClick(user);
    return cell;
}

std::shared_ptr<ui::View> ProductDetailController::carouselHeader() {
    // Built on the first call and reused afterwards, so a table reload does not replace the
    // running carousel. What is set below, wrap-around included, is therefore decided once and not
    // revisited when a later reply arrives.
    if (carouselHeader_) return carouselHeader_;
    const double W = myTableView_->bounds().width();
    carouselHeader_ = makeKitView({.frame = {0, 0, W, W}, .background = ui::Color::black()});
    loopSlideView_ = LoopSlideView::initWithFrame({0, 0, W, W});
    loopSlideView_->setAccessibilityIdentifier("goods.carousel");
    loopSlideView_->setBackgroundColor(ui::Color::black());
    // The page owns the carousel and is also its data source, so the link back is weak.
    loopSlideView_->setDatasource(fnd::weakSelfAs<LoopSlideViewDataource>(this));
    loopSlideView_->setAutoPlayTimeInterval(9);
    // One picture known when the header is built: no wrap-around.
    loopSlideView_->setContinuous(load_.shown().pictures.size() != 1);
    carouselHeader_->addSubview(loopSlideView_);
    return carouselHeader_;
}

std::shared_ptr<ui::View> ProductDetailController::tabBarHeader() {
    // One bar is kept across reloads, which lets it hold its state; its delegate link is weak as
    // the page owns it.
    if (!taBar_) {
        taBar_ = ProductPageTaBar::productPageTaBar(myTableView_->bounds().width());
        taBar_->setAccessibilityIdentifier("goods.tabs");
        taBar_->setDelegate(fnd::weakSelfAs<ProductPageTaBarDelegate>(this));
    }
    // The bar follows the tab shown a moment after each reload of the section.
    after(std::chrono::milliseconds(300), &ProductDetailController::reselectTabBar);
    return taBar_;
}

void ProductDetailController::reselectTabBar() {
    // Uses leftNum_ as it stands when the delay is over, so after two quick changes the bar ends
    // on the later tab.
    if (taBar_) taBar_->setLeftNum(leftNum_);
}

void ProductDetailController::productPageTaBar(ProductPageTaBar&, int64_t typeNum) {
    // Limits the choice to the three tabs: 0 and 1 stay as they are, anything else, such as 5 or
    // −1, becomes 2. oneOfSections() uses the number as an index.
    const int64_t n = typeNum == 0 || typeNum == 1 ? typeNum : 2;
    // Both numbers move together, one for the bar's highlight and one for the rows; they must be
    // set before the reload reads them.
    leftNum_ = n;
    typeNum_ = n;
    // Reloads just the tab section. Its header is asked for again, and that schedules
    // reselectTabBar().
    myTableView_->reloadSections({kSectionTab}, ui::TableViewRowAnimation::Fade);
}

// Answers the carousel's items from the current model: a single local placeholder if the model
// asks for it, else one item per picture address.
std::vector<LoopSlideItem> ProductDetailController::numberOfLoopSlideView(LoopSlideView&) {
    std::vector<LoopSlideItem> out;
    if (load_.shown().carouselPlaceholder()) {
        out.emplace_back(ui::Image::named("默认图500.png"));
        return out;
    }
    for (const std::string& picture : load_.shown().carouselPictures()) out.emplace_back(VOZedor::checkURLStrWhit(picture));
    return out;
}

// Covers the case of no items at all, while the next method covers an item whose picture is still
// to come.
std::optional<ui::ImagePtr> ProductDetailController::placeHolderImageOfZeroBannerView() {
    return ui::Image::named("默认图500.png");
}

std::optional<ui::ImagePtr> ProductDetailController::placeHolderImageOfBannerView(LoopSlideView&, size_t) {
    return ui::Image::named("默认图500.png");
}

void ProductDetailController::openGoods(const Goods& goods) {
    // The goods record goes to the router as it came.
    VOZedorProduct::productJumpTargetMessage(env(), goods.value(), shared_from_this(), fnd::bindWeak(this, &ProductDetailController::push));
}

// --- where rows lead

void ProductDetailController::buyNow(const fnd::Value& product) {
    // The same sign-in gate as for the cart; without a signed-in user no sheet is made.
    if (!QAVLoginUtil::getLoginState()) return;
    auto sheet = ZarvBuySelectView::initZarvBuySelectViewDelegate(shared_from_this());
    // The sheet gets its goods before it is shown, so it does not appear empty.
    sheet->setupBuyMessage(Goods(product));
    sheet->showSelfInView(view(), kFromTopicContent);
}

void ProductDetailController::openWeb(const std::string& url) { PostRoutes::openWeb(*this, url); }

// Looks for the store's page among those already open and goes back to it, so that moving between
// a store and its goods does not pile up pages. Coming from store 7 and tapping store 7 pops back;
// tapping store 8 pushes a new page.
void ProductDetailController::openStore(const Store& store) {
    const int64_t storeId = store.id();
    auto nav = navigationController();
    // Without a navigation controller there is nothing to search and the tap ends here.
    if (!nav) return;
    for (const auto& page : nav->viewControllers()) {
        auto shop = std::dynamic_pointer_cast<ShopHomeController>(page);
        if (shop && shop->storeId() == storeId) {
            nav->popToViewController(shop, true);
            return;
        }
    }
    auto shop = std::make_shared<ShopHomeController>();
    // The id is set before the push, so the page knows its store by the time it loads.
    shop->setStoreId(storeId);
    push(shop);
}

void ProductDetailController::openReviews(int64_t productId) {
    auto page = std::make_shared<ProductPingjiaController>();
    page->setProductId(productId);
    push(page);
}

void ProductDetailController::openUser(int64_t uid) {
    // A tap on the signed-in user's own picture leads nowhere.
    if (uid == QAVLoginUtil::selfUid()) return;
    push(env().profileRoutes().userPage(uid));
}

void ProductDetailController::openRelatedTopic(const Post& topic) {
    // The route picks the page by the post's kind; the constant records that it was opened from a
    // related topic.
    push(PostKindRoute::page(env(), topic, kFromRelatedTopic));
}

// --- bar buttons

void ProductDetailController::backBtnClick() {
    pop();
}

void ProductDetailController::shopCarBtnClick() {
    // The cart opens only for a signed-in user.
    if (!QAVLoginUtil::getLoginState()) return;
    push(std::make_shared<ShoppingCartViewController>());
}

// The two buying buttons differ only in the number given to the router: 1 for the cart, 2 for
// buying at once.
void ProductDetailController::addShopCar() { routeGoods(1); }
void ProductDetailController::rightBuyBtn() { routeGoods(2); }

void ProductDetailController::routeGoods(int32_t businessGoodsType) {
    // The gate first: a visitor is asked to sign in even for goods that cannot be bought.
    if (!QAVLoginUtil::getLoginState() || !load_.shown().canBuy) return;
    // The router answers through the callback with the page to open. That page is first told which
    // goods it came from, then pushed, so the order inside the callback matters.
    VOZedorProduct::productJumpTypeMessage(
        env(),
        // The goods record goes to the router as it came.
        load_.shown().goods.value(), shared_from_this(), businessGoodsType,
        fnd::bindWeak(this, [](ProductDetailController& self, const std::shared_ptr<ui::ViewController>& page) {
            self.env().itemRoutes().goodsPageFromPost(page, self.productId_);
            self.push(page);
        }));
}

void ProductDetailController::zhongZarvBtn() {
    // The item is checked before the sign-in state, so goods without an item end here without
    // reaching the sign-in gate.
    if (load_.shown().itemId < 1 || !QAVLoginUtil::getLoginState()) return;
    // One request at a time: a tap while one runs is ignored.
    attention_.toggle();
}

void ProductDetailController::moreBtnClick() {
    // The sheet is made on first use and kept. It refers back to the page weakly, since the page
    // owns it.
    if (!optionsSheet_)
        optionsSheet_ = std::make_shared<ReportOrShareSheet>(fnd::weakSelfAs<QAVBaseViewController>(this), fnd::bindWeak(this, &ProductDetailController::actionShare));
    optionsSheet_->show();
}

// The bar's button and the sheet's share entry both end in actionShare(), so they offer the same
// choices.
void ProductDetailController::shareBtn() { actionShare(); }

// The chosen service comes back as a number in shareTo(), provided the page still exists by then.
void ProductDetailController::actionShare() { QAVSheetView::showShareSheet(env(), fnd::bindWeak(this, &ProductDetailController::shareTo)); }

void ProductDetailController::shareTo(int64_t snsType) {
    // The picture is read at this moment, so it is whatever the holder has by now, which may still
    // be the placeholder. The last argument marks the goods: product 42 is sent as "product_42".
    env().sns()->shareWebPage(snsType, load_.shown().shareTitle, "", load_.shown().shareURL, shareImageView_->image(),
                                               "product_" + std::to_string(productId_));
}

}  // namespace zarv
