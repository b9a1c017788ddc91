/*
 * Shows recommended items in two head cards and rows of three, loaded page by page. The first page
 * splits its items between the head fields and messageArray_, and later pages append to
 * messageArray_, from which the table methods compute their rows. Taps on cards and rows meet in
 * gotoNextViewController. A force press is first resolved to an item by geometry, which leaves the
 * touch fields set; the peek and the commit after it both read the item through those fields, so
 * the geometry check has to run first.
 */
#include "Item/ZarVTuiJianViewController.h"

#include "Core/AppEnvironment.h"
#include "Core/Item.h"
#include "Core/NetworkResultBlock.h"
#include "Core/QAVNetworkUtil.h"
#include "Core/RecommendedItemsReply.h"
#include "Category/SafeAccess.h"
#include "Item/ZarVThreeCell.h"
#include "Item/ZarvSelfViewController.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/ViewOptions.h"
#include "Widgets/TableOptions.h"
#include "foundation/BindWeak.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

namespace {

std::string hookedText(const Item& item) { return std::to_string(item.attention()) + "人中Zarv"; }

// The head cards' pictures start this far below the head's top edge (the bar's bottom).
constexpr double kHeadCardTop = 8;

// The peek: one rounded picture in the middle of the screen.
class PeekPage : public ui::ViewController {
public:
    explicit PeekPage(std::string url) : url_(std::move(url)) {}
    void viewDidLoad() override {
        const double W = view()->bounds().width(), H = view()->bounds().height();
        // On a 375 by 667 view the picture is 335 square, 20 from either side, with its top at
        // 106.
        imageView_ = kitImageView(*view(), {.frame = {20, (H - W - 80) / 2, W - 40, W - 40},
                                            .contentMode = ui::ContentMode::ScaleAspectFill,
                                            .background = ui::Color::white(),
                                            .cornerRadius = 10,
                                            .clips = true});
        imageView_->setImageWithURL(url_, ui::Image::named("默认图500.png"));
    }

private:
    std::string url_;
    std::shared_ptr<ui::ImageView> imageView_;
};

}  // namespace

ZarVTuiJianViewController::~ZarVTuiJianViewController() = default;

// For a view 375 wide this is 175.5 + 30 = 205.5, the same sum as the card frames made in
// viewDidLoad, so the two must change together.
double ZarVTuiJianViewController::headHeight() { return (view()->bounds().width() - 24) * 0.5 + 30; }

void ZarVTuiJianViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    setupLightBar("Zarv推荐", ui::Color::white());

    tableView_ = pageTable(*this, {.id = "page.table", .footer = std::make_shared<ui::View>(), .insetTop = 65,
                                   .coversUnderControls = true, .startAtTop = true, .place = TablePlace::BelowBar});
    tableView_->registerCell<ZarVThreeCell>();

    // The context is tied to the table, so press locations arrive in table coordinates, which the
    // hit test relies on.
    if (ui::Previewing::forceTouchAvailable())
        previewingContext_ = ui::Previewing::registerForPreviewing(
            fnd::weakSelfAs<ui::PreviewingDelegate>(this), tableView_);

    const double W = view()->bounds().width();
    const double card = (W - 24) * 0.5;
    // Starts with no height and clips, so the empty cards stay out of sight until updateHeadView
    // gives it its height.
    headMainView_ = makeKitView({.frame = {0, 0, W, 0}, .clips = true, .id = "picks.head"});
    // At 375 wide the cards are 175.5 wide and start at 8 and 191.5, which leaves 8 at both sides
    // and between them.
    headView1_ = makeHeadCard({8, 0, card, card + 30}, false);
    headView2_ = makeHeadCard({16 + card, 0, card, card + 30}, true);
    headView2_.view->setAccessibilityIdentifier("picks.secondHead");

    // A first page that cannot load gives the page over to its failure view, saying why.
    firstPage_.attach(*this, {.show = fnd::bindWeak(this, &ZarVTuiJianViewController::firstPageArrived)});
    auto call = firstPage_.start();
    // A full first page of 20 fills the two head cards and six rows of three.
    env().network()->articlePushStart(0, kFirstPageSize,
                                      call.replies([](const fnd::Value& data) { return RecommendedItemsReply(data); }),
                                      call.failure());
}

ZarVTuiJianViewController::HeadCard ZarVTuiJianViewController::makeHeadCard(ui::Rect frame, bool right) {
    HeadCard card;
    card.view = kitView(*headMainView_, {.frame = frame});
    const double side = frame.width();
    // The picture keeps the cards' side margin from the bar above it.
    card.image = kitImageView(*card.view, {.frame = {0, kHeadCardTop, side, side - 30 - kHeadCardTop},
                                           .contentMode = ui::ContentMode::ScaleAspectFill,
                                           .cornerRadius = 4,
                                           .clips = true});
    card.name = kitLabel(*card.view, {.frame = {0, side - 24, side, 22},
                                      .size = 15,
                                      .weight = FontWeight::Bold,
                                      .color = Palette::dark});
    card.count = kitLabel(*card.view, {.frame = {0, side, side, 18}, .size = 12, .color = Palette::secondary});
    card.view->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [right](ZarVTuiJianViewController& self, ui::GestureRecognizer&) {
            // The item is read at the time of the tap, not when the card is made: the cards exist
            // before any reply, and a new first page changes their items without rebuilding them.
            self.gotoNextViewController(right ? self.headRightDic_ : self.headLeftDic_);
        })));
    return card;
}

