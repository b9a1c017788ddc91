#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Core/HomeBannerRecord.h"
#include "Core/HomeCategoryCard.h"
#include "Core/HomeFeedItem.h"
#include "Home/HomeFeedHeader.h"
#include "Core/RecordView.h"
#include "Core/MainTabBarPage.h"
#include "Core/QAVBaseViewController.h"
#include "Widgets/Pager.h"
#include "Widgets/QAVTableViewRefreshDelegate.h"
#include "foundation/Notification.h"
#include "foundation/Value.h"
#include "ui/ImageView.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"
#include "ui/View.h"

namespace zarv {

class BannerCarouselSource;
class LoopSlideView;
class QAVPromptView;
class QAVReadHintView;
class QAVTableView;
class SectionList;

// The home tab's root page: one paged feed of six row kinds under a table header with the banner
// carousel and the category strip, a floating top bar (message button with its badge, screening
// button, loading animation) that darkens as the feed scrolls, and the missed-posts prompt.
class MainPageViewController : public QAVBaseViewController,
                               public MainTabBarPage,
                               public QAVTableViewRefreshDelegate {
public:
    // The category tile's side and the gap between tiles, as fractions of the header's width.
    static constexpr double kTileFactor = 0.17866666615009308;
    static constexpr double kGapFactor = 0.018;
    static constexpr double kCarouselFactor = 0.921875;

    MainPageViewController();
    ~MainPageViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void mainTabBarFirstSelect() override;
    void mainTabBarSelectAgain() override;

    // Refreshing: the first page (size: the rows loaded, at least 20) and the next (10 rows).
    void headerRereshing() override;
    void footerRereshing() override;
    bool respondsToHeaderRereshing() const override { return true; }
    bool respondsToFooterRereshing() const override { return true; }

    void messagePageUnReadCountChange(const fnd::Notification& notification);

    // The table header.
    void setupTableHeadView();
    void updateTableViewHeadView();

    // The table's scrolling darkens the top bar.
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

    // State, for the tests and the simulator.
    RecordList<HomeFeedItem> messageArray() const { return pager_.rows(); }
    int32_t total() const { return static_cast<int32_t>(pager_.total()); }

private:
    void startRereshing();
    void stopRereshing();

    void gotoMessagePageMainViewController();
    void gotoMainScreeningViewController();
    void showPromptView();

    void updateHeadScrollViewContent();
    void chenkHeadSmallView();
    void showSamllView();
    void hiddenSamllView();
    std::shared_ptr<ui::View> createSmallViewTag(int64_t tag, const fnd::Value& pic, const std::string& title);
    ui::Rect setSmallViewFromNumber(int64_t number) const;
    void headImageAction(int64_t tag);

    void buildHeadView();
    void makePager();
    void makeTable();
    void firstPageArrived(int64_t code, const fnd::Value& data);
    void nextPageAppended(int64_t first, int64_t count);
    void promptDue();
    void setStripCollapsed(bool collapsed);
    void runBannerRouter(const HomeBannerRecord& banner);
    void runGoodsRouter(const Goods& goods);
    void openPost(const Post& topic, const std::shared_ptr<ui::TableViewCell>& cell);
    double stripHeight(bool unfolded) const;

    std::shared_ptr<ui::View> headView_;
    std::shared_ptr<ui::ImageView> refreshImageView_;
    std::shared_ptr<QAVReadHintView> hintView_;
    std::shared_ptr<QAVTableView> myTableView_;
    Pager<HomeFeedItem> pager_;
    // The table's one section: the feed's rows.
    std::shared_ptr<SectionList> sections_;
    // The carousel's banners, the strip's cards and the missed-posts prompt's counts.
    HomeFeedHeader header_;
    std::vector<std::shared_ptr<ui::View>> moreCardArr_;
    bool stripUnfolded_ = false;
    std::shared_ptr<ui::View> tableViewHeadView_;
    std::shared_ptr<LoopSlideView> carousel_;
    // Answers the carousel from header_'s banners; a tap runs the banner's router.
    std::shared_ptr<BannerCarouselSource> carouselSource_;
    std::shared_ptr<ui::ScrollView> headViewScrollView_;
    std::shared_ptr<ui::View> headLineView_;
    std::shared_ptr<ui::View> showMoreSmall_;
    std::shared_ptr<ui::View> hiddeMoreSmall_;
    bool canShow_ = false;
    std::shared_ptr<QAVPromptView> promptView_;
};

}  // namespace zarv
