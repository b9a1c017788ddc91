/*
 * Runs the page of one item: a head with picture, counts, hook button and circle row, above a
 * table that shows either related posts or related goods. One first request fills the head, both
 * main lists and both tabs' word groups; later requests come from the shown tab's pager, and their
 * replies also refresh both totals and the groups they carry. The table's closures read showLeft_,
 * the pagers and the group arrays when they run, so a change of state needs a reload, not new
 * sections. The head and the sections must exist before the table, and all three before the first
 * request.
 */
#include "Item/ZarvSelfViewController.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>

#include "Core/BindWeakBoth.h"
#include "Core/Item.h"
#include "Core/Post.h"
#include "Core/QAVLoginUtil.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/ColorHex.h"
#include "Category/SafeAccess.h"
#include "Category/VOZedor.h"
#include "Core/Tag.h"
#include "Core/User.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/EitherSection.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/ViewOptions.h"
#include "Widgets/ZoomTopicCell.h"
#include "Core/AppEnvironment.h"
#include "Core/CircleRoutes.h"
#include "Core/HomeRoutes.h"
#include "Core/PostPageRoutes.h"
#include "Core/ProfileRoutes.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/LiebiaoCell.h"
#include "Widgets/Palette.h"
#include "Item/TeJieViewController.h"
#include "Item/TextSplitCell.h"
#include "Core/VOZedorProduct.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/SectionList.h"
#include "Widgets/TableOptions.h"
#include "foundation/BindWeak.h"
#include "ui/Animation.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

