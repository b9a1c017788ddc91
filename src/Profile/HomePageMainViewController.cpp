/*
 * Runs the signed-in user's own page: a header, filter chips, hooked items three to a row, a more
 * row and the settings. Whole-page loads go through page_, the chips' and the more row's lists
 * through list_, and starting one kind drops the other's pending answer, so a late reply cannot
 * overwrite newer rows. Answers are stored in members, which the table's sections read afresh at
 * each reload. Without a login a child controller covers the page until the login notification
 * fades it out.
 */
#include "Profile/HomePageMainViewController.h"

#include <algorithm>
#include <cmath>

#include "Core/AppEnvironment.h"
#include "Core/QAVLoginUtil.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/ImageExtension.h"
#include "Category/SafeAccess.h"
#include "Category/VOZedor.h"
#include "Category/VOZedorAnalytics.h"
#include "Core/MallRoutes.h"
#include "Core/MessageRoutes.h"
#include "Core/OrderRoutes.h"
#include "Core/PostPageRoutes.h"
#include "Core/VOZedorProduct.h"
#include "Profile/BianjiController.h"
#include "Profile/FetchMyInfo.h"
#include "Profile/UserListPages.h"
#include "Profile/HuiTieViewController.h"
#include "Profile/KongbaiViewCell.h"
#include "Profile/MyShezhiCell.h"
#include "Profile/MyZhongZarvViewCell.h"
#include "Profile/NotLoggedInHomeViewController.h"
#include "Profile/ShezhiController.h"
#include "Profile/TieziShowController.h"
#include "Core/QAVSNSUtil.h"
#include "Core/QAVSheetView.h"
#include "Core/HookedItemEntry.h"
#include "Core/TopicCategory.h"
#include "Core/User.h"
#include "Core/MyPage.h"
#include "Widgets/PhotoOneShowViewController.h"
#include "Widgets/QAVSheetAlertView.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/RegisterCells.h"
#include "Widgets/SectionList.h"
#include "Widgets/TableOptions.h"
#include "foundation/UserDefaults.h"
#include "render/Renderer.h"
#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace zarv {

namespace {

// Anything that is not an array, such as nil, becomes an empty one, so the chips can be built from
// the result in either case.
fnd::Value homePageMainArrayOrEmpty(const fnd::Value& v) { return v.isArray() ? v.mutableCopy() : fnd::Value::array(); }

// The profile editor's save, answered by the header's section.
struct ProfileSavedAnswer : BianjiControllerDelegate {
    // Has to be set before the object is handed out, since calling an empty std::function throws.
    std::function<void()> saved;
    void bianjicontrollerWithBianjiController(BianjiController&, ui::Button&) override { saved(); }
};

// The chips' taps, answered by their section.
struct ChipTapAnswer : MypageChoseCellDelegate {
    std::function<void(ui::ScrollView&, ChoseBtn&)> chosen;
    void mypageChoseCell(MypageChoseCell&, ui::ScrollView& strip, ChoseBtn& btn) override { chosen(strip, btn); }
};

}  // namespace

HomePageMainViewController::HomePageMainViewController() = default;
HomePageMainViewController::~HomePageMainViewController() = default;

int64_t HomePageMainViewController::selfuid() const { return env().selfUid(); }

void HomePageMainViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    auto bar = headNavigationView();
    bar->setTitle("我");
    bar->setupRightImage(ui::Image::named("社区消息Icon"));
    bar->setupHintView();
    observe(kLoginSuccessNotification, &HomePageMainViewController::loginSuccessNotification);
    observe(QAVLoginOutNotification, &HomePageMainViewController::logoutNotification);
    // These hooks receive the outcome of the loads headerRereshing starts: a page goes to
    // showMyPage, and a failed call only ends the pull, leaving the old rows in place.
    page_.setHooks({.show = fnd::bindWeak(this, &HomePageMainViewController::showMyPage),
                    .callFailed = fnd::bindWeak(this, [](HomePageMainViewController& self) { self.myTableView_->headerEndRefreshing(); })});
    hooked_->setEvents({.itemTapped = fnd::bindWeak(this, [](HomePageMainViewController& self, const HookedItemEntry& entry) {
                            // A reload can bring back an item whose unhooking is still out. A tap
                            // on it then opens no sheet, so the same item is not unhooked twice.
                            if (self.unhooking_.count(entry.itemId())) return;
                            self.openItemSheet(entry);
                        }),
                        .moreTapped = fnd::bindWeak(this, &HomePageMainViewController::moreTapped)});
    // Empty lists are put in place before the table is built and can ask for rows.
    hooked_->replace(fnd::Value::array());
    choseArray_ = RecordList<TopicCategory>(fnd::Value::array());
    setUpMyCells();
    headerRereshing();
}

