/*
 * Runs one user's page as a table of five sections, built once by makeSections(), whose callbacks
 * read the current state whenever they are called. A reload sends one request; takeLists() fills
 * the hooked items and the first rows of both tabs from its answer, then showUser() redraws.
 * Further pages come through one pager for each tab, and fatieSelected_ decides which of the two
 * the list section, the footer and the empty message follow. The user id has to be set before
 * viewDidLoad(), because that already sends the first request.
 */
#include "Profile/TadeViewController.h"

#include <algorithm>
#include <cstdint>
#include <cmath>

#include "Core/QAVLoginUtil.h"
#include "Core/QAVNetworkUtil.h"
#include "Core/PostKindRoute.h"
#include "Core/AppEnvironment.h"
#include "Core/MessageRoutes.h"
#include "Core/PostPageRoutes.h"
#include "Core/VOZedorProduct.h"
#include "Widgets/PhotoOneShowViewController.h"
#include "Widgets/RegisterCells.h"
#include "Widgets/SectionList.h"
#include "Widgets/TieZiReplyCell_2.h"
#include "Widgets/TieZiSplitLineCell.h"
#include "Widgets/TieziShowCell.h"
#include "Profile/UserListPages.h"
#include "Profile/MyRenzhengCell.h"
#include "Core/HeadNavigationView.h"
#include "Core/HookedItemEntry.h"
#include "Core/Post.h"
#include "Core/Reply.h"
#include "Core/User.h"
#include "Core/UserPage.h"
#include "Widgets/QAVSheetAlertView.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/TableOptions.h"
#include "foundation/BindWeak.h"
#include "ui/NavigationController.h"

namespace zarv {

namespace {

// The values are positions in the list that makeSections() returns. Rows are inserted by kList and
// the empty message is placed by kTabs, so a section added or moved there must be moved here too.
enum TadeSection : int64_t { kHeader = 0, kHooked = 1, kMoreHooked = 2, kTabs = 3, kList = 4 };
// A reload asks with a size of 6 and the pagers with 10, so the offset of a later page can't be
// worked out as a page number times one size.
constexpr int64_t kTadeFirstPageSize = 6;
constexpr int64_t kTadePageSize = 10;

}  // namespace

TadeViewController::TadeViewController() = default;
TadeViewController::~TadeViewController() = default;

// The order matters: the sections exist before the table that takes them, the cells are registered
// before a row can be dequeued, and the pagers and load handlers are in place before the closing
// headerRereshing() sends the request whose answer needs them.
void TadeViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) bar->changeStyle(kHeadNavigationStyleLight);
    hooked_->setEvents({.itemTapped = fnd::bindWeak(this, &TadeViewController::hookedItemTapped),
                        .moreTapped = fnd::bindWeak(this, &TadeViewController::moreHookedTapped)});
    sections_ = makeSections();
    myTableView_ = pageTable(*this, {.id = "page.list", .frame = view()->bounds(), .sections = sections_, .insetTop = 65, .startAtTop = true});
    registerCells<MyRenzhengCell, MyZhongZarvCell, TadeHeadCell, TieZiSplitLineCell, TieziShowCell, XuanzeView,
                  JiazaiMoreViewCell, TieZiReplyCell_2>(*myTableView_);
    fatieSelected_ = true;
    if (auto bar = headNavigationView()) bar->setTitle(load_.shown().user.nick());
    makePager(posts_, true);
    makePager(replies_, false);
    emptyState_ = EmptyState(fnd::weakSelfAs<QAVBaseViewController>(this), {});
    // A failed load just ends the pull-down indicator here; the lists are filled in takeLists(),
    // which belongs to an answer that was taken.
    load_.attach(*this, {.show = fnd::bindWeak(this, &TadeViewController::showUser),
                         .taking = fnd::bindWeak(this, &TadeViewController::takeLists),
                         .callFailed = fnd::bindWeak(this, [](TadeViewController& self) { self.myTableView_->headerEndRefreshing(); })});
    headerRereshing();
}

// Loading.