namespace {

// The list kind of the generic post list that shows the posts of one item word.
constexpr int64_t kTopicListOfArticleWord = 5;
// The taller row adds 40 points to the plain one, the room for the more button on a group's last
// row.
constexpr double kGoodsRowHeight = 127;
constexpr double kGoodsRowWithMoreHeight = 167;
// Where the tab bar and the circle row sit in the head.
constexpr double kTabBarTop = 142;
// The head heights in the header follow from these numbers: 142 + 49 = 191 ends the head under the
// tab bar, and 57 more for the circle row gives 248. Changing one of them means changing
// kHeadHeight or kHeadHeightWithCircle too.
constexpr double kZarvSelfTabBarHeight = 49;
constexpr double kCommunityRowHeight = 57;

// What a group's last row leaves out (0 when it shows everything or the row is not its last).
uint64_t moreCount(int64_t total, size_t size, bool lastRow) {
    // With a total of 12 and 3 records held, the last row gets 9 and the rows above it 0. A total
    // at or below the held count gives 0, so the subtraction is never cast to unsigned while
    // negative.
    if (!lastRow) return 0;
    const auto shown = static_cast<int64_t>(size);
    return total > shown ? static_cast<uint64_t>(total - shown) : 0;
}

// Shared by both tabs, so that each helper below is written once for posts and goods.
template <class Row>
using Groups = std::array<ZarvSelfViewController::WordGroup<Row>, 2>;

// The group shown at `place` among a tab's groups that hold records (the second group shows in
// the first place when the first is empty); null past them.
template <class Row>
const ZarvSelfViewController::WordGroup<Row>* groupAt(const Groups<Row>& groups, size_t place) {
    // An empty group is skipped before the decrement, so it uses up no place. With sizes 0 and 3,
    // place 0 finds the second group; with sizes 2 and 3, place 1 passes the first and finds the
    // second.
    for (const auto& g : groups)
        if (!g.array.empty() && place-- == 0) return &g;
    return nullptr;
}

// Must use the same emptiness test as groupAt: the table makes one section per counted group and
// then looks each up by place, so a different test would leave a section without its group or a
// group without a section.
template <class Row>
int64_t groupsWithRecords(const Groups<Row>& groups) {
    return std::count_if(groups.begin(), groups.end(), [](const auto& g) { return !g.array.empty(); });
}

// Past the last group with records this gives an empty Tag, so a title can still be built for such
// a place.
template <class Row>
Tag wordAt(const Groups<Row>& groups, size_t place) {
    const auto* g = groupAt(groups, place);
    return g ? g->word : Tag();
}

// The rows of a tab's main list (no place) or of the group at a place.
template <class Row>
int64_t rowCount(const Pager<Row>& list, const Groups<Row>& groups, std::optional<size_t> place) {
    // Both branches count the records held, not the server's total, since the rows index into
    // those records.
    if (!place) return list.count();
    const auto* g = groupAt(groups, *place);
    return g ? static_cast<int64_t>(g->array.size()) : 0;
}

// A row of one of those lists: its record, the line under it, what its group leaves out (shown by
// the more button of the group's last row), and the group's word.
template <class Row>
struct ListRow {
    // The defaults also serve as the answer for a row that is not there: an empty record with a
    // line under it and no more button.
    Row record{};
    bool bottomLine = true;
    uint64_t more = 0;
    // A goods row that leaves room for the more button.
    bool tall = false;
    bool lastOfGroup = false;
    Tag word{};
};

// Looks a row up afresh on each call and returns it by value, so callers hold no reference into a
// list that a later reply replaces. The main list compares with the server's total and not with
// the loaded count: with 20 of 45 loaded, row 19 keeps its line because more rows will follow, and
// only row 44 goes without.
template <class Row>
ListRow<Row> listRow(const Pager<Row>& list, const Groups<Row>& groups, std::optional<size_t> place, int64_t row) {
    // Only the last post of all has no line under it.
    if (!place) return {.record = list.row(row), .bottomLine = row != list.total() - 1};
    const auto* shown = groupAt(groups, *place);
    // A place without a group or a row outside its records yields the default row, which keeps
    // at() below from throwing.
    if (!shown || row < 0 || static_cast<size_t>(row) >= shown->array.size()) return {};
    const ZarvSelfViewController::WordGroup<Row>& g = *shown;
    const size_t size = g.array.size();
    // Adding 1 to the row instead of taking 1 from the size avoids unsigned wrap-around.
    const bool last = static_cast<size_t>(row) + 1 == size;
    return {.record = g.array.at(static_cast<size_t>(row)),
            .bottomLine = !last,
            .more = moreCount(g.total, size, last),
            .tall = last && g.total != static_cast<int64_t>(size),
            .lastOfGroup = last,
            .word = g.word};
}

// Rows under a title row: the title row has no tap, and rows without records have no title either.
TableSection titledRows(std::function<std::string()> title, TableSection rows) {
    // Several closures need the same inner section, so they share one immutable copy that lives as
    // long as the last of them.
    auto records = std::make_shared<const TableSection>(std::move(rows));
    const auto below = [](ui::IndexPath path) { return ui::IndexPath::forRow(path.row - 1, path.section); };
    return {.rows = [records] {
                // Three records make four rows, the title at row 0 and the records at rows 1 to 3;
                // no records make no rows, which hides the title as well.
                const int64_t count = records->rowCount();
                return count == 0 ? 0 : count + 1;
            },
            .height = [records](int64_t row, double width) -> double {
                // Each call passed on to the inner section has to shift the row by one, here as in
                // the cell and select closures; row 1 of the table is record 0 inside.
                return row == 0 ? TextSplitCell::textSplitCellHeight() : records->height(row - 1, width);
            },
            .cell = [records, title = std::move(title), below](ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
                if (path.row > 0) return records->cell(table, below(path));
                auto cell = table.dequeue<TextSplitCell>(path);
                // The title is asked for when the cell is filled and not when the section is made,
                // so it follows the tab and the word that are current then.
                cell->setupTextSplitCell(title());
                return cell;
            },
            .select = [records, below](ui::TableView& table, ui::IndexPath path) {
                if (path.row > 0) records->select(table, below(path));
            },
            .registerCells = [records](ui::TableView& table) {
                table.registerCell<TextSplitCell>();
                records->registerCells(table);
            }};
}

}  // namespace

ZarvSelfViewController::ZarvSelfViewController() = default;
ZarvSelfViewController::~ZarvSelfViewController() = default;

