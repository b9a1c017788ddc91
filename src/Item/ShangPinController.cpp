/*
 * Runs the page of one product: a table with the head picture, the description, the verified users
 * and the recommended goods, above a bar for collecting, sharing and buying. viewDidLoad() builds
 * the sections and starts the request; its reply becomes the model in load_, and showGoods() then
 * refreshes the table and the bar. Sections, bar and share sheet all read load_.shown(), so that
 * model is the one place where page state such as `collected` changes. Taps in cells come back
 * through weakly bound callbacks, which lead to other pages, the video player or the goods router.
 */
#include "Item/ShangPinController.h"

#include <cmath>

#include "Core/Goods.h"
#include "Core/GoodsPageReply.h"
#include "Core/Post.h"
#include "Core/QAVLoginUtil.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/SafeAccess.h"
#include "Category/VOZedor.h"
#include "Category/VOZedorLabel.h"
#include "Core/AppEnvironment.h"
#include "Core/ItemRoutes.h"
#include "Core/MallRoutes.h"
#include "Core/PostPageRoutes.h"
#include "Item/HeadViewCell.h"
#include "Item/ImageCell.h"
#include "Item/RenZhengCell.h"
#include "Item/RenzhengController.h"
#include "Item/TextCell.h"
#include "Item/TuiJianCell.h"
#include "Item/TuijianHeadCell.h"
#include "Widgets/OverlayBackButton.h"
#include "Widgets/Palette.h"
#include "Widgets/PhotoOneShowViewController.h"
#include "Widgets/PostBodyRows.h"
#include "Widgets/RegisterCells.h"
#include "Widgets/SectionList.h"
#include "Core/VOZedorProduct.h"
#include "Core/PostBlock.h"
#include "Core/QAVImageModel.h"
#include "Widgets/TagImageView.h"
#include "Core/QAVSNSUtil.h"
#include "Core/QAVSheetView.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/TableOptions.h"
#include "foundation/BindWeak.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/MoviePlayerViewController.h"
#include "ui/Window.h"

namespace zarv {

namespace {

// The description's own rows: its paragraphs and pictures.
PostBodyRows::Row paragraphRow() {
    return {.registerCells = [](ui::TableView& table) { table.registerCell<TextCell>(); },
            .height = [](const PostBlock& block, const PostBlock&, double W) {
                // The cast drops the fraction, so a text height of 43.7 makes a row of 43.
                return static_cast<int32_t>(TextCell::setTextLabelHeightWithDict(block, W));
            },
            .cell = [](ui::TableView& table, ui::IndexPath path, const PostBlock& block,
                       const PostBodyRows::Taps&) -> std::shared_ptr<ui::TableViewCell> {
                return dequeueFilled<TextCell>(table, path, &TextCell::setUpTextLabelWithDict, block);
            }};
}

PostBodyRows::Row pictureRow() {
    return {.registerCells = [](ui::TableView& table) { table.registerCell<ImageCell>(); },
            .height = [](const PostBlock& block, const PostBlock& next, double W) {
                // A picture row's height also depends on the block after it, so a change in the
                // order of blocks can change it.
                return ImageCell::setImageCellHeightDict(block.picture(), next, W);
            },
            .cell = [](ui::TableView& table, ui::IndexPath path, const PostBlock& block,
                       const PostBodyRows::Taps&) -> std::shared_ptr<ui::TableViewCell> {
                return dequeueFilled<ImageCell>(table, path, &ImageCell::setUpImagecellWithDict, block);
            }};
}

// The users row's tap, answered by its section.
struct VerifiedUsersTap : RenZhengCellDelegate {
    // Called unchecked on a tap, so makeSections() fills it in before the object reaches any cell.
    // The same holds for the tile tap below.
    std::function<void()> open;
    void renZhengCell(RenZhengCell&, ui::View&) override { open(); }
};

// The recommendation tiles' taps, answered by their section.
struct RecommendedTileTap : TuiJianCellDelegate {
    std::function<void(const Goods&)> open;
    void tuiJianCell(TuiJianCell&, ui::ImageView&, const Goods& goods) override { open(goods); }
};

}  // namespace

ShangPinController::ShangPinController() = default;
ShangPinController::~ShangPinController() = default;

void ShangPinController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    const double W = view()->frame().width(), H = view()->frame().height();
    view()->setBackgroundColor(Palette::pageBackground);