void TadeViewController::makePager(PagedRows& pager, bool posts) {
    PagedRows::Events events;
    // The flag captured here names the pager's tab and is compared when the page arrives, not when
    // it was asked for. If posts arrive while the replies are shown, true meets false and nothing
    // is inserted; inserting would announce rows that the list section, which counts shownList(),
    // does not have.
    events.appended = fnd::bindWeak(this, [posts](TadeViewController& self, int64_t first, int64_t count, const fnd::Value&) {
        // The other tab on screen keeps its rows; this tab's list is joined all the same.
        if (posts == self.fatieSelected_) self.myTableView_->insertRowsOfSection(kList, first, count, ui::TableViewRowAnimation::None);
    });
    // This runs for either pager, yet the footer and the empty message are worked out from the tab
    // on screen, so the end of a hidden tab's request can't put its own totals under the visible
    // rows.
    events.footerEnded = fnd::bindWeak(this, [](TadeViewController& self) {
        self.myTableView_->footerEndRefreshing();
        self.updateFooter();
        self.updateEmptyState();
    });
    // Both pagers send the same request, and the two keys pick the posts or the replies out of the
    // answer. The user id is read when a page is asked for, not when the pager is made.
    pager = PagedRows(weak_from_this(), {.rowsKey = posts ? UserPage::kPostsKey : UserPage::kRepliesKey,
                                    .totalKey = posts ? UserPage::kPostTotalKey : UserPage::kReplyTotalKey,
                                    .pageSize = kTadePageSize},
                 fnd::bindWeak(this, [](TadeViewController& self, int64_t start, int64_t size, NetworkResultBlock success,
                                        NetworkResultBlock failed) {
                     self.env().network()->zarvTaDeWithUid(self.uidNum_, start, size, std::move(success), std::move(failed));
                 }),
                 std::move(events));
}

void TadeViewController::headerRereshing() {
    // Both pagers are superseded, not just the visible one, because takeLists() seeds both lists
    // anew and an older next page would otherwise be joined to rows it does not follow.
    posts_.supersede();
    replies_.supersede();
    auto call = load_.start();
    // The parsed header is what load_ shows, while takeLists() gets the raw answer beside it and
    // reads the lists from there.
    env().network()->zarvTaDeWithUid(
        uidNum_, 0, kTadeFirstPageSize,
        call.replies([](const fnd::Value& data) { return UserPageHeader::fromPage(UserPage(data)); }), call.failure());
}

// Seeding gives each pager its first rows and the server's total together, so both tabs are ready
// after one answer. The hooked total is clamped, not cast: 3,000,000,000 is kept as 2,147,483,647,
// where a plain narrowing to 32 bits would give a negative count.
void TadeViewController::takeLists(int64_t, const fnd::Value& data, const UserPageHeader&) {
    const UserPage page(data);
    hooked_->replace(page.articles());
    posts_.seed(page.posts(), page.postTotal());
    replies_.seed(page.replies(), page.replyTotal());
    // The total is a 64-bit count; this page keeps it in 32 bits, saturated.
    hooked_->setTotal(std::clamp<int64_t>(page.total(), INT32_MIN, INT32_MAX));
}

// The lists are already replaced when this runs, so the reload draws the new rows. The empty
// message comes last because its place is measured from the table's sections, which the reload may
// have moved.
void TadeViewController::showUser(const UserPageHeader& shown) {
    if (auto bar = headNavigationView()) bar->setTitle(shown.user.nick());
    myTableView_->headerEndRefreshing();
    updateFooter();
    myTableView_->reloadData();
    updateEmptyState();
}

const PagedRows& TadeViewController::shownList() const {
    // The two pagers are different types, so the cast gives the conditional a common base. Both
    // sides then name the members themselves and the result is a reference to one of them, not to
    // a temporary.
    return fatieSelected_ ? static_cast<const PagedRows&>(posts_) : replies_;
}

void TadeViewController::updateFooter() {
    // The table is null until viewDidLoad() makes it, and a tab can be chosen through the public
    // delegate methods before that.
    if (!myTableView_) return;
    myTableView_->changeTotal(shownList().total(), shownList().count());
}