// A sign-out can happen while this page is already on screen, when viewWillAppear does not run, so
// the cover is put up from here too.
void HomePageMainViewController::logoutNotification(const fnd::Notification&) {
    backToTop();
    appearanceStep();
}

// Whoever signs in next sees their header first, not the rows where the last user left the list.
void HomePageMainViewController::backToTop() {
    if (myTableView_) myTableView_->setContentOffset(myTableView_->minimumContentOffset());
}

void HomePageMainViewController::setUpMyCells() {
    // The more row is one cell kept by the page instead of a dequeued one, because its spinner is
    // started and stopped from several methods. Its delegate is hooked_, which reports the tap
    // through moreTapped.
    jiazaiMoreCell_ = JiazaiMoreViewCell::create();
    jiazaiMoreCell_->setAccessibilityIdentifier("list.moreRow");
    jiazaiMoreCell_->setDelegate(hooked_);
    sections_ = makeSections();
    myTableView_ = pageTable(*this, {.id = "page.list", .sections = sections_, .insetTop = 65, .insetBottom = 49, .startAtTop = true});
    registerCells<MyHeadViewCell, MypageChoseCell, MyZhongZarvCell, MyZhongZarvViewCell>(*myTableView_);
    myTableView_->registerCellClass(MyShezhiCell::kReuseIdentifier, [](const std::string&) { return MyShezhiCell::myShezhiCell(); });
    myTableView_->registerCell<KongbaiViewCell>();
}

void HomePageMainViewController::viewWillAppear(bool animated) {
    QAVBaseViewController::viewWillAppear(animated);
    appearanceStep();
}

// Runs at each appearance and after a sign-out, so it must bear repetition: a notLoggedVC_ that is
// already set means the cover is up, and no second one is added.
void HomePageMainViewController::appearanceStep() {
    auto bar = headNavigationView();
    if (!bar) return;
    if (env().defaults()->boolForKey("Products_Online")) {
        bar->setupLeftImage(ui::Image::named("邀请朋友"), {1, 18, 55, 45}, "nav.invite");
        bar->hideLeftBtn(false);
    } else {
        bar->hideLeftBtn(true);
    }
    if (!QAVLoginUtil::checkLoginStateOnly() && !notLoggedVC_) {
        notLoggedVC_ = std::make_shared<NotLoggedInHomeViewController>();
        notLoggedVC_->setActionSetUpBtn(fnd::bindWeak(this, &HomePageMainViewController::gotoSheZhiViewController));
        // Usual order for a child controller: it is added first, then its view is sized and
        // inserted, and last it is told that the move is done.
        addChildViewController(notLoggedVC_);
        notLoggedVC_->view()->setFrame(view()->bounds());
        view()->addSubview(notLoggedVC_->view());
        notLoggedVC_->didMoveToParentViewController(shared_from_this());
    }
    updateStatusBarStyle();
}

void HomePageMainViewController::updateStatusBarStyle() {
    if (auto bar = headNavigationView())
        bar->changeStyle(QAVLoginUtil::checkLoginStateOnly() ? kHeadNavigationStyleDark : kHeadNavigationStyleLight);
}

