/*
 * Runs the home page: a paged table of mixed rows under a translucent bar, headed by a banner
 * carousel and a folding strip of category tiles. The pager's callbacks drive the table, and a
 * reloaded first page also replaces header_, which the carousel, the tiles and the missed-posts
 * prompt all read. Loading rebuilds the tiles first, then sizes the table header around them, then
 * reloads the rows. Handlers given to the pager, the rows and the tiles hold the page weakly, so
 * they do not keep it alive.
 */
#include "Home/MainPageViewController.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "Core/HomeCategoryCard.h"
#include "Core/HomeFeedReply.h"
#include "Core/QAVLoginUtil.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/ColorHex.h"
#include "Category/SafeAccess.h"
#include "Category/VOZedorAnalytics.h"
#include "Core/BannerJumpRunner.h"
#include "Core/AppEnvironment.h"
#include "Core/CircleRoutes.h"
#include "Core/ItemRoutes.h"
#include "Core/MessageRoutes.h"
#include "Core/PostPageRoutes.h"
#include "Core/Routes.h"
#include "Core/ShellRoutes.h"
#include "Category/ViewAddition.h"
#include "Home/MainPageTopicCell_3.h"
#include "Home/HomeFeedSection.h"
#include "Home/MainTopicListViewController.h"
#include "Home/QAVPromptView.h"
#include "Home/ZhuantiController.h"
#include "Core/VOZedorProduct.h"
#include "Widgets/TagImageView.h"
#include "Core/HeadNavigationView.h"
#include "Widgets/BannerCarouselSource.h"
#include "Widgets/LoopSlideView.h"
#include "Core/QAVReadHintView.h"
#include "Widgets/QAVRefreshFooter_Triangle2.h"
#include "Widgets/QAVRefreshHeader_Blank.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/SectionList.h"
#include "Widgets/TagMoveTransitionProtocol.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/ViewOptions.h"
#include "Widgets/Palette.h"
#include "foundation/BindWeak.h"
#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Window.h"

namespace zarv {

namespace {

using namespace std::chrono_literals;

constexpr double kMainPageTopBarHeight = 64;
constexpr int64_t kFirstPageMinimum = 20;
constexpr int64_t kMainPageNextPageSize = 10;

// The detail page's head picture, the target of the card picture's flight.
std::shared_ptr<ui::View> headPictureOf(const std::shared_ptr<ui::ViewController>& page) {
    auto pictures = std::vector<std::shared_ptr<TagImageView>>();
    // Searches breadth first, so the picture nearest the root wins. The queue grows while it is
    // walked, hence the index: appending can move the storage and would invalidate an iterator. A
    // page without such a picture gives null, and openPost() then falls back to a plain push.
    std::vector<std::shared_ptr<ui::View>> queue{page->view()};
    for (size_t i = 0; i < queue.size(); ++i) {
        if (auto picture = std::dynamic_pointer_cast<TagImageView>(queue[i])) return picture;
        for (const auto& sub : queue[i]->subviews()) queue.push_back(sub);
    }
    return nullptr;
}

}  // namespace

MainPageViewController::MainPageViewController() = default;
MainPageViewController::~MainPageViewController() = default;

void MainPageViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    const double W = view()->bounds().width();
    view()->setBackgroundColor(ui::Color::black());
    if (headNavigationView()) headNavigationView()->setHidden(true);

    // Registered before the unread count is requested below, so that a count announced from then
    // on is heard.
    observe(kMessagePageUnReadCountChange, &MainPageViewController::messagePageUnReadCountChange);

    buildHeadView();
    hintView_ = QAVReadHintView::readHintViewWithCenterPoint({W - 15, 32});
    hintView_->setAccessibilityIdentifier("home.unreadBadge");
    hintView_->setUserInteractionEnabled(false);  // the message button under it takes the touch
    headView_->addSubview(hintView_);
    hintView_->setIsShine(true);
    env().messageRoutes().loadUnreadMessageCount();

    // The order matters from here. The table's section takes pager_, so the pager is made first;
    // the header takes its width from the table and is set on it; and headerRereshing() does
    // nothing without a table, so the first load comes last.
    makePager();
    moreCardArr_.clear();
    header_ = {};
    // Holds the prompt back until viewWillAppear() finds that the page may show it, even if the
    // first reply is quicker.
    canShow_ = false;

    makeTable();
    setupTableHeadView();
    headerRereshing();
}

