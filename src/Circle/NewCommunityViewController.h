#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Core/HomeBannerRecord.h"
#include "Core/MainTabBarPage.h"
#include "Core/Post.h"
#include "Core/QAVBaseViewController.h"
#include "Core/RecordView.h"
#include "Core/TableChoseEntry.h"
#include "Core/Tag.h"
#include "Core/User.h"
#include "Widgets/Pager.h"
#include "Widgets/QAVTableViewRefreshDelegate.h"
#include "Widgets/TableSection.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace zarv {

class CustomTitleView;
class BannerCarouselSource;
class CommunityFeedTaps;
class LoopSlideView;
class QAVTableView;
class SectionList;
class TableChoseView;

// Root page of the show tab ("晒物"): the community's posts two to a row under a banner carousel,
// the sort bar with its theme buttons and the popular experts. The title drop-down switches to
// the posts of followed people; around the list sit the search, the message centre and the round
// publish button.
//
// Every first-page request (refresh, tab selection, sort, mode switch) supersedes the ones before
// it and any next page in flight: their late answers are dropped, so two requests' rows never mix.
class NewCommunityViewController : public QAVBaseViewController,
                                   public MainTabBarPage,
                                   public QAVTableViewRefreshDelegate {
public:
    static constexpr double kBannerRatio = 0.46666666865348816;
    static constexpr double kChoseBarHeight = 47.5;
    static constexpr int64_t kPageSize = 10;

    NewCommunityViewController();
    ~NewCommunityViewController() override;

    void viewDidLoad() override;

    // Tab hooks: a new selection reloads without the cached page; a repeated tap goes to the top.
    void mainTabBarFirstSelect() override;
    void mainTabBarSelectAgain() override;

    void headerRereshing() override { headerRereshingHasCache(true); }
    void footerRereshing() override;
    bool respondsToHeaderRereshing() const override { return true; }
    bool respondsToFooterRereshing() const override { return true; }

    void btnLeft() override;
    void btnRight() override;

    int32_t typeNum() const { return typeNum_; }
    int64_t total() const { return pager_.total(); }

private:
    void headerRereshingHasCache(bool hasCache);

    void titleBtnClick();
    void videoButtonClick();

    void addNoMessage();
    void addTitleView();
    void setCells();
    // The popular experts' row, shown while the first page names experts; a tap on it opens
    // the list of popular experts.
    TableSection experts();
    void setupTableHeadView();
    void setEmptyStateAlpha(double alpha);
    // What the first page being loaded is for: the whole community, the followed users' posts,
    // or the whole community in another order (which keeps the head of the list as it is).
    enum class Reload { All, Cares, Sort };
    void makePager();
    // sameList: the list shown asked again (a pull, the tab chosen again), whose cached first
    // page no longer replaces the server's rows; otherwise another list (the other kind, a sort).
    void reloadAs(Reload kind, bool takeCached, bool sameList);
    void askFirstPage(bool hasCache, bool sameList);
    void firstPageArrived(const fnd::Value& data);
    // The sort bar (a sort button by its title, an entry at the right) and the post cards (a card,
    // an avatar), as feedTaps_ hands them on.
    void sortChosen(const std::string& title);
    void entryChosen(int64_t contentId, int32_t type);
    void openCard(int64_t topicNum, int32_t typeNum, const std::string& urlStr);
    void openUser(int64_t uid);

    bool isQuanbu_ = true;
    int32_t typeNum_ = 0;
    std::string darenName_;
    RecordList<HomeBannerRecord> banners_;
    RecordList<TableChoseEntry> buttonArray_;
    RecordList<User> daRenArray_;
    RecordList<Tag> tagsArray_;
    Pager<Post> pager_;
    Reload reload_ = Reload::All;
    // The experts row, then the posts two to a row.
    std::shared_ptr<SectionList> sections_;
    std::shared_ptr<QAVTableView> myTableView_;
    std::shared_ptr<ui::View> tableViewHeadView_;
    std::shared_ptr<LoopSlideView> kdv_;
    // Answers the carousel from banners_; a tap runs the banner's router.
    std::shared_ptr<BannerCarouselSource> kdvSource_;
    std::shared_ptr<TableChoseView> myChoseView_;
    // Answers the sort bar and the post cards.
    std::shared_ptr<CommunityFeedTaps> feedTaps_;
    std::shared_ptr<ui::ImageView> noMessageImage_;
    std::shared_ptr<ui::Label> noMessageLabel_;
    std::shared_ptr<ui::View> titleView_;
    std::shared_ptr<ui::Label> starLabel_;
    std::shared_ptr<ui::Button> videoButton_;
};

}  // namespace zarv