    // The refresh owner's clear background shows the page's own through the table.
    sections_ = makeSections();
    // The table ends where the action bar begins, so its last rows are not covered by the bar.
    tableView_ = pageTable(*this, {.id = "page.table", .frame = ui::Rect{0, 0, W, H - FenxiangCell::kHeight}, .sections = sections_});
    registerCells<HeadViewCell, RenZhengCell, TuiJianCell, TuijianHeadCell>(*tableView_);

    // The show callback is attached before start(), and the call made by start() supplies both the
    // success and the failure block, so either outcome of the request comes back through load_.
    load_.attach(*this, {.show = fnd::bindWeak(this, &ShangPinController::showGoods)});
    auto call = load_.start();
    env().network()->zarvProductid(
        tidNum_, call.replies([](const fnd::Value& data) { return GoodsEditorialModel::fromReply(GoodsPageReply(data)); }),
        call.failure());

    // The navigation head is made fully transparent rather than removed; the overlay back button
    // added below serves this page.
    headNavigationView()->setAlpha(0);

    fenxiangCell_ = FenxiangCell::fenXiangCell(env(), W);
    fenxiangCell_->setAccessibilityIdentifier("goods.actionBar");
    // The bar gets a weak reference to the page, since the page already owns the bar.
    fenxiangCell_->setDelegate(fnd::weakSelfAs<FenxiangCelldelegate>(this));
    fenxiangCell_->setFrame({0, H - FenxiangCell::kHeight, W, FenxiangCell::kHeight});
    view()->addSubview(fenxiangCell_);

    OverlayBackButton::add(*this);
}

void ShangPinController::viewDidAppear(bool animated) {
    QAVBaseViewController::viewDidAppear(animated);
    tagMoveViewDidAppear();
}

void ShangPinController::viewWillDisappear(bool animated) {
    QAVBaseViewController::viewWillDisappear(animated);
    tagMoveViewWillDisappear();
}

// Not a plain query: unless normalPOP_ is set, asking adds the head picture to the page, hence the
// const_cast. Asking again is harmless to the view tree, as adding a view that is already there
// only brings it to the front.
bool ShangPinController::normalPOP() const {
    if (normalPOP_) return true;
    // The transition asks while the page is leaving: the head picture goes over the page first.
    auto* self = const_cast<ShangPinController*>(this);
    self->view()->addSubview(self->firstImageView());
    return false;
}

std::shared_ptr<TagImageView> ShangPinController::firstImageView() {
    // Made on first use and kept. If the goods have not arrived by then, the view stays without a
    // picture until the head row is next built, which sets it.
    if (!firstImageView_) {
        const double W = view()->bounds().width();
        firstImageView_ = TagImageView::create({0, 0, W, W * HeadViewCell::kPictureRatio});
        if (load_.shown().goods.exists()) firstImageView_->setQAVImageModel(QAVImageModel::modelWithDic(load_.shown().goods.pic().value()));
    }
    return firstImageView_;
}

// The argument is not needed, because the title and the sections read the same data from
// load_.shown().
void ShangPinController::showGoods(const GoodsEditorialModel&) {
    updateShouCangTitle();
    tableView_->reloadData();
}

void ShangPinController::updateShouCangTitle() { fenxiangCell_->shouCangBtn()->setTitle(load_.shown().collected ? "已收藏" : "收藏"); }

// --- table