// The feed's table, the whole page under the top bar: the rows from its section, the pull controls
// and the scrolling to the page, each row as high as estimated (a row's height is cheap to know),
// the cells keeping their own separators.
void MainPageViewController::makeTable() {
    sections_ = SectionList::make(
        {homeFeedSection(pager_, *this,
                         {.openPost = fnd::bindWeak(this, &MainPageViewController::openPost),
                          .openAdvert = fnd::bindWeak(this, &MainPageViewController::runBannerRouter),
                          .openCampaign = fnd::bindWeak(this, [](MainPageViewController& self, const ActSummary& act) {
                              self.pushOnTabBar(self.env().circleRoutes().campaignPage(act));
                          }),
                          .openGoods = fnd::bindWeak(this, &MainPageViewController::runGoodsRouter),
                          .openTheme = fnd::bindWeak(this, [](MainPageViewController& self, const SpecialTheme& topic) {
                              auto special = std::make_shared<ZhuantiController>();
                              special->setThemeidNum(topic.id());
                              self.pushOnTabBar(special);
                          })})},
        {.estimatesHeights = true, .fullWidthSeparators = false});
    myTableView_ = QAVTableView::allocQAVTableView();
    myTableView_->setAccessibilityIdentifier("page.list");
    myTableView_->setFrame(view()->bounds());
    myTableView_->showSections(sections_, fnd::weakSelfAs<ui::ScrollViewDelegate>(this),
                               fnd::weakSelfAs<QAVTableViewRefreshDelegate>(this));
    // The same 505 that MainPageTopicCell_3::create() gives a new card.
    myTableView_->setEstimatedRowHeight(505);
    myTableView_->setBackgroundColor(ui::Color::black());
    sections_->registerCells(*myTableView_);
    myTableView_->setSeparatorColor(ui::Color::clear());
    // Placed under the top bar, so that rows scroll beneath its translucent background; headView_
    // must already be in the page.
    view()->insertSubviewBelow(myTableView_, headView_);

    // The pull control shows nothing of its own; the turning image in the top bar stands for the
    // refresh, and startRereshing() ends the control at once.
    myTableView_->changeTableHeaderRefresh<QAVRefreshHeader_Blank>();
    myTableView_->changeTableFooterRefresh<QAVRefreshFooter_Triangle2>();
    myTableView_->setQAVContentInsetForTop(0, 49);
    myTableView_->setContentOffset({0, 0});
    if (auto mask = myTableView_->maskViewBottom()) mask->setBackgroundColor(ui::Color::black());
}

void MainPageViewController::buildHeadView() {
    const double W = view()->bounds().width();
    // Opacity 0.1 is also the least that scrollViewDidScroll() sets, so the bar does not change
    // when scrolling starts from the top.
    headView_ = makeKitView({.frame = {0, 0, W, kMainPageTopBarHeight}, .background = ui::Color::rgba(0, 0, 0, 0.1), .id = "page.head"});
    kitButton(*headView_, {.frame = {5, 20, 44, 44}, .image = ui::Image::named("首页筛选icon"),
                           .action = fnd::bindWeak(this, &MainPageViewController::gotoMainScreeningViewController)});
    // Kept as a member because startRereshing() and stopRereshing() animate it; at rest it shows
    // the first frame.
    refreshImageView_ = kitImageView(*headView_, {.frame = {W / 2 - 15, 27, 30, 30}, .image = ui::Image::named("缓冲1"),
                                                  .contentMode = ui::ContentMode::ScaleAspectFit});
    kitButton(*headView_, {.frame = {W - 49, 20, 44, 44}, .image = ui::Image::named("首页消息icon"),
                           .action = fnd::bindWeak(this, &MainPageViewController::gotoMessagePageMainViewController)});
    view()->addSubview(headView_);
}

void MainPageViewController::viewWillAppear(bool animated) {
    QAVBaseViewController::viewWillAppear(animated);
    // This path does not raise canShow_, so on a first run a reply that arrives behind the picker
    // schedules no prompt. The return also applies when something is already presented, which
    // merely avoids presenting a second picker.
    if (QAVLoginUtil::getFirstLoginState()) {
        // The first run belongs to the interest picker; the prompt waits.
        if (!presentedViewController())
            if (auto picker = env().shellRoutes().interestSelectPage()) presentViewController(picker, false);
        return;
    }
    // The prompt needs two things that can come in either order, a visible page and a reply with
    // missed posts. Both this method and firstPageArrived() therefore call showPromptView(), and
    // whichever comes second gets through its test.
    canShow_ = true;
    showPromptView();
}