// Replaces the whole content, heads and rows alike. It can run twice for one load, first with the
// cached copy and then with the server's answer, so nothing here may add to what is already held.
void ZarVTuiJianViewController::firstPageArrived(const RecommendedItemsReply& page) {
    // A next page asked for after the cached copy continues the rows this answer replaces.
    if (nextPage_.pending()) {
        // The pending page was asked for by the length of the old rows; appended to the new ones
        // it could repeat or skip items.
        nextPage_.cancel();
        // The cancelled request's handlers would have stopped the footer, so it is stopped here
        // instead.
        tableView_->footerEndRefreshing();
    }
    const RecordList<Item> items = page.items();
    total_ = page.total();
    // The first two head the list.
    headLeftDic_ = items.size() > 0 ? items.at(0) : Item();
    headRightDic_ = items.size() > 1 ? items.at(1) : Item();
    messageArray_.clear();
    // With two items or fewer the loop does not run and the list has no rows, just the head.
    for (size_t i = 2; i < items.size(); ++i) messageArray_.push_back(items.at(i));
    updateHeadView();
    tableView_->reloadData();
}

// Brings the head in line with the two head items. It must run after both fields are set and
// before the table is used for hit tests, which take the head's presence from tableHeaderView.
void ZarVTuiJianViewController::updateHeadView() {
    const double W = view()->bounds().width();
    if (ZarVThreeCell::missing(headLeftDic_) && ZarVThreeCell::missing(headRightDic_)) {
        headMainView_->setFrame({0, 0, W, 0});
        // Without a header the hit test counts the head as 0 high and lets the rows start at the
        // top.
        tableView_->setTableHeaderView(nullptr);
        return;
    }
    headMainView_->setFrame({0, 0, W, headHeight()});
    fillHeadCard(headView1_, headLeftDic_);
    // With a single item the right card is hidden, which also takes it out of the hit test.
    headView2_.view->setHidden(ZarVThreeCell::missing(headRightDic_));
    if (!ZarVThreeCell::missing(headRightDic_)) fillHeadCard(headView2_, headRightDic_);
    // Handed over again after the frame change, so the table gets the head at its new height.
    tableView_->setTableHeaderView(headMainView_);
}

void ZarVTuiJianViewController::fillHeadCard(HeadCard& card, const Item& item) {
    card.image->setImageWithURL(item.head(), ui::Image::named("默认图500.png"));
    card.name->setText(item.name());
    card.count->setText(hookedText(item));
}

void ZarVTuiJianViewController::footerRereshing() {
    // The two head items count as loaded.
    auto ticket = nextPage_.start();
    // The start is the number of items loaded so far: 18 in the rows after a full first page ask
    // from 20, and 39 after the next page ask from 41.
    env().network()->articlePushStart(
        static_cast<int64_t>(messageArray_.size()) + 2, kNextPageSize,
        ticket(fnd::bindWeak(this, [](ZarVTuiJianViewController& self, int64_t, const std::string&, const fnd::Value& data) {
            self.nextPageArrived(data);
        })),
        ticket(fnd::bindWeak(this, [](ZarVTuiJianViewController& self, int64_t, const std::string&, const fnd::Value&) {
            self.nextPageFailed();
        })));
}

// Appends a page to the rows; the head stays as it is. The slot is released first, so that a first
// page arriving later does not take this request for one still running.
void ZarVTuiJianViewController::nextPageArrived(const fnd::Value& data) {
    nextPage_.cancel();
    const RecommendedItemsReply page(data);
    for (const Item item : page.items()) messageArray_.push_back(item);
    total_ = page.total();
    tableView_->footerEndRefreshing();
    tableView_->reloadData();
    // The server's total counts the head items too.
    const uint64_t loaded =
        messageArray_.size() + (ZarVThreeCell::missing(headLeftDic_) ? 0 : 1) + (ZarVThreeCell::missing(headRightDic_) ? 0 : 1);
    // With 39 items in the rows and both heads present, loaded is 41. A missing head item is left
    // out of the count.
    tableView_->changeTotal(total_, loaded);
}

// Rows and total stay untouched, so the next attempt asks from the same start again.
void ZarVTuiJianViewController::nextPageFailed() {
    nextPage_.cancel();
    tableView_->footerEndRefreshing();
}

// Rounds up so that a part-filled last row counts: 18 items give 6 rows, 19 give 7 and none give
// 0.
int64_t ZarVTuiJianViewController::numberOfRows(ui::TableView&, int64_t) {
    return static_cast<int64_t>((messageArray_.size() + 2) / 3);
}

