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

// The record shown for a block this version cannot show.
fnd::Value unknownBlockText() {
    return fnd::Value::dict({{"c", ShangPinController::kUnknownBlockText}, {"title", 1}});
}

// How a body block is shown: in the page's own text and picture rows, in the rows a post body
// shows (video, buy now, a commodity of type 0, a linked post), or as the unknown-block text.
enum class BodyKind { Text, Picture, PostBody, Unknown };

BodyKind bodyKind(const PostBlock& block) {
    switch (block.kind()) {
    case BlockKind::Text: return BodyKind::Text;
    case BlockKind::Picture: return BodyKind::Picture;
    case BlockKind::Video:
    case BlockKind::LinkedPost: return BodyKind::PostBody;
    case BlockKind::Goods: {
        const int32_t type = block.productType();
        return type == 0 || type == 1 ? BodyKind::PostBody : BodyKind::Unknown;
    }
    default: return BodyKind::Unknown;
    }
}

// The users row's tap, answered by its section.
struct VerifiedUsersTap : RenZhengCellDelegate {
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
    tableView_ = pageTable(*this, {.id = "page.table", .frame = ui::Rect{0, 0, W, H - FenxiangCell::kHeight}, .sections = sections_});
    registerCells<HeadViewCell, RenZhengCell, TuiJianCell, TuijianHeadCell, TextCell, ImageCell>(*tableView_);
    PostBodyRows::registerCells(*tableView_);

    env().network()->zarvProductid(
        tidNum_,
        fnd::bindWeak(this, [](ShangPinController& self, int64_t code, const std::string& message, const fnd::Value& data) {
            if (!GoodsPageReply(data).goods().exists()) return self.showLoadFailure(code, message);
            self.infoArrived(data);
        }),
        fnd::bindWeak(this, [](ShangPinController& self, int64_t code, const std::string& message, const fnd::Value&) {
            self.showLoadFailure(code, message, self.pinfo_.exists());
        }));

    headNavigationView()->setAlpha(0);