void TadeViewController::updateEmptyState() {
    if (!myTableView_) return;
    const PagedRows& shown = shownList();
    // Before a list has loaded, having no rows does not mean that the user has none, so no text is
    // chosen yet.
    if (!shown.loaded()) {
        emptyState_.changed(false);
        return;
    }
    // The text is set again on each call because the same view serves both tabs.
    emptyState_.options().empty = {"无相关信息", fatieSelected_ ? "没有搜索到相关帖子" : "没有搜索到相关回帖"};
    emptyState_.loaded(shown.empty());
    const auto& empty = noMessageView();
    if (!empty || empty->isHidden()) return;
    // The view stands in the middle of the page unless the header, the hooked items and the tabs
    // reach further down: then its title comes 30 points under the tab row.
    const ui::Rect tabs = myTableView_->convertRectTo(myTableView_->rectForSection(kTabs), view().get());
    ui::Rect frame = empty->frame();
    // Take a page 800 high, a message view 200 high with its title 120 down inside it, and tabs
    // that end at 400. The middle gives 300 and the tab row gives 400 + 30 - 120 = 310, so the
    // view goes to 310 and its title to 430.
    frame.origin.y = std::max((view()->bounds().height() - frame.height()) / 2,
                              tabs.maxY() + 30 - noMessageTitleLabel()->frame().y());
    empty->setFrame(frame);
}

// Just the visible tab pages further; the other keeps its place until it is chosen.
void TadeViewController::footerRereshing() { fatieSelected_ ? posts_.loadMore() : replies_.loadMore(); }

// Tabs.

void TadeViewController::xuanzeViewfatieButtonDidClick(XuanzeView&) { chooseTab(true); }
void TadeViewController::xuanzeViewhuitieButtonDidClick(XuanzeView&) { chooseTab(false); }

// No request is needed, since one answer seeded both lists. The flag changes first because the
// reload, the footer and the empty message all read it; without the reload the rows on screen
// would still be those of the other tab.
void TadeViewController::chooseTab(bool posts) {
    fatieSelected_ = posts;
    if (!myTableView_) return;
    myTableView_->reloadData();
    updateFooter();
    updateEmptyState();
}

// Hooked items.

void TadeViewController::moreHookedTapped(JiazaiMoreViewCell& cell) {
    // The row's spinner runs while the items are on their way.
    auto spinner = cell.juhua();
    spinner->setHidden(false);
    spinner->startAnimating();
    // Kept as a copyable function because the success and the failure handler each need it. It
    // holds the spinner weakly, so it does nothing if the cell is gone by the time the answer
    // comes.
    const std::function<void()> stop = fnd::bindWeak(spinner.get(), [](ui::ActivityIndicator& s) {
        s.stopAnimating();
        s.setHidden(true);
    });
    // The number of items already held goes with the request to say where the next ones start:
    // with 9 on the page, 9 is sent.
    env().network()->zarvMoreZhongZarvWithUid(
        QAVLoginUtil::selfUid(), uidNum_, static_cast<int64_t>(hooked_->count()),
        fnd::bindWeak(this, [stop](TadeViewController& self, int64_t, const std::string&, const fnd::Value& data) {
            self.hooked_->append(RecordList<HookedItemEntry>(HookedItemsPage(data).articles()));
            // The whole table is reloaded because an append can change the number of item rows,
            // the height of the last one and whether the "more" row is still there.
            if (self.myTableView_) self.myTableView_->reloadData();
            stop();
        }),
        // A failure stops the spinner too, so that the row can be tapped again.
        [stop](int64_t, const std::string&, const fnd::Value&) { stop(); });
}

void TadeViewController::hookedItemTapped(const HookedItemEntry& entry) {
    const int64_t tid = entry.tid();
    std::vector<std::string> titles;
    // A tid of 0 means there is no post to open, so the sheet offers the goods alone.
    if (tid != 0) titles.push_back("查看原文");
    titles.push_back("去解Zarv");
    // The product and the tid are copied into the handler, since the entry is a reference that the
    // rows may replace while the sheet is open.
    const fnd::Value product = entry.product();
    auto sheet = QAVSheetAlertView::initBtnMessage(
        titles,
        fnd::bindWeak(this, [tid, product](TadeViewController& self, int64_t, const std::string& title) {
            // The choice is told by its title, not its index: "去解Zarv" is at 1 when there is a
            // post and at 0 when there is none.
            if (title == "查看原文") {
                if (auto page = self.env().postRoutes().postPage(tid, 0, false)) self.push(page);
                return;
            }
            VOZedorProduct::productJumpTargetMessage(
                self.env(), product, self.shared_from_this(),
                fnd::bindWeak(&self, [](TadeViewController& page, const std::shared_ptr<ui::ViewController>& target) {
                    page.push(target);
                }));
        }),
        {});
    sheet->showInView(view());
}

