/*
 * Runs a feed page that switches between the whole community's posts and those of followed users.
 * viewDidLoad builds the tap handlers, title, table and pager in that order, then asks for a first
 * page. isQuanbu_ picks the list and typeNum_ its order, and the pager's request reads both when
 * it is sent, so they must be set before a reload. reload_ records what the reload is for, and
 * firstPageArrived uses it to decide which parts around the posts to replace.
 */
#include "Circle/NewCommunityViewController.h"

#include <algorithm>

#include "Core/User.h"
#include "Core/HomeBannerRecord.h"
#include "Core/QAVLoginUtil.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/ColorHex.h"
#include "Category/SafeAccess.h"
#include "Category/VOZedorAnalytics.h"
#include "Core/BannerJumpRunner.h"
#include "Core/Post.h"
#include "Core/PostKindRoute.h"
#include "Core/AppEnvironment.h"
#include "Core/HomeRoutes.h"
#include "Core/MessageRoutes.h"
#include "Core/ProfileRoutes.h"
#include "Core/PublishRoutes.h"
#include "Circle/ActivityListController.h"
#include "Circle/CustomTitleView.h"
#include "Circle/ExpertViewCell.h"
#include "Circle/NewScreenViewController.h"
#include "Circle/TableChoseView.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/CoverPickFlow.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/PostPairsSection.h"
#include "Widgets/ViewOptions.h"
#include "Core/HeadNavigationView.h"
#include "Circle/CommunityFeedTaps.h"
#include "Widgets/BannerCarouselSource.h"
#include "Widgets/LoopSlideView.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/SectionList.h"
#include "Widgets/UserImageView.h"
#include "Widgets/TableOptions.h"
#include "foundation/BindWeak.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

namespace {

// The page source the post pages report for the community tab.
constexpr uint64_t kFromCommunityHome = 2;
constexpr int32_t kExpertsListType = 2;
constexpr const char* kEmptyFollowsText = "快去关注Zarv友，一起以Zarv攻Zarv吧";

}  // namespace

NewCommunityViewController::NewCommunityViewController() = default;
NewCommunityViewController::~NewCommunityViewController() = default;

void NewCommunityViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    // Made before the table and its head, because setCells passes feedTaps_ to the posts section
    // and setupTableHeadView passes it to the sort bar. The page owns feedTaps_, so the handlers
    // hold the page weakly; strong ones would form a cycle and keep both alive.
    feedTaps_ = std::make_shared<CommunityFeedTaps>(CommunityFeedTaps::Events{
        .sortChosen = fnd::bindWeak(this, [](NewCommunityViewController& self, const std::string& title) { self.sortChosen(title); }),
        .entryChosen = fnd::bindWeak(this, [](NewCommunityViewController& self, int64_t contentId, int32_t type) {
            self.entryChosen(contentId, type);
        }),
        .cardTapped = fnd::bindWeak(this, [](NewCommunityViewController& self, int64_t topicNum, int32_t typeNum,
                                             const std::string& urlStr) { self.openCard(topicNum, typeNum, urlStr); }),
        .avatarTapped = fnd::bindWeak(this, [](NewCommunityViewController& self, int64_t uid) { self.openUser(uid); }),
    });
    insertProgressViewForText("努力获取中");
    addNoMessage();
    isQuanbu_ = true;
    addTitleView();
    darenName_ = "热门";
    banners_ = RecordList<HomeBannerRecord>(fnd::Value::array());
    buttonArray_ = RecordList<TableChoseEntry>(fnd::Value::array());
    daRenArray_ = RecordList<User>(fnd::Value::array());
    tagsArray_ = RecordList<Tag>(fnd::Value::array());

    // The round publish button over the list's lower right.
    const double W = view()->bounds().width(), H = view()->bounds().height();
    // On a 375 by 667 view the button covers x 305 to 360 and y 548 to 603. That leaves 15 at the
    // right and 64 below, of which 49 matches the list's bottom inset.
    videoButton_ = kitButton(*view(), {.frame = {W - 70, H - 49 - 70, 55, 55}, .title = "+",
                                       .titleColor = ui::Color::white(), .size = 30, .background = Palette::brand,
                                       .cornerRadius = 55.0 / 2, .clips = true,
                                       .action = fnd::bindWeak(this, &NewCommunityViewController::videoButtonClick),
                                       .id = "circles.publish"});

    if (auto bar = headNavigationView()) {
        bar->setTitle("");
        bar->setupRightImage(ui::Image::named("社区消息Icon"));
        bar->setupHintView();
        bar->setupLeftImage(ui::Image::named("搜索分类Icon"), {1, 18, 55, 45}, "nav.categories");
    }
    // The order matters: makePager attaches the pager to the table that setCells creates, and the
    // first request needs the pager's request function and events in place.
    setCells();
    makePager();
    headerRereshingHasCache(true);
}