// Builds everything the first reply will touch before asking for it. The pagers are made here and
// not in the constructor because makePager uses weak_from_this(), which is empty until a
// shared_ptr owns the controller. The load hooks are attached last, just before the request
// starts.
void ZarvSelfViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    // Without a name from the opener a generic title stands in until showItem gets one from the
    // reply.
    setupLightBar(articleName_.empty() ? "物品" : articleName_);

    buildHead();
    showLeft_ = true;
    // Has to agree with showLeft_: tab 0 is the posts tab.
    tabs_.select(0);

    const ui::Rect bounds = view()->bounds();
    makeSections();
    tableView_ = pageTable(*this, {.id = "page.table",
                                   .frame = ui::Rect{0, 65, bounds.width(), bounds.height() - 65},
                                   .sections = sections_,
                                   .header = headView_,
                                   .place = TablePlace::BelowBar});
    tableView_->setBackgroundColor(greyLevel(237));
    tableView_->removeHeaderView();
    sections_->registerCells(*tableView_);

    posts_ = makePager<Post>();
    goods_ = makePager<Goods>();
    setupAttention();
    load_.attach(*this, {.show = fnd::bindWeak(this, &ZarvSelfViewController::showItem),
                         .taking = fnd::bindWeak(this, &ZarvSelfViewController::takeLists)});
    loadFirstPage();
}

void ZarvSelfViewController::buildHead() {
    const double W = view()->bounds().width();
    // Clipping is what hides the circle row: it starts at y = 191, exactly the head's first
    // height, and comes into view only when updateHeadHeight makes the head taller.
    headView_ = makeKitView({.frame = {0, 0, W, kHeadHeight},
                             .background = ui::Color::white(),
                             .clips = true,
                             .id = "page.head"});
    headImageView_ = kitImageView(*headView_, {.frame = {12, 12, 110, 110},
                                               .image = ui::Image::named("默认图500.png"),
                                               .contentMode = ui::ContentMode::ScaleAspectFill,
                                               .cornerRadius = 4,
                                               .clips = true,
                                               .id = "item.picture"});
    // The width leaves the same 12-point margin on the right as the picture has on the left: 137 +
    // (W - 149) = W - 12.
    zarvCountLabel_ = kitLabel(*headView_, {.frame = {137, 26, W - 149, 20},
                                            .size = 15,
                                            .color = Palette::ink,
                                            .id = "item.hookedCount"});
    rzCountLabel_ = kitLabel(*headView_, {.frame = {137, 52, W - 149, 18},
                                          .size = 13,
                                          .color = Palette::secondary,
                                          .id = "item.verifiedCount"});

    // Gets no title here; setupAttention draws it according to the flag, and keeps it hidden until
    // hooking is possible.
    attentionBtn_ = kitButton(*headView_, {.frame = {137, 86, 90, 30}, .size = 14, .id = "item.hook"});
    attentionBtn_->addAction(ui::TouchUpInside, fnd::bindWeak(this, [](ZarvSelfViewController& self, ui::Control& c) {
                                 self.attentionAction(static_cast<ui::Button&>(c));
                             }));
    // The toggle calls show to draw a state and send to tell the server. The request's codes run
    // opposite to the page's flag: hooking sends 1 and leaves the flag at 2, unhooking sends 2 and
    // leaves it at 1. The circle's id is read when the request goes out, so it is that of the page
    // shown at that moment.
    attention_.setHooks(
        {.show = fnd::bindWeak(this, &ZarvSelfViewController::showAttention),
         .send = fnd::bindWeak(this, [](ZarvSelfViewController& self, bool hook, NetworkResultBlock done, NetworkResultBlock failed) {
             self.env().network()->attentionArticleid(self.articleId_, hook ? 1 : 2,
                                                                  self.load_.shown().community.id(), std::move(done),
                                                                  std::move(failed));
         })});

    // A grey strip from y = 134 to 142 that parts the item's details from the tabs.
    kitView(*headView_, {.frame = {0, kTabBarTop - 8, W, 8}, .background = greyLevel(237)});
    buildHeadTabBar();
    buildCommunityRow();
}