// Header.

void TadeViewController::tadeHeadCell(TadeHeadCell&, ui::ImageView&) {
    // Until an answer with a user has come there is no record to take a picture from, so the tap
    // gives a message.
    if (!load_.shown().user.exists()) {
        showProgressViewWithText("信息错误", kProgressError);
        return;
    }
    push(PhotoOneShowViewController::onlyShowing(load_.shown().user.head()));
}

void TadeViewController::tadeHeadCell(TadeHeadCell&, ui::Button& button) {
    if (!QAVLoginUtil::getLoginState()) return;
    if (uidNum_ == QAVLoginUtil::selfUid()) {
        showProgressViewWithText("自己？", kProgressError);
        return;
    }
    // The button is recognised by its title, so the text set in the header cell and the text here
    // have to change together.
    if (button.titleForState(ui::Normal) != "私聊") return;
    push(env().messageRoutes().chatPage(uidNum_, load_.shown().user));
}

// The list.

size_t TadeViewController::hookedRows() const {
    // The extra row is the title, which goes away together with the last item. With three rows of
    // items the section has 4 rows, numbered 0 to 3.
    return hooked_->count() == 0 ? 0 : 1 + static_cast<size_t>(hooked_->rowsOfThree());
}

std::shared_ptr<SectionList> TadeViewController::makeSections() {
    using Self = TadeViewController;
    TableSection header{.height = [](int64_t, double) { return TadeHeadCell::tadeHeadCellHeight(); }, .cell = fnd::bindWeak(this, &Self::headerCell)};
    TableSection hooked{
        .rows = fnd::bindWeak(this, [](Self& self) { return static_cast<int64_t>(self.hookedRows()); }),
        .height = fnd::bindWeak(this, [](Self& self, int64_t row, double W) {
            if (row == 0) return TieZiSplitLineCell::tieZiSplitLineCellHeight();
            // The height is cut to whole points, and the last item row gets 10 more as a bottom
            // margin when no "more" row follows. A computed 120.7 becomes 120, or 130 for that
            // last row.
            double h = std::trunc(MyZhongZarvCell::myZhongZarvCellHeight(W));
            const bool last = static_cast<size_t>(row) + 1 == self.hookedRows();
            if (last && !self.hooked_->hasMore()) h += 10;
            return h;
        }),
        .cell = fnd::bindWeak(this, &Self::hookedCell)};
    TableSection moreHooked{
        .rows = fnd::bindWeak(this, [](Self& self) { return self.hooked_->hasMore() ? int64_t{1} : 0; }),
        .height = [](int64_t, double) { return static_cast<double>(JiazaiMoreViewCell::jiazaiMoreCellHeight()); },
        .cell = fnd::bindWeak(this, [](Self& self, ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
            auto cell = table.dequeue<JiazaiMoreViewCell>(path);
            self.hooked_->setUpMore(*cell);
            return cell;
        })};
    TableSection tabs{.height = [](int64_t, double) { return XuanzeView::xuanzeViewCellHeight(); },
                      .cell = fnd::bindWeak(this, [](Self& self, ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
                          auto cell = table.dequeue<XuanzeView>(path);
                          // The tabs show the server's totals, not the number of rows loaded so
                          // far.
                          cell->setUpXuanzeCellWithNum1(self.posts_.total(), self.replies_.total());
                          cell->setDelegate(fnd::weakSelfAs<XuanzeViewDelegate>(&self));
                          return cell;
                      })};
    // One section serves both tabs, and each callback looks at fatieSelected_ for itself. The
    // count, height, cell and tap must agree on the tab, which is why a change of the flag is
    // followed by a reload.
    TableSection list{
        .rows = fnd::bindWeak(this, [](Self& self) { return self.shownList().count(); }),
        .height = fnd::bindWeak(this, [](Self& self, int64_t row, double W) {
            if (self.fatieSelected_) return TieziShowCell::setTieziShowCellHeight();
            // A reply's height depends on its content and the width. The false, false, 0 given
            // here must match those given to the cell's setup below, or the row is measured for
            // another layout.
            return TieZiReplyCell_2::tieZiReplyCell_2Height(self.replies_.row(row), false, false, 0, W);
        }),
        .cell = fnd::bindWeak(this, [](Self& self, ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
            if (self.fatieSelected_) {
                auto cell = table.dequeue<TieziShowCell>(path);
                cell->setTieziShowCellWithDict(self.posts_.row(path.row), 0);
                return cell;
            }
            auto cell = table.dequeue<TieZiReplyCell_2>(path);
            cell->setupTieZiReplyCell_2(self.replies_.row(path.row), false, false, 0);
            return cell;
        }),
        .select = fnd::bindWeak(this, [](Self& self, ui::TableView&, ui::IndexPath path) {
            // The row is checked against the current list before it is read: with 6 rows, 5 is the
            // last one accepted.
            if (path.row < 0 || path.row >= self.shownList().count()) return;
            if (self.fatieSelected_) {
                self.push(PostKindRoute::page(self.env(), self.posts_.row(path.row), kFromUserPage));
                return;
            }
            // A reply carries no address of its own: the video page then loads it itself.
            const CommentedPost commented = self.replies_.row(path.row).commentedPost();
            // Tapping a reply opens the post it was written under, not the reply.
            self.push(PostKindRoute::page(self.env(), commented.tid(), commented.isVideoPost(), "", kFromUserPage));
        })};
    return SectionList::make({header, hooked, moreHooked, tabs, list}, {.deselectsOnTap = true});
}