void NewCommunityViewController::addNoMessage() {
    const double W = view()->bounds().width();
    // The image is sized from the width: at W = 375 it is 190.5 high and ends at y = 300.5, so the
    // text below starts at 320.5.
    noMessageImage_ = kitImageView(*view(), {.frame = {0, 110, W, W * 0.508}, .image = ui::Image::named("快去关注Zarv友"),
                                             .contentMode = ui::ContentMode::ScaleAspectFit});
    noMessageLabel_ = kitLabel(*view(), {.frame = {0, noMessageImage_->frame().maxY() + 20, W, 20}, .size = 14,
                                         .color = rgb(143, 145, 167), .alignment = ui::TextAlignment::Center,
                                         .text = kEmptyFollowsText, .id = "list.emptyText"});
    // Starts hidden, because whether there is anything to show is not known until a followed
    // users' page has arrived.
    setEmptyStateAlpha(0);
}

void NewCommunityViewController::setEmptyStateAlpha(double alpha) {
    noMessageImage_->setAlpha(alpha);
    noMessageLabel_->setAlpha(alpha);
}

// Rebuilds the title for the current isQuanbu_, so callers change that flag first. The previous
// box is removed before the new one is added, otherwise the two would overlap in the bar.
void NewCommunityViewController::addTitleView() {
    auto bar = headNavigationView();
    if (!bar) return;
    if (titleView_) titleView_->removeFromSuperview();
    const double W = bar->bounds().width();
    const double barHeight = HeadNavigationView::barHeight();
    titleView_ = makeKitView({.frame = {(W - 60) / 2, (barHeight + 20 - 35) / 2 + 5, 60, 35}, .id = "page.titleBox"});
    // For followed users the button moves up from y = 10 to y = 5, which makes room for the small
    // second line at y = 26.
    auto button = kitButton(*titleView_, {.frame = {0, isQuanbu_ ? 10.0 : 5.0, 40, 20}, .title = "晒物",
                                          .titleColor = ui::Color::white(), .size = 17,
                                          .action = fnd::bindWeak(this, &NewCommunityViewController::titleBtnClick)});
    // Placed from the button so that it follows the 5-point shift: with the button at y = 10 the
    // arrow starts at (42, 15), and at y = 5 it starts at (42, 10).
    kitImageView(*titleView_, {.frame = {button->frame().maxX() + 2, button->frame().midY() - 1 - 4, 13, 8},
                               .image = ui::Image::named("视频首页下拉箭头.png")});
    // Drops the reference to the label of the removed box; in whole-community mode no new one
    // replaces it.
    starLabel_.reset();
    if (!isQuanbu_) {
        starLabel_ = kitLabel(*titleView_, {.frame = {8, button->frame().maxY() + 1, 40, 10}, .size = 9, .color = ui::Color::white(),
                                            .alignment = ui::TextAlignment::Center, .text = "关注的人"});
    }
    titleView_->setUserInteractionEnabled(true);
    // The recognizer covers the rest of the box, so a tap on the arrow or the second line opens
    // the drop-down as the button does.
    titleView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](NewCommunityViewController& self, ui::GestureRecognizer&) { self.titleBtnClick(); })));
    bar->addSubview(titleView_);
}

void NewCommunityViewController::setCells() {
    TableSection daren = experts();
    // A tap on a post row that no card took (between or beside the cards) leads to the experts too.
    TableSection posts = postPairsSection(pager_, feedTaps_);
    posts.select = daren.select;
    sections_ = SectionList::make({daren, posts}, {.deselectsOnTap = true});
    // The insets let the content scroll clear of the top 65 and bottom 49 points while the table
    // itself fills the view. mainTabBarSelectAgain relies on the same 65.
    myTableView_ = pageTable(*this, {.id = "page.list", .frame = view()->bounds(), .sections = sections_, .insetTop = 65,
                                     .insetBottom = 49, .startAtTop = true});
    sections_->registerCells(*myTableView_);
}