void MainPageViewController::mainTabBarFirstSelect() { headerRereshing(); }

// Scrolls back to the top and loads nothing, unlike the first selection, which refreshes.
void MainPageViewController::mainTabBarSelectAgain() {
    if (myTableView_) myTableView_->setContentOffset({0, 0}, true);
}

// Loading.

void MainPageViewController::startRereshing() {
    std::vector<ui::ImagePtr> frames;
    // The first and last frames are listed twice, so the loop rests on them twice as long as on
    // the others. The duration covers the whole loop: eight frames in 0.25 seconds are about 31
    // milliseconds each. An image that cannot be found is left out.
    for (const char* name : {"缓冲1", "缓冲1", "缓冲2", "缓冲3", "缓冲4", "缓冲5", "缓冲6", "缓冲6"})
        if (auto frame = ui::Image::named(name)) frames.push_back(frame);
    refreshImageView_->setAnimationImages(frames);
    refreshImageView_->setAnimationDuration(0.25);
    refreshImageView_->startAnimating();
    // The refresh itself goes on; this just lets the table spring back while the bar's image keeps
    // turning.
    if (myTableView_) myTableView_->headerEndRefreshing();
}

void MainPageViewController::stopRereshing() {
    refreshImageView_->stopAnimating();
    // Puts the resting frame back, whatever the animation was showing when it stopped.
    refreshImageView_->setImage(ui::Image::named("缓冲1"));
}

void MainPageViewController::makePager() {
    PagedRows::Events events;
    events.reloaded = fnd::bindWeak(this, &MainPageViewController::firstPageArrived);
    // Runs while pager_ still holds just the old rows, so count() - 1 is the last of them: with 20
    // rows loaded, the height of row 19 is forgotten.
    events.willAppend = fnd::bindWeak(this, [](MainPageViewController& self, const fnd::Value&, const fnd::Value&) {
        // The last old row is measured again: a picture row's height depends on the row after it.
        if (!self.pager_.empty()) self.myTableView_->forgetRowHeight({0, self.pager_.count() - 1});
    });
    events.appended = fnd::bindWeak(this, [](MainPageViewController& self, int64_t first, int64_t count, const fnd::Value&) {
        self.nextPageAppended(first, count);
    });
    // A failed refresh stops the image and changes nothing else here: header_ and the table's
    // header stay as they were.
    events.reloadFailed = fnd::bindWeak(this, [](MainPageViewController& self, int64_t, const std::string&, FailureShows) { self.stopRereshing(); });
    events.footerEnded = fnd::bindWeak(this, [](MainPageViewController& self) { self.myTableView_->footerEndRefreshing(); });
    // A refresh asks for at least the rows shown, so that the feed keeps its length.
    pager_ = Pager<HomeFeedItem>(
        weak_from_this(),
        {.pageSize = kMainPageNextPageSize, .firstPageSize = kFirstPageMinimum, .reloadKeepsLength = true, .totalFromNextPages = false},
        [environment = environment()](int64_t start, int64_t size, NetworkResultBlock success, NetworkResultBlock failed) {
            environment->network()->zarvHomeStart(start, size, 1, std::move(success), std::move(failed));
        },
        std::move(events));
}

void MainPageViewController::headerRereshing() {
    // A tab selection can come before the view has loaded. Nothing is lost by returning, since
    // viewDidLoad() ends with a refresh of its own.
    if (!myTableView_) return;
    startRereshing();
    pager_.refresh();
}

void MainPageViewController::firstPageArrived(int64_t code, const fnd::Value& data) {
    // Comes before everything below: the tiles, the header's height and the carousel's source all
    // read header_. The previous header is passed in along with whether the code was 200.
    header_ = HomeFeedHeader::fromPage(HomeFeedReply(data), code == 200, header_);
    if (code == 200) showPromptView();
    // Builds the tiles and leaves the strip folded; the next call relies on that when it sizes the
    // strip as folded and hands the header to the table.
    updateHeadScrollViewContent();
    updateTableViewHeadView();
    carousel_->reloadDataWithCompleteBlock({});
    myTableView_->reloadData();
    myTableView_->changeTotal(pager_.total(), static_cast<uint64_t>(pager_.count()));
    // Leaves the image turning for half a second after the reply, so a very quick refresh can
    // still be seen.
    after(500ms, &MainPageViewController::stopRereshing);
}

