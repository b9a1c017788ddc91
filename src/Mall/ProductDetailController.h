#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Core/Goods.h"
#include "Core/Picture.h"
#include "Core/Post.h"
#include "Core/PostBlock.h"
#include "Core/QAVBaseViewController.h"
#include "Core/Review.h"
#include "Core/Store.h"
#include "Mall/GoodsPageModel.h"
#include "Mall/ProductPageTaBarDelegate.h"
#include "Widgets/PostBodyRows.h"
#include "Widgets/LoopSlideViewDataource.h"
#include "Widgets/OptimisticToggle.h"
#include "Widgets/RecordLoad.h"
#include "Widgets/TableSection.h"
#include "foundation/Value.h"
#include "ui/ActionSheet.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace zarv {

class LoopSlideView;
class ProductPageTaBar;
class QAVTableView;
class SectionList;
class ReportOrShareSheet;

// The page of one store goods: a square picture carousel, the goods' name, price and stock, its
// first reviews, its store, and under a three-tab bar its illustrated description, related posts
// or hot goods. Its own bars lie over the list: back, share and more at the top; the cart, the
// hooked toggle, add to cart and buy now at the bottom, with an off-shelf label.
//
// Opened with the goods id; the goods is asked for once when the view loads (a cached copy may
// answer first, then the server). Sections: 0 carousel, 1 information, 2 reviews, 3 store,
// 4 the tab's rows.
//
// The page gives the carousel its pictures and answers the tab bar; the hot goods' tiles are
// answered by their section, the options sheet by a part of its own.
class ProductDetailController : public QAVBaseViewController, public LoopSlideViewDataource, public ProductPageTaBarDelegate {
public:
    // Page sources this page hands on.
    static constexpr uint64_t kFromTopicContent = 20;
    static constexpr uint64_t kFromRelatedTopic = 21;
    enum Section : int64_t { kSectionPictures = 0, kSectionInfo, kSectionReviews, kSectionStore, kSectionTab, kSectionCount };
    // What section 4 shows.
    enum GoodsDetailTab : int64_t { kTabDetails = 0, kTabPosts = 1, kTabHotGoods = 2 };
    static constexpr const char* kUnsupportedText = PostBodyRows::kUnknownText;

    ProductDetailController();
    ~ProductDetailController() override;

    void viewDidLoad() override;
    void setupParams() override;

    int64_t productId() const { return productId_; }
    void setProductId(int64_t v) { productId_ = v; }

    // Bar buttons.
    void backBtnClick();
    void shareBtn();
    void moreBtnClick();
    void actionShare();

    // Parts' callbacks.
    void productPageTaBar(ProductPageTaBar& bar, int64_t typeNum) override;
    std::vector<LoopSlideItem> numberOfLoopSlideView(LoopSlideView& view) override;
    ui::ContentMode contentModeForImageIndex(size_t) override { return ui::ContentMode::ScaleAspectFill; }
    std::optional<ui::ImagePtr> placeHolderImageOfZeroBannerView() override;
    std::optional<ui::ImagePtr> placeHolderImageOfBannerView(LoopSlideView& view, size_t slot) override;

    // State, for openers and tests.
    const GoodsPageModel& model() const { return load_.shown(); }
    bool attentionInFlight() const { return attention_.busy(); }
    int64_t typeNum() const { return typeNum_; }

    const std::shared_ptr<ui::Button>& backBtn() const { return backBtn_; }
    const std::shared_ptr<ui::Button>& shopCarBtn() const { return shopCarBtn_; }

private:
    // Applies a reply of the goods (every success, cached or fresh).
    void showProduct(const GoodsPageModel& shown);

    void shopCarBtnClick();
    void addShopCar();
    void rightBuyBtn();
    void zhongZarvBtn();

    void setCells();
    void setupBars();
    void buildTopBar();
    void buildFootBar();
    void setIsCanBuy();
    void setupClose(int64_t v);
    void showAttention(bool hooked, OptimisticToggle::Change why);
    void shareTo(int64_t snsType);
    void routeGoods(int32_t businessGoodsType);
    void buyNow(const fnd::Value& product);
    void openWeb(const std::string& url);
    void openStore(const Store& store);
    void openReviews(int64_t productId);
    void openUser(int64_t uid);
    void openRelatedTopic(const Post& topic);
    void openGoods(const Goods& goods);
    void reselectTabBar();
    std::shared_ptr<ui::TableViewCell> reviewsCell(ui::TableView& tableView, ui::IndexPath indexPath);
    std::shared_ptr<ui::View> carouselHeader();
    // The carousel's, the information's, the reviews', the store's and the tabs' sections.
    std::shared_ptr<SectionList> makeSections();
    // The rows of each tab.
    TableSection detailsTab();
    TableSection postsTab();
    TableSection hotGoodsTab();
    std::shared_ptr<ui::View> tabBarHeader();

    int64_t productId_ = 0;
    // The goods shown; the sections read it.
    RecordLoad<GoodsPageModel> load_;
    int64_t isAtten_ = 0;          // as shown
    int64_t attentionBefore_ = 0;  // put back when a toggle is refused
    OptimisticToggle attention_;
    int64_t typeNum_ = kTabDetails;
    int64_t leftNum_ = 0;
    double addBtnConstraint_ = 30;

    std::shared_ptr<SectionList> sections_;
    // The options sheet, made on the first tap of its button.
    std::shared_ptr<ReportOrShareSheet> optionsSheet_;
    std::shared_ptr<QAVTableView> myTableView_;
    std::shared_ptr<ui::View> carouselHeader_;
    std::shared_ptr<LoopSlideView> loopSlideView_;
    std::shared_ptr<ProductPageTaBar> taBar_;
    std::shared_ptr<ui::ImageView> shareImageView_;
    std::shared_ptr<ui::View> topBar_, footBar_;
    std::shared_ptr<ui::Button> backBtn_, shareBtn_, moreBtn_, shopCarBtn_, attanBtn_, addShopCarBtn_, rightNowBuyBtn_;
    std::shared_ptr<ui::Label> offshelfLab_;
};

}  // namespace zarv