// Builds a new head from banners_, buttonArray_ and isQuanbu_, so these must be current before the
// call. At W = 375 the whole community's head is about 175 + 47.5 = 222.5 high with banners and
// 47.5 without; for followed users, whose banners are cleared, it is 0.
void NewCommunityViewController::setupTableHeadView() {
    if (!myTableView_) return;
    const double W = myTableView_->bounds().width();
    const bool hasBanners = !banners_.empty();
    const double carouselHeight = hasBanners ? W * kBannerRatio : 0;
    const double barHeight = isQuanbu_ ? kChoseBarHeight : 0;
    tableViewHeadView_ = makeKitView({.frame = {0, 0, W, carouselHeight + barHeight}, .clips = true, .id = "list.head"});
    kdv_ = LoopSlideView::initWithFrame({0, 0, W, carouselHeight});
    kdv_->setAccessibilityIdentifier("circles.carousel");
    if (hasBanners) {
        // The carousel gets weak pointers to its data source and delegate, so kdvSource_ has to
        // hold the object or it would be destroyed at the end of this block. The source reads
        // banners_ through a reference to the member and not from a copy.
        kdvSource_ = std::make_shared<BannerCarouselSource>(
            ui::ContentMode::ScaleAspectFill,
            [this]() -> const RecordList<HomeBannerRecord>& { return banners_; },
            [this](const HomeBannerRecord& banner) {
                BannerJumpRunner::run(*this, banner.type(), banner.item(), banner.share(), BannerJumpRunner::PushOn::TabBar);
            });
        kdv_->setDatasource(std::weak_ptr<LoopSlideViewDataource>(kdvSource_));
        kdv_->setDelegate(std::weak_ptr<LoopSlideViewDelegate>(kdvSource_));
        kdv_->setAutoPlayTimeInterval(9);
        // A single banner does not loop, as there is no other one to move on to.
        kdv_->setContinuous(banners_.size() != 1);
        kdv_->reloadDataWithCompleteBlock({});
    }
    tableViewHeadView_->addSubview(kdv_);
    // The sort bar is created in both modes; for followed users it is hidden and has no height, so
    // myChoseView_ is set after either kind of build.
    myChoseView_ = TableChoseView::tableChoseView(W);
    myChoseView_->setAccessibilityIdentifier("circles.sortBar");
    myChoseView_->setFrame({0, carouselHeight, W, barHeight});
    myChoseView_->setHidden(!isQuanbu_);
    myChoseView_->setDelegate(std::weak_ptr<TableChoseViewDelegate>(feedTaps_));
    myChoseView_->setTableChoseViewWithArray(buttonArray_);
    tableViewHeadView_->addSubview(myChoseView_);
    // The head is handed to the table last, when its height and subviews are complete.
    myTableView_->setTableHeaderView(tableViewHeadView_);
}

// Tab hooks.

void NewCommunityViewController::mainTabBarFirstSelect() {
    // Until viewDidLoad has built the table there is nothing to reload, and viewDidLoad asks for
    // the first page itself.
    if (myTableView_) headerRereshingHasCache(false);
}

void NewCommunityViewController::mainTabBarSelectAgain() {
    // With a top inset of 65 the list's top lies at offset -65; 0 would leave the first 65 points
    // of content above the inset line.
    if (myTableView_) myTableView_->setContentOffset({0, -65}, true);
}

// Loading.

void NewCommunityViewController::makePager() {
    Pager<Post>::Events events;
    events.reloaded = fnd::bindWeak(this, [](NewCommunityViewController& self, int64_t, const fnd::Value& data) {
        self.firstPageArrived(data);
    });
    // A failed first page just ends the progress view; the head, experts and empty state stay as
    // they were.
    events.reloadFailed = fnd::bindWeak(this, [](NewCommunityViewController& self, int64_t, const std::string&, FailureShows) {
        self.removeProgressView();
    });
    // Takes a weak reference to the page, so the page must be owned by a shared_ptr by the time
    // viewDidLoad runs.
    pager_ = Pager<Post>(weak_from_this(), {.pageSize = kPageSize},
                   fnd::bindWeak(this, [](NewCommunityViewController& self, int64_t start, int64_t size,
                                          NetworkResultBlock success, NetworkResultBlock failed) {
                       auto net = self.env().network();
                       // The mode and order are read for each request, so a next page is fetched
                       // from the same endpoint as the first as long as neither has changed.
                       if (self.isQuanbu_) net->newCommunityType(self.typeNum_, 0, start, size, std::move(success), std::move(failed));
                       else net->newCaresStrat(start, size, std::move(success), std::move(failed));
                   }),
                   std::move(events));
    // Two posts to a row: a next page reloads the list.
    pager_.showIn(myTableView_, {.appendReloads = true});
}