void HomePageMainViewController::loginSuccessNotification(const fnd::Notification&) {
    if (notLoggedVC_ && QAVLoginUtil::checkLoginStateOnly()) {
        updateStatusBarStyle();
        // The closures below hold the cover through this pointer, so it lives until its fade has
        // ended.
        auto cover = notLoggedVC_;
        ui::Animation::animateWithDuration(
            0.3, [cover] { cover->view()->setAlpha(0); },
            fnd::bindWeak(this, [cover](HomePageMainViewController& self, bool) {
                cover->view()->removeFromSuperview();
                cover->willMoveToParentViewController(nullptr);
                cover->removeFromParentViewController();
                // Cleared only if it is still the cover that faded. From then on appearanceStep
                // can put up a new one.
                if (self.notLoggedVC_ == cover) self.notLoggedVC_.reset();
            }));
    }
    // The page is loaded again even when no cover was up, since the signed-in user may have
    // changed.
    backToTop();
    headerRereshing();
}

// --- loading

void HomePageMainViewController::headerRereshing() {
    // Loads the whole page anew and returns the filter to its start, with no chip chosen and
    // category 0. With uid 0 nobody is signed in, so the pull just ends and nothing is requested.
    const int64_t uid = selfuid();
    if (uid == 0) {
        if (myTableView_) myTableView_->headerEndRefreshing();
        return;
    }
    // While this is false, the next table reload fills the chips again.
    isChose_ = false;
    categoryid_ = 0;
    // A chip's or the more row's list still out is dropped (and an unhook's undo with it).
    list_.start();
    if (jiazaiMoreCell_) {
        jiazaiMoreCell_->juhua()->stopAnimating();
        jiazaiMoreCell_->juhua()->setHidden(true);
    }
    // The converter turns the raw data into a MyPage, which then reaches showMyPage through the
    // hook set in viewDidLoad.
    auto call = page_.start(uid);
    env().network()->zarvWoDeWithUid(uid, call.replies([](const fnd::Value& data) { return MyPage(data); }), call.failure());
}

// All parts of the answer are stored before the single reload at the end, so the row counts and
// heights of the sections come from the same answer.
void HomePageMainViewController::showMyPage(const MyPage& page) {
    myTableView_->headerEndRefreshing();
    hooked_->replace(page.articles());
    choseArray_ = RecordList<TopicCategory>(homePageMainArrayOrEmpty(page.categories()));
    isShowOrder_ = page.showsOrders();
    uinfoDict_ = page.info();
    // The profile kept with the login is refreshed from this answer too, so it does not fall
    // behind the header.
    QAVLoginUtil::saveLoginInfoWithDict(uinfoDict_.value());
    hooked_->setTotal(page.total());
    shareStr_ = page.shareURL();
    env().defaults()->setObject(fnd::Value(shareStr_), "AppShareURLStr");
    titleStr_ = "Zarv";
    myTableView_->reloadData();
}

// A chip's or the more row's list replaces the page's hooked items: a reload of the page still
// out is dropped, and its pull ends.
void HomePageMainViewController::supersedePageLoad() {
    // A cancelled load no longer reports back, so nobody else would end its pull.
    page_.cancel();
    if (myTableView_) myTableView_->headerEndRefreshing();
}

// The tab can be selected before the view has loaded. The table is then null, and viewDidLoad
// makes the first load itself.
void HomePageMainViewController::mainTabBarFirstSelect() {
    if (myTableView_) headerRereshing();
}

void HomePageMainViewController::mainTabBarSelectAgain() {
    // The list is inset by 65 at the top, so an offset of -65 shows its first row just below the
    // bar.
    if (myTableView_) myTableView_->setContentOffset({0, -65}, true);
}

// Fetches the profile alone. The hooked items and the chosen chip stay as they are, whereas
// headerRereshing would reset them.
void HomePageMainViewController::profileSaved() {
    fetchMyInfo(env(), fnd::bindWeak(this, [](HomePageMainViewController& self, const User& info) {
        self.uinfoDict_ = info;
        self.myTableView_->reloadData();
    }));
}

// --- the list