void MainPageViewController::footerRereshing() {
    if (myTableView_) pager_.loadMore();
}

void MainPageViewController::nextPageAppended(int64_t first, int64_t count) {
    // Adds just the new rows instead of reloading: first 20 and count 10 insert rows 20 to 29 into
    // section 0, the one section makeTable() sets up. The pager must already hold them, as the
    // table asks for them now.
    myTableView_->insertRowsOfSection(0, first, count, ui::TableViewRowAnimation::None);
    myTableView_->changeTotal(pager_.total(), static_cast<uint64_t>(pager_.count()));
}

// The top bar.

void MainPageViewController::gotoMessagePageMainViewController() {
    // Without a login nothing is pushed, and the visit is not reported either.
    if (!QAVLoginUtil::getLoginState()) return;
    pushOnTabBar(env().messageRoutes().messageCentre());
    VOZedorAnalytics::analyticsEventId("messagePageSelect",
                                       [](const fnd::Value& attributes) { attributes.set("进入来源", "首页进入"); });
}

void MainPageViewController::gotoMainScreeningViewController() {
    pushOnTabBar(env().itemRoutes().searchPage(Routes::SearchScope::All));
}

void MainPageViewController::messagePageUnReadCountChange(const fnd::Notification& notification) {
    // A notification without an object, or one that comes before the badge is made, is ignored.
    if (notification.object.isNil() || !hintView_) return;
    hintView_->setNumberInt(longlongForKey(notification.object, "unReadCount"));
}

// The missed-posts prompt.

void MainPageViewController::showPromptView() {
    // Checks now whether a prompt is wanted, but promptDue() checks the counts again when the two
    // seconds are over, since they may have been spent in the meantime.
    if (!header_.missed.due() || !canShow_) return;
    after(2s, &MainPageViewController::promptDue);
}

void MainPageViewController::promptDue() {
    // Two showings may be due (a reply and an appearance): the first shows the counts and spends
    // them, and a later one finds nothing to show.
    if (!header_.missed.due()) return;
    // An earlier prompt may still be up; it is taken down first, so that two never lie on top of
    // each other.
    if (promptView_) {
        removeAllSubviews(*promptView_);
        promptView_->removeFromSuperview();
    }
    promptView_ = QAVPromptView::promptView();
    promptView_->setFrame(ui::Screen::main().bounds());
    promptView_->setPromptViewWithMisstopic(header_.missed.posts, header_.missed.days);
    promptView_->setRightNowBtnClick(fnd::bindWeak(this, [](MainPageViewController& self, const fnd::Value&, ui::Button&) {
        auto list = std::make_shared<MainTopicListViewController>();
        list->setTitleStr("错过的Zarv文");
        list->setIsMiss(true);
        self.pushOnTabBar(list);
    }));
    // Shown in the key window and sized to the screen, so that it covers more than this page's own
    // view.
    std::shared_ptr<ui::View> keyWindow = ui::Application::shared().keyWindow();
    promptView_->willShowSelfInView(keyWindow);
    header_.missed = {};
}

// The table header.

double MainPageViewController::stripHeight(bool unfolded) const {
    const double W = headViewScrollView_->bounds().width();
    const double s = W * kTileFactor, g = W * kGapFactor;
    const int64_t rows = header_.stripRows(unfolded);
    // Without this, no rows would still give a height, since the formula below yields 30 minus the
    // gap.
    if (rows == 0) return 0;
    // One row takes a tile plus 30, of which 14 lie above it, as in setSmallViewFromNumber(), and
    // 16 below. Each further row adds a tile and a gap. If a tile were 60 and a gap 5, two rows
    // would take 60 + 30 + 65 = 155.
    return std::trunc(s + 30 + (s + g) * static_cast<double>(rows - 1));
}