std::shared_ptr<SectionList> ShangPinController::makeSections() {
    using Self = ShangPinController;
    // The section callbacks below keep these references and read them whenever the table asks.
    // They therefore rely on load_ keeping one model object in place and on a new reply being
    // stored into it; a model swapped for another object would leave them dangling.
    const Goods& goods = load_.shown().goods;
    const RecordList<Goods>& recommended = load_.shown().recommended;
    // The sections own what answers their cells' taps (the cells hold it weakly).
    auto usersTap = std::make_shared<VerifiedUsersTap>();
    // The page holds the sections and the sections hold this object, so it is bound to the page
    // weakly to avoid a cycle.
    usersTap->open = fnd::bindWeak(this, &Self::openVerifiedUsers);
    auto tileTap = std::make_shared<RecommendedTileTap>();
    tileTap->open = fnd::bindWeak(this, &Self::openRecommended);
    TableSection head{.height = [&goods](int64_t, double W) { return HeadViewCell::headViewHeight(goods, W); },
                      .cell = fnd::bindWeak(this, [](Self& self, ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
                          // The row is remembered because shareTo() takes the picture to share
                          // from it.
                          self.headRow_ = table.dequeue<HeadViewCell>(path);
                          const Goods& shown = self.load_.shown().goods;
                          self.headRow_->setupHeadViewCell(shown);
                          // Brings a transition picture made before the goods arrived up to date.
                          if (self.firstImageView_ && shown.exists())
                              self.firstImageView_->setQAVImageModel(QAVImageModel::modelWithDic(shown.pic().value()));
                          return self.headRow_;
                      })};
    // The description: paragraphs and pictures in its own rows; videos, goods to buy now or of type 0
    // and linked posts as a post body shows them; anything else the unknown-feature text.
    auto body = std::make_shared<const PostBodyRows>(
        PostBodyRows::Look{.hidden = {BlockKind::WebLink, BlockKind::Campaign, BlockKind::VideoPost},
                           .goodsTypes = {0, 1},
                           .own = {{BlockKind::Text, paragraphRow()}, {BlockKind::Picture, pictureRow()}}},
        bodyTaps());
    TableSection description = PostBodyRows::section(body, load_.shown().body);
    // The row count comes from the model, while the height falls to 0 when the goods have no
    // verified users, so such a row takes no space.
    TableSection users{.rows = fnd::bindWeak(this, [](Self& self) { return self.load_.shown().usersRows(); }),
                       .height = [&goods](int64_t, double W) { return goods.hasVerifiedUsers() ? RenZhengCell::renZhengCellHeight(W) : 0; },
                       .cell = [&goods, tap = std::move(usersTap)](ui::TableView& table, ui::IndexPath path)
                           -> std::shared_ptr<ui::TableViewCell> {
                           auto cell = table.dequeue<RenZhengCell>(path);
                           cell->setUpRenZhengCell(goods);
                           cell->setDelegate(tap);
                           return cell;
                       }};
    TableSection recommend{
        .rows = fnd::bindWeak(this, [](Self& self) { return self.load_.shown().recommendedRows(); }),
        .height = [](int64_t row, double W) { return row == 0 ? TuijianHeadCell::kHeight : TuiJianCell::tuiJianCellHeight(W); },
        .cell = [&recommended, tap = std::move(tileTap)](ui::TableView& table, ui::IndexPath path)
            -> std::shared_ptr<ui::TableViewCell> {
            // Row 0 is the heading and has no data to fill in.
            if (path.row == 0) return table.dequeue<TuijianHeadCell>(path);
            auto cell = table.dequeue<TuiJianCell>(path);
            // Each row after the heading shows two goods: row 1 takes items 0 and 1, row 3 takes
            // items 4 and 5.
            const size_t first = static_cast<size_t>(2 * path.row - 2);
            cell->setUpTuijianWithDict(recommended.at(first), recommended.at(first + 1));
            cell->setDelegate(tap);
            return cell;
        }};
    return SectionList::make({head, description, users, recommend});
}

// Where the description's rows lead: a picture full screen, a video in the full-screen player,
// goods through the goods router, a linked post to its page; a block the page cannot show, to the
// upgrade.
PostBodyRows::Taps ShangPinController::bodyTaps() {
    using Self = ShangPinController;
    // Each callback is bound weakly to the page, apart from `upgrade`, which uses nothing of it.
    // Calls written as QAVBaseViewController::push go straight to the base class's push, past any
    // override.
    return {.buyNow = fnd::bindWeak(this, &Self::buyNow),
            .picture = fnd::bindWeak(this, [](Self& self, const Picture& pic) {
                self.QAVBaseViewController::push(PhotoOneShowViewController::onlyShowing(pic.img()));
            }),
            .video = fnd::bindWeak(this, &Self::playVideo),
            .goods = fnd::bindWeak(this, [](Self& self, const fnd::Value& product) {
                VOZedorProduct::productJumpTargetMessage(self.env(), product, self.shared_from_this(),
                                                         fnd::bindWeak(&self, &QAVBaseViewController::push));
            }),
            .linkedPost = fnd::bindWeak(this, [](Self& self, const Post& topic) {
                // Without a page for this post id nothing is pushed.
                if (auto page = self.env().postRoutes().postPage(topic.id(), kFromShangPin, false)) self.QAVBaseViewController::push(page);
            }),
            .upgrade = [] { VOZedor::goToAppStore(); },
            .missing = fnd::bindWeak(this, [](Self& self) { self.showProgressViewWithText("信息错误", kProgressError); })};
}