std::shared_ptr<SectionList> HomePageMainViewController::makeSections() {
    using Self = HomePageMainViewController;
    auto fixed = [](double h) { return [h](int64_t, double) { return h; }; };
    auto count = [](const Self& self) { return static_cast<int64_t>(self.hooked_->count()); };
    // The header's and the chips' sections own what answers the editor and the chips.
    auto saved = std::make_shared<ProfileSavedAnswer>();
    saved->saved = fnd::bindWeak(this, &Self::profileSaved);
    auto chipTap = std::make_shared<ChipTapAnswer>();
    chipTap->chosen = fnd::bindWeak(this, &Self::choseTapped);
    TableSection head{.height = fnd::bindWeak(this, [](Self& self, int64_t, double) { return MyHeadViewCell::myHeadViewCellHeightBool(self.isShowOrder_); }),
                      .cell = fnd::bindWeak(this, [saved](Self& self, ui::TableView& table, ui::IndexPath path) { return self.headCell(table, path, saved); })};
    TableSection chose{
        .height = fnd::bindWeak(this, [](Self& self, int64_t, double) { return MypageChoseCell::setMypageChoseCellHeightWithArray(self.choseArray_); }),
        .cell = fnd::bindWeak(this, [chipTap](Self& self, ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
            auto cell = table.dequeue<MypageChoseCell>(path);
            cell->setDelegate(chipTap);
            // After a chip was tapped, a reload leaves the cell's chips as they stand.
            // headerRereshing clears the flag, so a page load fills them with the new categories.
            if (!self.isChose_) cell->setMypageChoseCellWithArray(self.choseArray_);
            return cell;
        })};
    // Items sit three to a row, rounded up: 7 items give (7 + 2) / 3 = 3 rows. With none, one row
    // remains for the cell that stands for an empty list.
    TableSection items{
        .rows = fnd::bindWeak(this, [count](Self& self) { return count(self) == 0 ? 1 : (count(self) + 2) / 3; }),
        .height = fnd::bindWeak(this, [count](Self& self, int64_t row, double W) {
            const int64_t n = count(self);
            if (n == 0) return static_cast<double>(MyZhongZarvViewCell::myZhongZarvViewHeight(W));
            double h = std::trunc(MyZhongZarvCell::myZhongZarvCellHeight(W));
            // The last row gets ten points more when no more row follows it. With 7 items that is
            // row 2.
            if (row == (n + 2) / 3 - 1 && !self.hooked_->hasMore()) h += 10;
            return h;
        }),
        .cell = fnd::bindWeak(this, [](Self& self, ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
            if (self.hooked_->count() == 0) return table.dequeue<MyZhongZarvViewCell>(path);
            auto cell = table.dequeue<MyZhongZarvCell>(path);
            self.hooked_->setUpRow(*cell, path.row);
            return cell;
        })};
    // This section has no row at all once everything is listed.
    TableSection more{.rows = fnd::bindWeak(this, [](Self& self) { return self.hooked_->hasMore() ? int64_t{1} : 0; }),
                      .height = fnd::bindWeak(this, [](Self&, int64_t, double) { return static_cast<double>(JiazaiMoreViewCell::jiazaiMoreCellHeight()); }),
                      .cell = fnd::bindWeak(this, [](Self& self, ui::TableView&, ui::IndexPath) -> std::shared_ptr<ui::TableViewCell> {
                          self.hooked_->setUpMore(*self.jiazaiMoreCell_);
                          return self.jiazaiMoreCell_;
                      })};
    TableSection shezhi{.height = fixed(MyShezhiCell::kHeight),
                        .cell = [](ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> { return table.dequeue<MyShezhiCell>(path); },
                        .select = fnd::bindWeak(this, [](Self& self, ui::TableView&, ui::IndexPath) { self.gotoSheZhiViewController(); })};
    TableSection gap{.height = fixed(KongbaiViewCell::kHeight),
                     .cell = [](ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> { return table.dequeue<KongbaiViewCell>(path); }};
    return SectionList::make({head, chose, items, more, shezhi, gap});
}

// The user's own header: editing the profile, the fans, the follows and the level rules.
std::shared_ptr<ui::TableViewCell> HomePageMainViewController::headCell(ui::TableView& table, ui::IndexPath indexPath,
                                                                      const std::weak_ptr<BianjiControllerDelegate>& profileSaved) {
    // The callbacks are set again at each dequeue, since the cell may be a new one. The page owns
    // the table and so its cells, which is why each callback holds the page weakly.
    auto cell = table.dequeue<MyHeadViewCell>(indexPath);
    cell->setDelegate(fnd::weakSelfAs<MyHeadViewCellDelegate>(this));
    cell->setBlock(fnd::bindWeak(this, [profileSaved](HomePageMainViewController& self) {
        if (!QAVLoginUtil::getLoginState()) return;
        auto page = std::make_shared<BianjiController>();
        page->setDelegate(profileSaved);
        self.pushOnTabBar(page);
    }));
    cell->setFansBlock(fnd::bindWeak(this, [](HomePageMainViewController& self) {
        self.pushOnTabBar(UserListPages::fans(self.selfuid()));
    }));
    cell->setCareBlock(fnd::bindWeak(this, [](HomePageMainViewController& self) {
        self.pushOnTabBar(UserListPages::follows(self.selfuid()));
    }));
    cell->setHonorBlock(fnd::bindWeak(this, [](HomePageMainViewController& self) {
        self.pushOnTabBar(UserListPages::levelRule(self.selfuid()));
    }));
    cell->setUpMyHeadViewWithDict(uinfoDict_);
    return cell;
}

// --- chips and more

void HomePageMainViewController::choseTapped(ui::ScrollView& strip, ChoseBtn& btn) {
    // Moves the strip if the tapped chip sits too near the right edge, then loads that chip's
    // items in place of the list.
    const double W = ui::Screen::main().bounds().width();
    const ui::Rect inWindow = btn.convertRectTo(btn.bounds(), nullptr);
    const double gap = W - inWindow.maxX() - 70;
    // gap is the room left after keeping 70 points free beside the chip. With a width of 375 and a
    // chip ending at 340 it is -35, so an offset of 0 becomes 35 and the chip ends at 305. The
    // last chip has no neighbour to reveal and is left where it is.
    if (gap < 0 && btn.tag() + 1 != static_cast<int64_t>(choseArray_.size())) {
        const double x = strip.contentOffset().x - gap;
        // This is a shared pointer, so the strip lives as long as the animation's closure.
        auto weakStrip = std::static_pointer_cast<ui::ScrollView>(strip.shared_from_this());
        ui::Animation::animateWithDuration(0.3, [weakStrip, x] { weakStrip->setContentOffset({x, 0}); });
    }
    // Set before the answer's reload, which would otherwise fill the chips again.
    isChose_ = true;
    categoryid_ = TopicCategory(btn.dict()).id();
    supersedePageLoad();
    // Starting anew makes earlier tickets stale. When chip A and then chip B are tapped quickly, a
    // late answer for A is ignored.
    auto ticket = list_.start();
    jiazaiMoreCell_->juhua()->stopAnimating();
    jiazaiMoreCell_->juhua()->setHidden(true);
    env().network()->zarvWoDeChoseBtnWithCategoryid(
        categoryid_, selfuid(), 0, 6,
        ticket(fnd::bindWeak(this, [](HomePageMainViewController& self, int64_t, const std::string&, const fnd::Value& data) {
            const HookedItemsPage page(data);
            self.hooked_->replace(page.articles());
            self.hooked_->setTotal(page.total());
            self.myTableView_->reloadData();
        })),
        showFailureOnly);
}

// Extends the list on show: categoryid_ is the last tapped chip's category, or 0 after a page
// load.
void HomePageMainViewController::moreTapped(JiazaiMoreViewCell& cell) {
    cell.juhua()->setHidden(false);
    cell.juhua()->startAnimating();
    supersedePageLoad();
    auto ticket = list_.start();
    // Needed by both outcomes. A dropped ticket calls neither of them, which is why
    // headerRereshing and choseTapped stop the spinner themselves.
    auto stopSpinner = [](HomePageMainViewController& self) {
        self.jiazaiMoreCell_->juhua()->setHidden(true);
        self.jiazaiMoreCell_->juhua()->stopAnimating();
    };
    // Continues behind the items already listed: with 6 on show the request starts at 6 and asks
    // for 21, and the answer is appended instead of replacing the rows.
    env().network()->zarvWoDeChoseBtnWithCategoryid(
        categoryid_, selfuid(), static_cast<int64_t>(hooked_->count()), 21,
        ticket(fnd::bindWeak(this, [stopSpinner](HomePageMainViewController& self, int64_t, const std::string&, const fnd::Value& data) {
            self.hooked_->append(RecordList<HookedItemEntry>(HookedItemsPage(data).articles()));
            self.myTableView_->reloadData();
            stopSpinner(self);
        })),
        ticket(fnd::bindWeak(this, [stopSpinner](HomePageMainViewController& self, int64_t, const std::string&, const fnd::Value&) {
            stopSpinner(self);
        })));
}

// --- hooked items

void HomePageMainViewController::openItemSheet(const HookedItemEntry& entry) {
    // The handler tells the actions apart by title, because the first one is optional and shifts
    // the indexes. The texts here and in the handler must stay the same. An item with tid 0 has no
    // original post to open.
    std::vector<std::string> titles;
    if (entry.tid() != 0) titles.push_back("查看原文");
    titles.push_back("去解Zarv");
    titles.push_back("取消中Zarv");
    auto sheet = QAVSheetAlertView::initBtnMessage(
        titles,
        fnd::bindWeak(this, [entry](HomePageMainViewController& self, int64_t, const std::string& title) {
            if (title == "查看原文") {
                if (auto page = self.env().postRoutes().postPage(entry.tid(), 0, false)) self.pushOnTabBar(page);
            } else if (title == "去解Zarv") {
                VOZedorProduct::productJumpTargetMessage(
                    self.env(), entry.product(), self.shared_from_this(),
                    fnd::bindWeak(&self, [](HomePageMainViewController& page, const std::shared_ptr<ui::ViewController>& next) {
                        page.pushOnTabBar(next);
                    }));
            } else if (title == "取消中Zarv") {
                self.unhook(entry);
            }
        }),
        nullptr);
    sheet->showInView(view());
}

// Takes the item off the list at once and then asks the server; only a failure brings it back.
void HomePageMainViewController::unhook(const HookedItemEntry& entry) {
    const int64_t id = entry.itemId();
    // The item is looked up by id because the list may have changed since the sheet was opened. An
    // index equal to the count means it is no longer there, and nothing is sent.
    const size_t index = hooked_->indexOfItem(id);
    if (index == hooked_->count()) return;
    const HookedItemEntry removed = hooked_->removeAt(index);
    // The total follows the removal: 7 items of 20 become 6 of 19, and a failure restores both
    // numbers.
    hooked_->setTotal(hooked_->total() - 1);
    myTableView_->reloadData();
    // From here until the answer, taps on this item are ignored, should a reload bring it back.
    unhooking_.insert(id);
    // Marks which list is on show now, for the failure handler to compare with.
    const auto listShown = list_.latest();
    env().network()->attentionArticleid(
        id, 2, 0,
        fnd::bindWeak(this, [id](HomePageMainViewController& self, int64_t, const std::string&, const fnd::Value&) {
            self.unhooking_.erase(id);
        }),
        fnd::bindWeak(this, [id, index, removed, listShown](HomePageMainViewController& self, int64_t, const std::string&,
                                                            const fnd::Value&) {
            // Done before the early return below; otherwise the item would go on ignoring taps.
            self.unhooking_.erase(id);
            // A list loaded since then already shows the server's state.
            if (!listShown.current()) return;
            self.hooked_->insertAt(index, removed);
            self.hooked_->setTotal(self.hooked_->total() + 1);
            self.myTableView_->reloadData();
        }));
}

// --- header events

void HomePageMainViewController::myHeadViewCellHeadDidClick(MyHeadViewCell&, ui::View&) {
    // Until a profile has arrived there is no picture to open, so a message is shown instead.
    if (uinfoDict_.isNil()) {
        showProgressViewWithText("信息错误", kProgressError);
        return;
    }
    pushOnTabBar(PhotoOneShowViewController::onlyShowing(uinfoDict_.head()));
}

// Shared by three header buttons. Title and type are passed separately, so each caller has to give
// a matching pair, such as 我赞过的 with 3.
void HomePageMainViewController::pushOwnPosts(const std::string& title, int32_t type) {
    auto page = std::make_shared<TieziShowController>();
    page->setTitleStr(title);
    page->setTypeNum(type);
    pushOnTabBar(page);
}

void HomePageMainViewController::myHeadViewCellFaTieViewDidClick(MyHeadViewCell&, ui::Button&) { pushOwnPosts("我的晒物", 1); }

void HomePageMainViewController::myHeadViewCellHuiTieViewDidClick(MyHeadViewCell&, ui::Button&) {
    auto page = std::make_shared<HuiTieViewController>();
    page->setHuiTieEnum(1, selfuid());
    pushOnTabBar(page);
}

void HomePageMainViewController::myHeadViewCellShouCangViewDidClick(MyHeadViewCell&, ui::Button&) { pushOwnPosts("我收藏的", 2); }

void HomePageMainViewController::myHeadViewCellZanViewDidClick(MyHeadViewCell&, ui::Button&) { pushOwnPosts("我赞过的", 3); }

// The route may give no page, and then the tap does nothing. The cart below works in the same way.
void HomePageMainViewController::myHeadViewCellDingdanBtnClick(MyHeadViewCell&, ui::Button&) {
    if (auto page = env().orderRoutes().ordersPage()) pushOnTabBar(page);
}

void HomePageMainViewController::myHeadViewCellShopCarBtnClick(MyHeadViewCell&, ui::Button&) {
    if (auto page = env().mallRoutes().cartPage()) pushOnTabBar(page);
}

// --- bar, settings, invitation

void HomePageMainViewController::btnRight() {
    if (!QAVLoginUtil::getLoginState()) return;
    if (auto centre = env().messageRoutes().messageCentre()) pushOnTabBar(centre);
    // Recorded after the login check, so a tap that ended there is not counted.
    VOZedorAnalytics::analyticsEventId(kMessagePageSelect, [](const fnd::Value& attributes) {
        safeSetObject(attributes, "我的页进入", "进入来源");
    });
}

// On this page the left button invites friends instead of going back. The sheet is laid over the
// key window if there is one, otherwise over the page's own view.
void HomePageMainViewController::btnLeft() {
    auto sheet = QAVSheetView::initWithFrame(ui::Screen::main().bounds(), "邀请朋友", kSheetShare);
    sheet->addAllShareBtnAction(env(), fnd::bindWeak(this, &HomePageMainViewController::invite));
    auto window = ui::Application::shared().keyWindow();
    sheet->showSelfInView(window ? std::static_pointer_cast<ui::View>(window) : view());
}

// Link and title are those showMyPage stored from the last page answer. The last argument carries
// the inviting user, for example friend_42 for uid 42.
void HomePageMainViewController::invite(int64_t snsType) {
    env().sns()->shareWebPage(snsType, titleStr_, "", shareStr_, nullptr,
                                               "friend_" + std::to_string(selfuid()));
}

// Settings get a navigation controller of their own, so they can push further pages inside the
// presentation.
void HomePageMainViewController::gotoSheZhiViewController() {
    auto page = std::make_shared<ShezhiController>();
    page->setIsFirst(true);
    auto nav = std::make_shared<ui::NavigationController>(page);
    nav->setNavigationBarHidden(true);
    // The tab bar's navigation is preferred both for the picture and for presenting; without it
    // this page serves for both.
    auto root = tabBarNavigation();
    // The screen under the sheet, darkened and blurred, is the page's backdrop.
    ui::View& shown = root ? *root->view() : *view();
    // The picture has to be taken before the settings are presented, or it would no longer show
    // just the screen beneath.
    page->setBackdropImage(applyDarkEffect(render::Renderer().renderView(shown, shown.bounds().size)));
    if (root) root->presentViewController(nav, true);
    else presentViewController(nav, true);
}

}  // namespace zarv