    fenxiangCell_ = FenxiangCell::fenXiangCell(W);
    fenxiangCell_->setAccessibilityIdentifier("goods.actionBar");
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

bool ShangPinController::normalPOP() const {
    if (normalPOP_) return true;
    // The transition asks while the page is leaving: the head picture goes over the page first.
    auto* self = const_cast<ShangPinController*>(this);
    self->view()->addSubview(self->firstImageView());
    return false;
}

std::shared_ptr<TagImageView> ShangPinController::firstImageView() {
    if (!firstImageView_) {
        const double W = view()->bounds().width();
        firstImageView_ = TagImageView::create({0, 0, W, W * HeadViewCell::kPictureRatio});
        if (pinfo_.exists()) firstImageView_->setQAVImageModel(QAVImageModel::modelWithDic(pinfo_.pic().value()));
    }
    return firstImageView_;
}

void ShangPinController::infoArrived(const fnd::Value& data) {
    const GoodsPageReply page(data);
    pinfo_ = page.goods();
    const Goods& goods = pinfo_;
    push_ = page.pushed();
    ti_ = goods.blocks();
    iscoll_ = goods.isCollected();
    share_ = page.share();
    shareTitle_ = goods.title();
    updateShouCangTitle();
    tableView_->reloadData();
}

void ShangPinController::updateShouCangTitle() { fenxiangCell_->shouCangBtn()->setTitle(iscoll_ ? "已收藏" : "收藏"); }

// --- table

int32_t ShangPinController::bodyRowHeight(const PostBlock& block, const PostBlock& nextBlock, double W) {
    switch (bodyKind(block)) {
    case BodyKind::Text: return static_cast<int32_t>(TextCell::setTextLabelHeightWithDict(block, W));
    case BodyKind::Picture: return ImageCell::setImageCellHeightDict(block.picture(), nextBlock, W);
    case BodyKind::PostBody: return PostBodyRows::height(block, nextBlock, W);
    case BodyKind::Unknown: return static_cast<int32_t>(TextCell::setTextLabelHeightWithDict(PostBlock(unknownBlockText()), W));
    }
    return 0;
}

std::shared_ptr<SectionList> ShangPinController::makeSections() {
    using Self = ShangPinController;
    const Goods& goods = pinfo_;
    const RecordList<PostBlock>& body = ti_;
    const RecordList<Goods>& recommended = push_;
    // The sections own what answers their cells' taps (the cells hold it weakly).
    auto usersTap = std::make_shared<VerifiedUsersTap>();
    usersTap->open = fnd::bindWeak(this, &Self::openVerifiedUsers);
    auto tileTap = std::make_shared<RecommendedTileTap>();
    tileTap->open = fnd::bindWeak(this, &Self::openRecommended);
    TableSection head{.height = [&goods](int64_t, double W) { return HeadViewCell::headViewHeight(goods, W); },
                      .cell = fnd::bindWeak(this, [](Self& self, ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
                          self.headRow_ = table.dequeue<HeadViewCell>(path);
                          self.headRow_->setupHeadViewCell(self.pinfo_);
                          if (self.firstImageView_ && self.pinfo_.exists())
                              self.firstImageView_->setQAVImageModel(QAVImageModel::modelWithDic(self.pinfo_.pic().value()));
                          return self.headRow_;
                      })};
    TableSection description{
        .rows = [&body] { return static_cast<int64_t>(body.size()); },
        .height = [&body](int64_t row, double W) {
            const size_t i = static_cast<size_t>(row);
            return static_cast<double>(bodyRowHeight(body.at(i), body.at(i + 1), W));
        },
        .cell = fnd::bindWeak(this, &Self::bodyCell),
        .select = fnd::bindWeak(this, [](Self& self, ui::TableView&, ui::IndexPath path) {
            self.bodyRowTapped(self.ti_.at(static_cast<size_t>(path.row)));
        })};
    TableSection users{.rows = [&goods] { return goods.hasVerifiedUsers() ? int64_t{1} : 0; },
                       .height = [&goods](int64_t, double W) { return goods.hasVerifiedUsers() ? RenZhengCell::renZhengCellHeight(W) : 0; },
                       .cell = [&goods, tap = std::move(usersTap)](ui::TableView& table, ui::IndexPath path)
                           -> std::shared_ptr<ui::TableViewCell> {
                           auto cell = table.dequeue<RenZhengCell>(path);
                           cell->setUpRenZhengCell(goods);
                           cell->setDelegate(tap);
                           return cell;
                       }};
    TableSection recommend{
        .rows = [&recommended] {
            const int64_t n = static_cast<int64_t>(recommended.size());
            return n == 0 ? 0 : n / 2 + n % 2 + 1;
        },
        .height = [](int64_t row, double W) { return row == 0 ? TuijianHeadCell::kHeight : TuiJianCell::tuiJianCellHeight(W); },
        .cell = [&recommended, tap = std::move(tileTap)](ui::TableView& table, ui::IndexPath path)
            -> std::shared_ptr<ui::TableViewCell> {
            if (path.row == 0) return table.dequeue<TuijianHeadCell>(path);
            auto cell = table.dequeue<TuiJianCell>(path);
            const size_t first = static_cast<size_t>(2 * path.row - 2);
            cell->setUpTuijianWithDict(recommended.at(first), recommended.at(first + 1));
            cell->setDelegate(tap);
            return cell;
        }};
    return SectionList::make({head, description, users, recommend});
}

// A row of the goods' description: text, picture, video, goods or a linked post.
std::shared_ptr<ui::TableViewCell> ShangPinController::bodyCell(ui::TableView& table, ui::IndexPath path) {
    const PostBlock block = ti_.at(static_cast<size_t>(path.row));
    switch (bodyKind(block)) {
    case BodyKind::Text: return dequeueFilled<TextCell>(table, path, &TextCell::setUpTextLabelWithDict, block);
    case BodyKind::Picture: return dequeueFilled<ImageCell>(table, path, &ImageCell::setUpImagecellWithDict, block);
    case BodyKind::PostBody:
        return PostBodyRows::cell(table, path, block,
                                  {.buyNow = fnd::bindWeak(this, &ShangPinController::buyNow), .openWeb = {}});
    case BodyKind::Unknown:
        return dequeueFilled<TextCell>(table, path, &TextCell::setUpTextLabelWithDict, PostBlock(unknownBlockText()));
    }
    return nullptr;
}

void ShangPinController::bodyRowTapped(const PostBlock& block) {
    // A block without the record its kind needs tells so and opens nothing.
    auto present = [&](const fnd::Value& object) {
        if (object.isNilOrNull()) showProgressViewWithText("信息错误", kProgressError);
        return !object.isNilOrNull();
    };
    switch (block.kind()) {
    case BlockKind::Text: return;
    case BlockKind::Picture: {
        const Picture pic = block.picture();
        if (!present(pic.value())) return;
        QAVBaseViewController::push(PhotoOneShowViewController::onlyShowing(pic.img()));
        return;
    }
    case BlockKind::Video: {
        if (!present(block.video().value())) return;
        if (!moviePlayer_) {
            moviePlayer_ = std::make_shared<ui::MoviePlayerViewController>();
            moviePlayer_->setControlStyle(ui::MoviePlayerViewController::ControlStyle::Fullscreen);
            moviePlayer_->setScalingMode(ui::MoviePlayerViewController::ScalingMode::AspectFit);
        }
        moviePlayer_->setContentURL(block.videoURL());
        moviePlayer_->prepareToPlay();
        presentViewController(moviePlayer_, true);
        return;
    }
    case BlockKind::Goods: {
        const fnd::Value product = block.product();
        if (!present(product)) return;
        VOZedorProduct::productJumpTargetMessage(product, shared_from_this(),
                                                 fnd::bindWeak(this, &QAVBaseViewController::push));
        return;
    }
    case BlockKind::LinkedPost: {
        const Post topic = block.linkedPost();
        if (!present(topic.value())) return;
        if (auto page = env().postRoutes().postPage(topic.id(), kFromShangPin, false)) QAVBaseViewController::push(page);
        return;
    }
    default: VOZedor::goToAppStore(); return;
    }
}

void ShangPinController::buyNow(const fnd::Value& goods) {
    if (!QAVLoginUtil::getLoginState()) return;
    env().mallRoutes().buySheet(shared_from_this(), Goods(goods), kFromShangPin);
}

// --- the bar, the users row, the tiles

void ShangPinController::shouCangBtnDidClick(FenxiangCell&, ui::Button& button) {
    if (collecting_) return;
    collecting_ = true;
    button.setEnabled(false);
    const bool add = !iscoll_;
    env().network()->zarvShangpinShoucangWithProductid(
        tidNum_, add ? 1 : 2,
        fnd::bindWeak(this, [add](ShangPinController& self, int64_t, const std::string&, const fnd::Value&) {
            self.collectAnswered(add);
        }),
        fnd::bindWeak(this, [](ShangPinController& self, int64_t, const std::string&, const fnd::Value&) {
            self.collecting_ = false;
            self.fenxiangCell_->shouCangBtn()->setEnabled(true);
        }));
}

void ShangPinController::collectAnswered(bool added) {
    collecting_ = false;
    fenxiangCell_->shouCangBtn()->setEnabled(true);
    iscoll_ = added;
    showProgressViewWithText(added ? "收藏成功" : "取消收藏成功", kProgressSuccess);
    updateShouCangTitle();
}

void ShangPinController::fenXiangCell(FenxiangCell&, ui::View&) {
    QAVSheetView::showShareSheet(fnd::bindWeak(this, &ShangPinController::shareTo));
}

void ShangPinController::shareTo(int64_t snsType) {
    const ui::ImagePtr image = headRow_ ? headRow_->headImage()->image() : nullptr;
    env().sns()->shareWebPage(snsType, shareTitle_, "", share_, image,
                                               "product_" + std::to_string(tidNum_));
}

void ShangPinController::buyBtnDidClick(FenxiangCell&, ui::Button&) {
    // The goods router takes the record whole.
    VOZedorProduct::productJumpTypeMessage(
        pinfo_.value(), shared_from_this(),
        fnd::bindWeak(this, [](ShangPinController& self, const std::shared_ptr<ui::ViewController>& page) {
            self.env().itemRoutes().goodsPageFromPost(page, self.topicID_);
            self.QAVBaseViewController::push(page);
        }));
}

void ShangPinController::openVerifiedUsers() {
    auto page = std::make_shared<RenzhengController>();
    page->setIdNum(pinfo_.articleId());
    QAVBaseViewController::push(page);
}

void ShangPinController::openRecommended(const Goods& goods) {
    VOZedorProduct::productJumpTargetMessage(goods.value(), shared_from_this(), fnd::bindWeak(this, &QAVBaseViewController::push));
}

}  // namespace zarv