std::shared_ptr<ui::TableViewCell> ZarVTuiJianViewController::cellForRow(ui::TableView& table, ui::IndexPath path) {
    auto cell = table.dequeue<ZarVThreeCell>(path);
    // Row 2 shows items 6, 7 and 8. Past the end itemAt gives a nil item, and the cell hides those
    // places.
    const size_t first = static_cast<size_t>(path.row) * 3;
    cell->setupZarVThreeCellDic(itemAt(first), itemAt(first + 1), itemAt(first + 2));
    cell->setActionOneZarVBtn(fnd::bindWeak(this, &ZarVTuiJianViewController::gotoNextViewController));
    return cell;
}

double ZarVTuiJianViewController::heightForRow(ui::TableView& table, ui::IndexPath) {
    return ZarVThreeCell::zarVThreeHeight(table.bounds().width());
}

void ZarVTuiJianViewController::gotoNextViewController(const Item& item) {
    // Head cards can be tapped before any page has arrived, while their items are still nil.
    if (ZarVThreeCell::missing(item)) return;
    auto page = std::make_shared<ZarvSelfViewController>();
    page->setArticleId(item.id());
    push(page);
}

// Tries the left card, the right card and then the grid of rows. On true, touchRect_ and either
// one flag or touchCount_ describe the hit; on false, touchCount_ and touchRect_ keep their former
// values and must not be used.
bool ZarVTuiJianViewController::getShouldShowRectAndIndexPathWithLocation(ui::Point point) {
    // Both flags are cleared first because peekedItem asks them before the row index; one left
    // from an earlier press would win over a row.
    touchShow1_ = touchShow2_ = false;
    const double W = tableView_->bounds().width();
    // The head lies at the table's origin, so the card frames compare directly with the point.
    const double h = tableView_->tableHeaderView() ? headHeight() : 0;
    if (h > 0 && !headView1_.view->isHidden() && headView1_.view->frame().contains(point)) {
        touchShow1_ = true;
        touchRect_ = headView1_.view->frame();
        return true;
    }
    if (h > 0 && !headView2_.view->isHidden() && headView2_.view->frame().contains(point)) {
        touchShow2_ = true;
        touchRect_ = headView2_.view->frame();
        return true;
    }
    // At 375 wide a column step is 118 and a row step 119.
    const double w = (W - 24) / 3 + 1, l = (W - 24) / 3 + 2;
    // Nothing left of the rows, above them or beyond the table's width.
    if (point.x < 10 || point.y < h || point.x >= W) return false;
    // Capped at the last column: at 375 wide, x = 370 gives 360 / 118 = 3.05, which would
    // otherwise be a fourth column.
    const int64_t column = static_cast<int64_t>(std::min((point.x - 10) / w, 2.0));
    const int64_t row = static_cast<int64_t>((point.y - h) / l);
    // At 375 wide with a head of 205.5, the point (250, 460) gives column 240 / 118 = 2 and row
    // 254.5 / 119 = 2, so index 8.
    const int64_t index = 3 * row + column;
    // Catches the empty places of a part-filled last row and the space below the rows.
    if (index >= static_cast<int64_t>(messageArray_.size())) return false;
    touchCount_ = index;
    touchRect_ = {10 + w * static_cast<double>(column), h + l * static_cast<double>(row), w, l};
    return true;
}

Item ZarVTuiJianViewController::itemAt(size_t index) const {
    return index < messageArray_.size() ? messageArray_[index] : Item();
}

// Meaningful only after a hit test that returned true, since it reads what that test left behind.
Item ZarVTuiJianViewController::peekedItem() const {
    if (touchShow1_) return headLeftDic_;
    if (touchShow2_) return headRightDic_;
    return itemAt(static_cast<size_t>(touchCount_));
}

std::shared_ptr<ui::ViewController> ZarVTuiJianViewController::previewingViewControllerForLocation(
    ui::PreviewingContext& context, ui::Point location) {
    // Null means no peek, both for a press beside the items and for a place whose item is missing.
    if (!getShouldShowRectAndIndexPathWithLocation(location)) return nullptr;
    const Item item = peekedItem();
    if (ZarVThreeCell::missing(item)) return nullptr;
    context.setSourceRect(touchRect_);
    return std::make_shared<PeekPage>(item.head());
}

void ZarVTuiJianViewController::previewingCommitViewController(ui::PreviewingContext&,
                                                               const std::shared_ptr<ui::ViewController>&) {
    // The commit gets no location, so the item comes from the touch fields the peek set. A fresh
    // item page is pushed, not the preview, which holds just a picture.
    const Item item = peekedItem();
    if (ZarVThreeCell::missing(item)) return;
    auto page = std::make_shared<ZarvSelfViewController>();
    page->setArticleId(item.id());
    if (auto nav = navigationController()) nav->pushViewController(page, false);
}

}  // namespace zarv