void NewCommunityViewController::reloadAs(Reload kind, bool takeCached, bool sameList) {
    // Set before the request goes out, because firstPageArrived has no other way to tell what the
    // answer is for.
    reload_ = kind;
    // The whole community's refresh keeps the list's length; the followed users' starts anew.
    pager_.options().reloadKeepsLength = kind != Reload::Cares;
    if (sameList) pager_.refresh(takeCached);
    else pager_.reload(takeCached);
}

void NewCommunityViewController::headerRereshingHasCache(bool hasCache) { askFirstPage(hasCache, true); }

void NewCommunityViewController::askFirstPage(bool hasCache, bool sameList) {
    if (isQuanbu_) {
        // Hides the empty state at once, since it belongs to the followed users' list. For that
        // list it is left alone until the answer shows whether there are posts.
        setEmptyStateAlpha(0);
        reloadAs(Reload::All, hasCache, sameList);
    } else {
        // hasCache is not used for followed users: their first page is requested with the cache
        // allowed, also when the tab is selected.
        reloadAs(Reload::Cares, true, sameList);
    }
}

void NewCommunityViewController::footerRereshing() { pager_.loadMore(); }

void NewCommunityViewController::firstPageArrived(const fnd::Value& data) {
    switch (reload_) {
    case Reload::All:
        removeProgressView();
        banners_ = RecordList<HomeBannerRecord>(arrayForKey(data, "ads"));
        buttonArray_ = RecordList<TableChoseEntry>(arrayForKey(data, "button"));
        tagsArray_ = RecordList<Tag>(arrayForKey(data, "tabs"));
        // The head is rebuilt just for the order 0. Under the orders 1 and 2 a refresh keeps the
        // existing sort bar, since a rebuild would replace it with a new TableChoseView.
        if (typeNum_ == 0) setupTableHeadView();
        daRenArray_ = RecordList<User>(arrayForKey(data, "daren"));
        break;
    case Reload::Cares:
        removeProgressView();
        // Empties the experts, which takes their section to 0 rows, and the banners, which
        // setupTableHeadView measures next; cleared later, the old carousel height would remain.
        // buttonArray_ and tagsArray_ keep the community's values, so the search page still gets
        // its tags.
        daRenArray_ = RecordList<User>(fnd::Value::array());
        banners_ = RecordList<HomeBannerRecord>(fnd::Value::array());
        setupTableHeadView();
        // Shown when the followed users have no posts, and hidden again once a later answer brings
        // some.
        setEmptyStateAlpha(pager_.empty() ? 1 : 0);
        break;
    // Another order changes the posts alone, so banners, experts, tags and the sort bar being used
    // stay in place.
    case Reload::Sort:
        break;
    }
}

// Sort bar.

void NewCommunityViewController::sortChosen(const std::string& title) {
    // Matches the button's displayed title, so these strings must equal the titles in use: the
    // first gives 0, the second 1, and any other title 2.
    typeNum_ = title == "热门" ? 0 : title == "最新" ? 1 : 2;
    // The new order counts as another list, so it goes through reload and not refresh, with the
    // cache allowed.
    reloadAs(Reload::Sort, true, false);
}

void NewCommunityViewController::entryChosen(int64_t contentId, int32_t type) {
    // Type 2 opens the special page for contentId, if the route returns one. Type 1 opens the
    // activity list, which takes no id, and other types do nothing.
    if (type == 2) {
        if (auto page = env().homeRoutes().topicSpecialPage(contentId)) pushOnTabBar(page);
    } else if (type == 1) {
        pushOnTabBar(std::make_shared<ActivityListController>());
    }
}

// Title drop-down.