// The two tabs: posts and goods.
void ZarvSelfViewController::buildHeadTabBar() {
    const double W = headView_->bounds().width();
    auto tabBar = kitView(*headView_, {.frame = {0, kTabBarTop, W, kZarvSelfTabBarHeight},
                                       .background = ui::Color::white()});
    // The tab number becomes the flag that updataShowMessage takes: tab 0 is true for posts, tab 1
    // false for goods.
    buildTwoTabBar(tabs_, *tabBar, {.title = Palette::secondary, .chosenTitle = Palette::plum, .barWidth = 60},
                   fnd::bindWeak(this, [](ZarvSelfViewController& self, int64_t tab) { self.updataShowMessage(tab == 0); }));
    updateHeadViewBtnStr();
}

// The item's circle, under the tabs.
void ZarvSelfViewController::buildCommunityRow() {
    const double W = headView_->bounds().width();
    communityView_ = kitView(*headView_, {.frame = {0, kHeadHeight, W, kCommunityRowHeight},
                                          .background = ui::Color::white(),
                                          .id = "item.circleRow"});
    kitView(*communityView_, {.frame = {0, 0, W, 0.5}, .background = rgb(221, 221, 221)});
    // Centred in the 57-point row: 13.5 + 30 + 13.5. fillCommunity rounds it with a radius of 15,
    // half its side, which makes a circle.
    communityImageView_ = kitImageView(*communityView_, {.frame = {12, 13.5, 30, 30},
                                                         .contentMode = ui::ContentMode::ScaleAspectFill});
    communityLabel_ = kitLabel(*communityView_, {.frame = {52, 18, W - 100, 21},
                                                 .size = 14,
                                                 .color = Palette::ink,
                                                 .id = "item.circleName"});
    kitImageView(*communityView_, {.frame = {W - 22, 21.5, 8, 14},
                                   .image = ui::Image::named("右箭头进入"),
                                   .contentMode = ui::ContentMode::ScaleAspectFit});
    communityView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](ZarvSelfViewController& self, ui::GestureRecognizer&) { self.communityTapped(); })));
}

// Loading.

void ZarvSelfViewController::loadFirstPage() {
    // The list argument is 0 here, where the pagers send 1 for posts or 2 for goods, and the reply
    // fills both tabs. The parser given to replies reads only the header part; takeLists reads the
    // lists from the same data.
    auto call = load_.start();
    env().network()->articlePageid(
        articleId_, 0, 0, call.replies([](const fnd::Value& data) { return ItemPageHeader::fromPage(ItemPageReply(data)); }),
        call.failure());
}

void ZarvSelfViewController::takeLists(int64_t, const fnd::Value& data, const ItemPageHeader&) {
    // The cached copy and then the server's page each replace the lists; a load-more in flight
    // no longer fits.
    const ItemPageReply page(data);
    // Seeding comes before anything that reads the totals. showItem later writes them into the tab
    // titles, so the lists have to be taken before the item is shown.
    posts_.seed(page.postRows(), page.postTotal());
    goods_.seed(page.goodsRows(), page.goodsTotal());
    tableView_->changeTotal(posts_.total(), posts_.rows().size());
    // Passing true lets a missing or shorter list clear groups left from an earlier copy of the
    // page.
    readGroups(otherT_, page.postGroups(), true);
    readGroups(otherP_, page.goodsGroups(), true);
}

// Draws what the load now holds, after takeLists has replaced the lists. The toggle is reset first
// so that its next change starts from the state the server reported. The table reloads last, when
// the totals, the head and the circle are all in place.
void ZarvSelfViewController::showItem(const ItemPageHeader& header) {
    attention_.reset(header.hooked());
    if (header.item.exists()) headNavigationView()->setTitle(header.item.name());
    updateHeadViewBtnStr();
    fillHead();
    fillCommunity();
    reloadTable();
}