void ShangPinController::playVideo(const Video& video) {
    // One player is made on first use and reused for later videos; only its address changes, and
    // it is set before prepareToPlay().
    if (!moviePlayer_) {
        moviePlayer_ = std::make_shared<ui::MoviePlayerViewController>();
        moviePlayer_->setControlStyle(ui::MoviePlayerViewController::ControlStyle::Fullscreen);
        moviePlayer_->setScalingMode(ui::MoviePlayerViewController::ScalingMode::AspectFit);
    }
    moviePlayer_->setContentURL(video.url());
    moviePlayer_->prepareToPlay();
    presentViewController(moviePlayer_, true);
}

void ShangPinController::buyNow(const fnd::Value& goods) {
    // Ends here when the user is not logged in, so the buy sheet opens only for a logged-in user.
    if (!QAVLoginUtil::getLoginState()) return;
    env().mallRoutes().buySheet(shared_from_this(), Goods(goods), kFromShangPin);
}

// --- the bar, the users row, the tiles

void ShangPinController::shouCangBtnDidClick(FenxiangCell&, ui::Button& button) {
    // One request at a time: a tap during a running one is dropped, and the button is disabled
    // until the answer. Both answers have to clear collecting_ and enable the button again, or
    // collecting would stay blocked on this page.
    if (collecting_) return;
    collecting_ = true;
    button.setEnabled(false);
    // The wish is fixed now and carried to the answer. If the goods are not collected, `add` is
    // true, 1 is sent, and success stores true; if they are, 2 is sent and success stores false.
    const bool add = !load_.shown().collected;
    env().network()->zarvShangpinShoucangWithProductid(
        tidNum_, add ? 1 : 2,
        fnd::bindWeak(this, [add](ShangPinController& self, int64_t, const std::string&, const fnd::Value&) {
            self.collectAnswered(add);
        }),
        fnd::bindWeak(this, [](ShangPinController& self, int64_t, const std::string&, const fnd::Value&) {
            // After a failure `collected` and the title stay as they were, so the next tap asks
            // for the same change again.
            self.collecting_ = false;
            self.fenxiangCell_->shouCangBtn()->setEnabled(true);
        }));
}

void ShangPinController::collectAnswered(bool added) {
    collecting_ = false;
    fenxiangCell_->shouCangBtn()->setEnabled(true);
    // The model changes only once the server has agreed, and before updateShouCangTitle(), which
    // reads it.
    load_.shown().collected = added;
    showProgressViewWithText(added ? "收藏成功" : "取消收藏成功", kProgressSuccess);
    updateShouCangTitle();
}

void ShangPinController::fenXiangCell(FenxiangCell&, ui::View&) {
    // The sheet hands the chosen target to shareTo(); if the page is gone by then, nothing is
    // shared.
    QAVSheetView::showShareSheet(env(), fnd::bindWeak(this, &ShangPinController::shareTo));
}

void ShangPinController::shareTo(int64_t snsType) {
    // Until the head row has been built there is no picture, and the share goes out with a null
    // image.
    const ui::ImagePtr image = headRow_ ? headRow_->headImage()->image() : nullptr;
    // The last argument joins the prefix and the product id: id 42 gives "product_42".
    env().sns()->shareWebPage(snsType, load_.shown().shareTitle, "", load_.shown().shareURL, image,
                                               "product_" + std::to_string(tidNum_));
}

void ShangPinController::buyBtnDidClick(FenxiangCell&, ui::Button&) {
    // The goods router takes the record whole.
    VOZedorProduct::productJumpTypeMessage(
        env(), load_.shown().goods.value(), shared_from_this(),
        fnd::bindWeak(this, [](ShangPinController& self, const std::shared_ptr<ui::ViewController>& page) {
            // topicID_ is handed over together with the new page before the push, so that it is in
            // place when the page appears.
            self.env().itemRoutes().goodsPageFromPost(page, self.topicID_);
            self.QAVBaseViewController::push(page);
        }));
}

void ShangPinController::openVerifiedUsers() {
    auto page = std::make_shared<RenzhengController>();
    // Set before the push, because the posts page puts this id into its requests once its view
    // loads.
    page->setIdNum(load_.shown().goods.articleId());
    QAVBaseViewController::push(page);
}

void ShangPinController::openRecommended(const Goods& goods) {
    // Takes the same route as goods tapped in the description, while the buy button goes through
    // productJumpTypeMessage().
    VOZedorProduct::productJumpTargetMessage(env(), goods.value(), shared_from_this(), fnd::bindWeak(this, &QAVBaseViewController::push));
}

}  // namespace zarv