// Cells are reused, so the delegate, the data and the blocks are all set again on each call, and
// what is drawn comes from load_.shown().
std::shared_ptr<ui::TableViewCell> TadeViewController::headerCell(ui::TableView& tableView, ui::IndexPath indexPath) {
    auto cell = tableView.dequeue<TadeHeadCell>(indexPath);
    cell->setDelegate(fnd::weakSelfAs<TadeHeadCellDelegate>(this));
    cell->setUpTadeHeadWithDict(load_.shown().user, environment());
    cell->setupFans(load_.shown().fans, load_.shown().follows);
    cell->setFansBlock(fnd::bindWeak(this, [](TadeViewController& page) { page.push(UserListPages::fans(page.uidNum_)); }));
    cell->setCareBlock(fnd::bindWeak(this, [](TadeViewController& page) { page.push(UserListPages::follows(page.uidNum_)); }));
    cell->setLevelRuleBlock(fnd::bindWeak(this, [](TadeViewController& page) { page.push(UserListPages::levelRule(page.uidNum_)); }));
    // A follow the server took stays when the header is drawn again.
    cell->setFollowChanged(fnd::bindWeak(this, [](TadeViewController& page, int32_t isCare, int64_t fans) {
        // Written back into the shown record because headerCell() draws from it; otherwise a tab
        // switch, which reloads the table, would bring back the old follow state and count.
        if (page.load_.shown().user.exists()) page.load_.shown().user.setCare(isCare != 0);
        page.load_.shown().fans = fans;
    }));
    return cell;
}

std::shared_ptr<ui::TableViewCell> TadeViewController::hookedCell(ui::TableView& tableView, ui::IndexPath indexPath) {
    if (indexPath.row == 0) {
        auto cell = tableView.dequeue<TieZiSplitLineCell>(indexPath);
        cell->setupTieZiSplitLineCell("他中Zarv的");
        return cell;
    }
    auto cell = tableView.dequeue<MyZhongZarvCell>(indexPath);
    // Row 0 is the title, so table row 2 is item row 1. hookedRows() counts that same extra row,
    // and the two must stay in step.
    hooked_->setUpRow(*cell, indexPath.row - 1);
    return cell;
}

}  // namespace zarv