void MainPageViewController::setupTableHeadView() {
    const double W = myTableView_->bounds().width();
    const double s = W * kTileFactor;
    stripUnfolded_ = false;
    // Room for two rows of tiles until the first reply; updateHeadScrollViewContent() then sizes
    // the strip by the real cards.
    const double strip = std::trunc(2 * s + 30);
    tableViewHeadView_ = makeKitView({.frame = {0, 0, W, strip + W * kCarouselFactor + 15}, .background = ui::Color::black(),
                                      .id = "list.head"});

    carousel_ = LoopSlideView::initWithFrame({0, 0, W, W * kCarouselFactor});
    carousel_->setAccessibilityIdentifier("home.carousel");
    // The carousel gets weak pointers to the source, so this member is what keeps it alive. The
    // banners are fetched through header_ whenever they are asked for, so a new header takes
    // effect at the next reload of the carousel.
    carouselSource_ = std::make_shared<BannerCarouselSource>(
        ui::ContentMode::ScaleToFill,
        [this]() -> const RecordList<HomeBannerRecord>& { return header_.banners; },
        [this](const HomeBannerRecord& banner) { runBannerRouter(banner); });
    carousel_->setDatasource(std::weak_ptr<LoopSlideViewDataource>(carouselSource_));
    carousel_->setDelegate(std::weak_ptr<LoopSlideViewDelegate>(carouselSource_));
    carousel_->setContinuous(true);
    carousel_->setAutoPlayTimeInterval(9);
    carousel_->setBackgroundColor(ui::Color::black());
    tableViewHeadView_->addSubview(carousel_);

    headViewScrollView_ = std::make_shared<ui::ScrollView>(ui::Rect{0, carousel_->frame().maxY(), W, strip});
    headViewScrollView_->setAccessibilityIdentifier("home.headScroller");
    headViewScrollView_->setBackgroundColor(ui::Color::white());
    headViewScrollView_->setScrollsToTop(false);
    tableViewHeadView_->addSubview(headViewScrollView_);

    headLineView_ = lineViewForColor(Palette::pale, {0, headViewScrollView_->frame().maxY(), W, 15});
    headLineView_->setAccessibilityIdentifier("head.divider");
    // updateTableViewHeadView() can shrink the divider to 5 points. Clipping then hides the lower
    // hairline at 14.5, which would otherwise be drawn over the first row.
    headLineView_->setClipsToBounds(true);
    headLineView_->addSubview(lineViewForColor(rgb(216, 216, 216), {0, 0, W, 0.5}));
    headLineView_->addSubview(lineViewForColor(rgb(216, 216, 216), {0, 14.5, W, 0.5}));
    tableViewHeadView_->addSubview(headLineView_);

    myTableView_->setTableHeaderView(tableViewHeadView_);
}

ui::Rect MainPageViewController::setSmallViewFromNumber(int64_t number) const {
    const double W = headViewScrollView_->bounds().width();
    const double s = W * kTileFactor, g = W * kGapFactor;
    // Five tiles to a row, counted from 0: number 7 falls in column 2 of row 1, two steps to the
    // right and one down, a step being a tile plus a gap.
    return {g + static_cast<double>(number % 5) * (s + g), 14 + static_cast<double>(number / 5) * (s + g), s, s};
}

std::shared_ptr<ui::View> MainPageViewController::createSmallViewTag(int64_t tag, const fnd::Value& pic,
                                                                      const std::string& title) {
    auto tile = makeKitView({.frame = setSmallViewFromNumber(tag)});
    tile->setTag(tag);
    // Has to be the tile's first subview: the two toggle tiles find it with subviews().front() to
    // put their own image in.
    auto picture = kitImageView(*tile, {.frame = tile->bounds(), .contentMode = ui::ContentMode::ScaleAspectFill,
                                        .background = ui::Color::black(), .clips = true});
    // The toggles pass an empty value and load nothing here.
    if (pic.isString()) picture->setImageWithURL(pic.stringValue());

    auto label = kitLabel(*tile, {.frame = {0, 0, 33, 20}, .size = 14, .weight = FontWeight::Bold, .color = rgb(247, 247, 247),
                                  .lines = 2, .alignment = ui::TextAlignment::Center, .text = title});
    label->sizeToFit();
    label->setShadow({ui::Color::black(), 0.75, {1, 1}, 0});
    // Centred after sizeToFit(), because fitting changes the size and would shift a label centred
    // before it.
    label->setCenter({tile->bounds().width() / 2, tile->bounds().height() / 2});
    return tile;
}