// Makes the pager of one tab, with Row choosing both the reply's keys and the list code, so the
// two always match: posts read "thm" and "totalt" and ask for list 1, goods read "phm" and
// "totalp" and ask for list 2. The callbacks are bound weakly, so a reply that arrives after the
// page is gone does not keep it alive or reach it.
template <class Row>
Pager<Row> ZarvSelfViewController::makePager() {
    constexpr bool posts = std::is_same_v<Row, Post>;
    PagedRows::Events events;
    // Only the asked tab's list grows: the reply's other list is that tab's first page again.
    events.appended = fnd::bindWeak(this, [](ZarvSelfViewController& self, int64_t, int64_t, const fnd::Value& data) {
        self.nextPageArrived(data);
    });
    events.footerEnded = fnd::bindWeak(this, [](ZarvSelfViewController& self) { self.tableView_->footerEndRefreshing(); });
    return Pager<Row>(weak_from_this(), {.rowsKey = posts ? "thm" : "phm", .totalKey = posts ? "totalt" : "totalp"},
                 fnd::bindWeak(this, [](ZarvSelfViewController& self, int64_t start, int64_t, NetworkResultBlock success,
                                             NetworkResultBlock failed) {
                     self.env().network()->articlePageid(self.articleId_, std::is_same_v<Row, Post> ? 1 : 2, start, std::move(success),
                                                                     std::move(failed));
                 }),
                 std::move(events));
}

// Only the list on screen advances; the other tab keeps its own position until it is shown and
// scrolled.
void ZarvSelfViewController::footerRereshing() { shownList().loadMore(); }

// Runs for a page of either tab, whichever is showing by then. Both totals are set before
// applyFooterRule reads the shown one, and the tab titles and the table are refreshed after the
// groups, so that all of them draw from the same reply.
void ZarvSelfViewController::nextPageArrived(const fnd::Value& data) {
    // Either list's page carries both totals.
    const ItemPageReply page(data);
    posts_.setTotal(page.postTotal());
    goods_.setTotal(page.goodsTotal());
    applyFooterRule();
    // Passing false keeps the groups already on screen when this page brings none.
    readGroups(otherT_, page.postGroups(), false);
    readGroups(otherP_, page.goodsGroups(), false);
    updateHeadViewBtnStr();
    reloadTable();
}

// Fills at most two groups and ignores entries beyond them. With one entry, group 0 is replaced;
// group 1 is emptied on a first load and left alone on a later page. For later pages an absent
// entry means no news, not a removed group.
template <class Row>
void ZarvSelfViewController::readGroups(std::array<WordGroup<Row>, 2>& groups, const RecordList<ItemPageGroup>& list,
                                        bool firstLoad) {
    constexpr bool posts = std::is_same_v<Row, Post>;
    const size_t count = list.size();
    if (count == 0 && !firstLoad) return;
    for (size_t i = 0; i < 2; ++i) {
        if (i < count) {
            const ItemPageGroup entry = list.at(i);
            if constexpr (posts) {
                groups[i].array = entry.postRows();
                groups[i].total = entry.postTotal();
            } else {
                groups[i].array = entry.goodsRows();
                groups[i].total = entry.goodsTotal();
            }
            groups[i].word = entry.word();
        } else if (firstLoad) {
            // The cached page may have had a group that the server's page no longer has.
            groups[i].array = {};
        }
    }
}

void ZarvSelfViewController::applyFooterRule() {
    // Both tabs share one table, so these numbers have to be handed over again after a tab switch
    // as well as after a new total; 45 and 20, say, for 20 loaded posts of 45.
    tableView_->changeTotal(shownList().total(), shownList().count());
}

// The head.

void ZarvSelfViewController::fillHead() {
    if (const Item& item = load_.shown().item; item.exists()) {
        headImageView_->setImageWithURL(item.head(), ui::Image::named("默认图500.png"));
        zarvCountLabel_->setText("中Zarv " + std::to_string(item.attention()));
        rzCountLabel_->setText("认证 " + std::to_string(item.verifiedCount()));
    }
    // Stands outside the check because the hook state comes with the page's flag, even when the
    // reply names no item.
    setupAttention();
}