void NewCommunityViewController::titleBtnClick() {
    auto dropDown = CustomTitleView::initWithClickBlock(
        fnd::bindWeak(this, [](NewCommunityViewController& self, int64_t, const std::string& title, ui::Button&) {
            if (title == "全部") {
                self.isQuanbu_ = true;
                self.addTitleView();
                // Going back to order 0 is also what brings the head back: firstPageArrived
                // rebuilds it for that order alone, so with typeNum_ still at 1 the bannerless
                // head of the followed users' list would stay.
                self.typeNum_ = 0;
                self.darenName_ = "热门";
            } else {
                // Checked before any state changes, so without a login the page keeps its mode,
                // title and posts.
                if (!QAVLoginUtil::getLoginState()) return;  // the gate shows the login sheet
                self.isQuanbu_ = false;
                self.addTitleView();
            }
            // The other list starts at its top, not where the one before was scrolled to (past
            // the end of a shorter list, a blank screen).
            self.myTableView_->setContentOffset(self.myTableView_->minimumContentOffset());
            // Passes sameList as false because the rows shown belong to the other list. It comes
            // after isQuanbu_ and typeNum_ are set, as the request reads them.
            self.askFirstPage(true, false);
        }),
        {}, isQuanbu_);
    dropDown->showViewInView(view());
}

// Publishing.

void NewCommunityViewController::videoButtonClick() {
    if (!QAVLoginUtil::getLoginState()) return;
    auto nav = navigationController();
    if (!nav) return;
    // The callback is bound to the navigation controller and carries its own copy of the composer
    // factory, so it does not need this page when the image is ready. It uses the cropped image
    // and ignores the other one.
    CoverPickFlow::start(nav, "选择封面图",
                         fnd::bindWeak(nav.get(), [compose = env().publishRoutes().newPostComposer](
                                                      ui::NavigationController& nav, ui::ImagePtr, ui::ImagePtr cropped) {
                             // The factory may return null, in which case nothing is pushed.
                             if (auto composer = compose(cropped, 0, std::string()))
                                 nav.pushViewController(composer, true);
                         }));
}

// Navigation bar.

void NewCommunityViewController::btnLeft() {
    auto page = std::make_shared<NewScreenViewController>();
    // Passes the tags of the last whole-community answer; before the first one arrives the list is
    // empty.
    page->setTagsArray(tagsArray_);
    push(page);
}

void NewCommunityViewController::btnRight() {
    // Without a login neither the message centre opens nor the event is recorded.
    if (!QAVLoginUtil::getLoginState()) return;
    if (auto centre = env().messageRoutes().messageCentre()) pushOnTabBar(centre);
    VOZedorAnalytics::analyticsEventId(kMessagePageSelect,
                                       [](const fnd::Value& attributes) { attributes.set("进入来源", "Zarv页进入"); });
}

// Cards.

void NewCommunityViewController::openCard(int64_t topicNum, int32_t typeNum, const std::string& urlStr) {
    // The route takes a flag and not the type number, so every type other than kVideoPostType is
    // passed as false.
    pushOnTabBar(PostKindRoute::page(env(), topicNum, typeNum == Post::kVideoPostType, urlStr, kFromCommunityHome));
}

void NewCommunityViewController::openUser(int64_t uid) {
    if (auto page = env().profileRoutes().userPage(uid)) pushOnTabBar(page);
}

// The list.

TableSection NewCommunityViewController::experts() {
    using Self = NewCommunityViewController;
    // The experts share a single row: with 8 experts the section still has 1 row, and with none it
    // has 0, which removes the row altogether.
    return {.rows = fnd::bindWeak(this, [](Self& self) -> int64_t { return self.daRenArray_.empty() ? 0 : 1; }),
            .height = [](int64_t, double) { return ExpertViewCell::setExpertCellHeight(); },
            .cell = fnd::bindWeak(this, [](Self& self, ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
                auto cell = table.dequeue<ExpertViewCell>(path);
                cell->setExpertCellWithArray(self.daRenArray_, self.darenName_);
                // Set on every dequeue, since a reused cell may come from an earlier use. The page
                // is bound weakly here as well, so a cell held by the table does not keep the page
                // alive.
                cell->setExpertBlock(fnd::bindWeak(&self, [](Self& page, UserImageView& head) { page.openUser(head.user().uid()); }));
                return cell;
            }),
            .select = fnd::bindWeak(this, [](Self& self, ui::TableView&, ui::IndexPath) {
                // The list is requested for the user's own id; the type constant selects the
                // experts. Post rows share this handler through setCells, so a change here affects
                // them too.
                self.pushOnTabBar(self.env().profileRoutes().peopleListPage(QAVLoginUtil::selfUid(), kExpertsListType));
            }),
            .registerCells = [](ui::TableView& table) { table.registerCell<ExpertViewCell>(); }};
}

}  // namespace zarv