void MainPageViewController::updateHeadScrollViewContent() {
    // The lists and toggles are cleared along with the views, so that a later fold or unfold does
    // not work on tiles that have left the strip.
    removeAllSubviews(*headViewScrollView_);
    moreCardArr_.clear();
    showMoreSmall_.reset();
    hiddeMoreSmall_.reset();
    const auto cards = static_cast<int64_t>(header_.cards.size());
    for (int64_t i = 0; i < cards; ++i) {
        const HomeCategoryCard card = header_.cards.at(static_cast<size_t>(i));
        auto tile = createSmallViewTag(i, card.pic(), card.name());
        // The tap carries the card's index, which headImageAction() looks up in header_.cards.
        tile->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
            fnd::bindWeak(this, [i](MainPageViewController& self, ui::GestureRecognizer&) { self.headImageAction(i); })));
        headViewScrollView_->addSubview(tile);
        // Cards past the folded places are built at once but start transparent;
        // setStripCollapsed() fades them in, so unfolding needs no rebuild.
        if (i >= static_cast<int64_t>(HomeFeedHeader::kFoldedPlaces)) {
            moreCardArr_.push_back(tile);
            tile->setAlpha(0);
        }
    }
    if (header_.foldsStrip()) {
        // Place 4 is the end of the first row. A card with index 4 gets the same frame, and
        // opacity decides which of the two is seen.
        showMoreSmall_ = createSmallViewTag(4, fnd::Value(), "更多分类");
        showMoreSmall_->setAccessibilityIdentifier("home.moreToggle");
        showMoreSmall_->setBackgroundColor(ui::Color::black());
        if (auto picture = std::dynamic_pointer_cast<ui::ImageView>(showMoreSmall_->subviews().front()))
            picture->setImage(ui::Image::named("首页分类_更多分类"));
        showMoreSmall_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
            fnd::bindWeak(this, [](MainPageViewController& self, ui::GestureRecognizer&) { self.showSamllView(); })));
        headViewScrollView_->addSubview(showMoreSmall_);

        // Takes the place after the last card: with 8 cards it is number 8, in row 1, column 3. It
        // starts transparent, since the strip starts folded.
        hiddeMoreSmall_ = createSmallViewTag(cards, fnd::Value(), "<<");
        hiddeMoreSmall_->setAccessibilityIdentifier("home.lessToggle");
        hiddeMoreSmall_->setBackgroundColor(ui::Color::black());
        if (auto picture = std::dynamic_pointer_cast<ui::ImageView>(hiddeMoreSmall_->subviews().front()))
            picture->setImage(ui::Image::named("首页分类_收起"));
        hiddeMoreSmall_->setAlpha(0);
        hiddeMoreSmall_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
            fnd::bindWeak(this, [](MainPageViewController& self, ui::GestureRecognizer&) { self.hiddenSamllView(); })));
        headViewScrollView_->addSubview(hiddeMoreSmall_);
    }
    // Set before the call, which reads it to choose the strip's height.
    stripUnfolded_ = false;
    chenkHeadSmallView();
}

void MainPageViewController::chenkHeadSmallView() {
    const double W = tableViewHeadView_->bounds().width();
    const double h = stripHeight(stripUnfolded_);
    const double top = carousel_->isHidden() ? 0 : carousel_->frame().height();
    // Stacks strip, divider and header height from the top down, each from the one before. The
    // table is not told here; the callers' later setTableHeaderView() does that.
    headViewScrollView_->setFrame({0, top, W, h});
    ui::Rect line = headLineView_->frame();
    line.origin.y = headViewScrollView_->frame().maxY();
    headLineView_->setFrame(line);
    ui::Rect head = tableViewHeadView_->frame();
    head.size.height = top + h + line.height();
    tableViewHeadView_->setFrame(head);
}

void MainPageViewController::updateTableViewHeadView() {
    const double W = tableViewHeadView_->bounds().width();
    if (header_.banners.size() > 0) {
        carousel_->setHidden(false);
        carousel_->setFrame({0, 0, W, W * kCarouselFactor});
    } else {
        carousel_->setHidden(true);
        // Hiding alone would leave a gap, because the strip's top is taken from the carousel's
        // height.
        carousel_->setFrame({0, 0, W, 0});
    }
    const double top = carousel_->frame().height();
    const double h = stripHeight(false);
    // Just the strip's frame is animated. Everything below is computed from top and h instead of
    // that frame, so it does not depend on how far the animation has got.
    ui::Animation::animateWithDuration(0.3, fnd::bindWeak(this, [top, h, W](MainPageViewController& self) {
                                           self.headViewScrollView_->setFrame({0, top, W, h});
                                       }));
    const double lineTop = top + h;
    // With neither banners nor cards the divider goes too, and the whole header shrinks to
    // nothing.
    if (lineTop == 0) {
        headLineView_->setFrame({0, 0, W, 0});
        headLineView_->setHidden(true);
    } else {
        // The divider is 15 high under a strip of tiles, but 5 when it follows the carousel
        // directly.
        headLineView_->setFrame({0, lineTop, W, h > 0 ? 15.0 : 5.0});
        headLineView_->setHidden(false);
    }
    ui::Rect head = tableViewHeadView_->frame();
    head.size.height = top + h + headLineView_->frame().height();
    tableViewHeadView_->setFrame(head);
    // Set again although it is the same view, so that the table takes up the new height and moves
    // its rows.
    myTableView_->setTableHeaderView(tableViewHeadView_);
}