void ZarvSelfViewController::fillCommunity() {
    const ZoomSummary& community = load_.shown().community;
    // Old texts may stay in the row, but without a circle updateHeadHeight cuts the row off, so
    // they are not seen.
    if (!community.exists()) return;
    communityImageView_->setImageWithURL(community.head(), ui::Image::named("默认图100.png"));
    communityImageView_->setCornerRadius(15);
    communityImageView_->setClipsToBounds(true);
    communityLabel_->setText(community.nick());
    reloadTable();
}

void ZarvSelfViewController::communityTapped() {
    // Only a circle that exists can be opened; the one passed on is the page's current one, read
    // at the time of the tap.
    if (!load_.shown().community.exists()) return;
    push(env().circleRoutes().circlePage(load_.shown().community));
}

// Redraws the whole button from the load's flag, so it can be called at any time and as often as
// needed. Flag 1 means not hooked and gives a white button that inverts while pressed; any other
// value gives the dark, hooked look. While hooking is not possible the button is hidden, so the
// look it gets then does not show.
void ZarvSelfViewController::setupAttention() {
    auto& btn = *attentionBtn_;
    btn.setBorderWidth(0.5);
    btn.setBorderColor(Palette::ink);
    btn.setCornerRadius(2);
    btn.setClipsToBounds(true);
    // Until the first reply tells the hook state there is nothing to toggle, nor to show.
    btn.setEnabled(load_.shown().canHook());
    btn.setHidden(!load_.shown().canHook());
    if (load_.shown().flag == 1) {
        btn.setTitle("中Zarv", ui::Normal);
        btn.setTitleColor(Palette::ink, ui::Normal);
        btn.setBackgroundImage(VOZedor::colorToImageWhitColor(ui::Color::white()), ui::Normal);
        btn.setTitle("中Zarv", ui::Highlighted);
        btn.setTitleColor(ui::Color::white(), ui::Highlighted);
        btn.setBackgroundImage(VOZedor::colorToImageWhitColor(Palette::ink), ui::Highlighted);
    } else {
        // Both states are written because the other branch sets them too; setting Normal alone
        // would leave its pressed look behind after a toggle.
        for (uint32_t state : {static_cast<uint32_t>(ui::Normal), static_cast<uint32_t>(ui::Highlighted)}) {
            btn.setTitle("已中Zarv", state);
            btn.setTitleColor(ui::Color::white(), state);
            btn.setBackgroundImage(VOZedor::colorToImageWhitColor(Palette::ink), state);
        }
    }
}

// The checks run before toggle() because that call changes the button at once, ahead of the
// server's answer. Without a login nothing changes on screen and nothing is sent.
void ZarvSelfViewController::attentionAction(ui::Button&) {
    // The first reply has not told the state yet, or the last toggle has not been answered.
    if (!load_.shown().canHook() || attention_.busy()) return;
    if (!QAVLoginUtil::getLoginState()) return;
    attention_.toggle();
}

void ZarvSelfViewController::showAttention(bool hooked, OptimisticToggle::Change why) {
    // The first reply's flag stays as it came (0 until it tells the state); the head draws it.
    if (why == OptimisticToggle::Change::Reset) return;
    // The flag is stored before the animation starts, and the animation's end draws from it. If
    // the server refuses in between, Revert puts 2 back to 1, and the end of the animation then
    // draws the old state and not the attempted one.
    load_.shown().flag = hooked ? 2 : 1;
    if (why == OptimisticToggle::Change::Revert) {
        // The server kept the old state: so does the button.
        setupAttention();
        return;
    }
    // The button shrinks to 0.9 in 0.1 seconds, changes its look while small, and springs back.
    // The closing step holds page and button weakly, as either may be gone by the time it runs.
    ui::Animation::animateWithDuration(
        0.1,
        fnd::bindWeak(attentionBtn_.get(), [](ui::Button& b) { b.setTransform(ui::AffineTransform::scale(0.9, 0.9)); }),
        bindWeakBoth(this, attentionBtn_, [](ZarvSelfViewController& self, ui::Button& btn, bool) {
            self.setupAttention();
            ui::Animation::animateWithDuration(
                0.3, 0, 0.8, 0.8, 0,
                fnd::bindWeak(&btn, [](ui::Button& b) { b.setTransform(ui::AffineTransform::identity()); }));
        }));
}