void MainPageViewController::setStripCollapsed(bool collapsed) {
    // Changed before the animation starts, because chenkHeadSmallView() reads it inside the block
    // to pick the height it animates to.
    stripUnfolded_ = !collapsed;
    ui::Animation::animateWithDuration(
        0.3,
        fnd::bindWeak(this, [collapsed](MainPageViewController& self) {
            // The toggles exist only for a strip that folds, so either may be null. Their
            // opacities are opposite, and the extra cards go with the fold-up tile.
            if (self.showMoreSmall_) self.showMoreSmall_->setAlpha(collapsed ? 1 : 0);
            if (self.hiddeMoreSmall_) self.hiddeMoreSmall_->setAlpha(collapsed ? 0 : 1);
            for (auto& tile : self.moreCardArr_) tile->setAlpha(collapsed ? 0 : 1);
            self.chenkHeadSmallView();
        }),
        fnd::bindWeak(this, [](MainPageViewController& self, bool) {
            // The rows move with the taller or shorter header.
            self.myTableView_->beginUpdates();
            self.myTableView_->setTableHeaderView(self.tableViewHeadView_);
            self.myTableView_->endUpdates();
        }));
}

void MainPageViewController::showSamllView() { setStripCollapsed(false); }

void MainPageViewController::hiddenSamllView() { setStripCollapsed(true); }

void MainPageViewController::headImageAction(int64_t tag) {
    if (tag < 0 || tag >= static_cast<int64_t>(header_.cards.size())) return;
    const HomeCategoryCard card = header_.cards.at(static_cast<size_t>(tag));
    auto list = std::make_shared<MainTopicListViewController>();
    list->setHcid(card.id());
    list->setTitleStr(card.name());
    push(list);
}

void MainPageViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (!headView_) return;
    const double y = scrollView.contentOffset().y;
    double alpha;
    if (y < 10) alpha = 0.1;
    else if (y >= 246) alpha = 0.8;
    else alpha = std::max(0.1f, static_cast<float>(y) / 307.5f);
    headView_->setBackgroundColor(ui::Color::rgba(0, 0, 0, alpha));
}

void MainPageViewController::runBannerRouter(const HomeBannerRecord& banner) {
    BannerJumpRunner::run(*this, banner.type(), banner.item(), banner.share(), BannerJumpRunner::PushOn::TabBar);
}

// The rows.

void MainPageViewController::runGoodsRouter(const Goods& goods) {
    // The helper hands the page to open to the callback, which pushes it if this page still
    // exists.
    VOZedorProduct::productJumpTargetMessage(
        env(), goods.value(), shared_from_this(),
        fnd::bindWeak(this, [](MainPageViewController& self, const std::shared_ptr<ui::ViewController>& next) { self.pushOnTabBar(next); }));
}

void MainPageViewController::openPost(const Post& topic, const std::shared_ptr<ui::TableViewCell>& cell) {
    // The post page takes the post's id from its record.
    auto page = env().postRoutes().postPageOf(topic, uint64_t{0}, true);
    // No page for this record means the tap does nothing.
    if (!page) return;
    // The picture flight starts from a post card; any other cell fails the cast and gets the plain
    // push at the end.
    if (auto card = std::dynamic_pointer_cast<MainPageTopicCell_3>(cell)) {
        page->view();  // loaded now: its head picture is the flight's target
        auto target = headPictureOf(page);
        auto tabBar = env().shellRoutes().tabBarTransitions();
        // The flight needs both a picture to land on and the tab bar's transitions. It pushes the
        // page itself, so the return keeps the page from being pushed twice.
        if (target && tabBar) {
            tabBar->pushViewController(page, card->tagImageView(), target, 0.6);
            return;
        }
    }
    pushOnTabBar(page);
}

}  // namespace zarv