// The tab bar.

void ZarvSelfViewController::updateHeadViewBtnStr() {
    // Shows the server's total and not the loaded count, so the title reads "帖子 · 45" even with 20
    // posts loaded.
    tabs_.button(0)->setTitle("帖子 · " + std::to_string(posts_.total()), ui::Normal);
    tabs_.button(1)->setTitle("商品 · " + std::to_string(goods_.total()), ui::Normal);
}

void ZarvSelfViewController::updataShowMessage(bool posts) {
    // Has to change first: applyFooterRule and reloadTable both pick their list through it. No
    // request is needed, since the first page already brought both tabs' lists.
    showLeft_ = posts;
    tabs_.select(posts ? 0 : 1);
    applyFooterRule();
    reloadTable();
}

// The table.

void ZarvSelfViewController::updateHeadHeight() {
    // The circle row shows on the posts tab only.
    const double height = showLeft_ && load_.shown().community.exists() ? kHeadHeightWithCircle : kHeadHeight;
    // Reloads are frequent and the height seldom changes, so the header is left alone unless it
    // does. On an item with a circle, going from posts to goods takes it from 248 to 191 and back
    // again on return.
    if (headView_->frame().height() == height) return;
    ui::Rect f = headView_->frame();
    f.size.height = height;
    headView_->setFrame(f);
    // The header is handed over again so that the table places its rows under the new height.
    tableView_->setTableHeaderView(headView_);
}

void ZarvSelfViewController::reloadTable() {
    // The head's height is settled before the table lays its rows out under it.
    updateHeadHeight();
    tableView_->reloadData();
}

void ZarvSelfViewController::makeSections() {
    // True stands for goods, the second of the two alternatives given to eitherSection. It is
    // asked on each use, which lets one set of sections serve both tabs.
    const auto showsGoods = [this] { return !showLeft_; };
    sections_ = SectionList::make({eitherSection(showsGoods, postRows(std::nullopt), goodsRows(std::nullopt))},
                                  {.records = [this] { return groupsShown(); },
                                   .section = [this](int64_t place) { return groupSection(static_cast<size_t>(place)); }},
                                  {});
}

int64_t ZarvSelfViewController::groupsShown() const {
    // Group sizes of 0 and 3 give one section, whose place 0 groupAt resolves to the second group.
    return showLeft_ ? groupsWithRecords(otherT_) : groupsWithRecords(otherP_);
}

// The group at a place: its title row, then its records.
TableSection ZarvSelfViewController::groupSection(size_t place) {
    // The place is a position among the shown groups, not an index into the array, so the closures
    // pass it through groupAt each time.
    return titledRows(
        [this, place] {
            const Tag word = showLeft_ ? wordAt(otherT_, place) : wordAt(otherP_, place);
            return word.name() + (showLeft_ ? "的相关帖子" : "的相关商品");
        },
        eitherSection([this] { return !showLeft_; }, postRows(place), goodsRows(place)));
}

// Serves the main list and the groups alike; every closure finds its row again through listRow, so
// the section stays valid when lists grow or are replaced. The height and cell closures must pass
// the same line and more values, or a cell would be measured for other content than it draws.
TableSection ZarvSelfViewController::postRows(std::optional<size_t> place) {
    return {.rows = [this, place] { return rowCount(posts_, otherT_, place); },
            .height = [this, place](int64_t row, double width) -> double {
                const ListRow<Post> r = listRow(posts_, otherT_, place, row);
                return ZoomTopicCell::zoomTopicCellHeight(r.record, false, r.bottomLine, r.more, width);
            },
            .cell = [this, place](ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
                const ListRow<Post> r = listRow(posts_, otherT_, place, path.row);
                auto cell = table.dequeue<ZoomTopicCell>(path);
                cell->setupZoomTopicCell(r.record, false, r.bottomLine, r.more);
                // Dequeued cells are reused, so both actions are set on every fill; a cell would
                // otherwise still act for the row it showed before.
                cell->setUserHeadImageViewAction(fnd::bindWeak(this, [](ZarvSelfViewController& self, const User& user) {
                    self.push(self.env().profileRoutes().userPage(user.uid()));
                }));
                // The word is copied into the action because r ends with this closure, long before
                // a tap.
                cell->setActionMoreBtn(fnd::bindWeak(this, [word = r.word](ZarvSelfViewController& self, ZoomTopicCell&) {
                    self.openWordPosts(word);
                }));
                return cell;
            },
            .select = [this, place](ui::TableView&, ui::IndexPath path) {
                const Post post = listRow(posts_, otherT_, place, path.row).record;
                push(env().postRoutes().postPage(post.id(), kFromItemPage, false));
            },
            .registerCells = [](ui::TableView& table) { table.registerCell<ZoomTopicCell>(); }};
}

TableSection ZarvSelfViewController::goodsRows(std::optional<size_t> place) {
    return {.rows = [this, place] { return rowCount(goods_, otherP_, place); },
            .height = [this, place](int64_t row, double) {
                // In a group holding 3 of 10 goods, rows 0 and 1 are 127 high and row 2 is 167,
                // with 7 passed to its more button. Main list rows keep the plain height.
                return listRow(goods_, otherP_, place, row).tall ? kGoodsRowWithMoreHeight : kGoodsRowHeight;
            },
            .cell = [this, place](ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
                const ListRow<Goods> r = listRow(goods_, otherP_, place, path.row);
                auto cell = table.dequeue<LiebiaoCell>(path);
                cell->setUpLiebiaoCellWithDict(r.record, r.more);
                // Word and position are copied for the same reason as in postRows. A main list row
                // carries an empty word and false.
                cell->setActionMoreBtn(fnd::bindWeak(this, [word = r.word, last = r.lastOfGroup](ZarvSelfViewController& self, LiebiaoCell&) {
                    self.openWordGoods(word, last);
                }));
                return cell;
            },
            .select = [this, place](ui::TableView&, ui::IndexPath path) {
                // The goods router takes the record whole.
                VOZedorProduct::productJumpTargetMessage(env(), listRow(goods_, otherP_, place, path.row).record.value(), shared_from_this(),
                                                         fnd::bindWeak(this, &ZarvSelfViewController::push));
            },
            .registerCells = [](ui::TableView& table) { table.registerCell<LiebiaoCell>(); }};
}

void ZarvSelfViewController::openWordPosts(const Tag& word) {
    // The list is handed the word whole, with the item added to a copy.
    const fnd::Value copy = word.exists() ? word.value().mutableCopy() : fnd::Value::dictionary();
    // Writing into the copy keeps the item id out of the word held in the groups. Without a word,
    // the list gets a dictionary with the item id alone.
    safeSetObject(copy, articleId_, "articleid");
    push(env().homeRoutes().postListPage(kTopicListOfArticleWord, 0, PostListAttribute(copy)));
}

void ZarvSelfViewController::openWordGoods(const Tag& word, bool lastOfGroup) {
    auto page = std::make_shared<TeJieViewController>();
    // Only the last row of a group passes its word id; any other row passes 0, leaving the item id
    // as the one id set.
    page->setWordid(lastOfGroup ? word.id() : 0);
    page->setArticleid(articleId_);
    page->setTitleStr(word.name() + "的相关商品");
    page->setIsShangPin(true);
    push(page);
}

}  // namespace zarv
