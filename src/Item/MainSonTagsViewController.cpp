/*
 * Lists the sub-tags of one tag, with a table section for each group and a header that names a
 * circle and shows its members. viewDidLoad() sets up the table and sends the request; the reply
 * replaces the groups and the circle, refills the header and reloads the rows. The header's views
 * are built once and then refilled, while the member row is made anew each time. A tap on the
 * header opens the circle, and a tap on a tag opens its results.
 */
#include "Item/MainSonTagsViewController.h"

#include <cstdio>
#include <vector>

#include "Core/QAVNetworkUtil.h"
#include "Category/VOZedorLabel.h"
#include "Core/AppEnvironment.h"
#include "Core/CircleRoutes.h"
#include "Core/SubTagsReply.h"
#include "Core/Tag.h"
#include "Core/User.h"
#include "Item/MainScreeningResultViewController.h"
#include "Item/SonTagsContentCell.h"
#include "Item/SonTagsTitleCell.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/RegisterCells.h"
#include "Widgets/ViewOptions.h"
#include "Widgets/TableOptions.h"
#include "foundation/BindWeak.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

namespace {

// numberOfRows() divides by this, while cellForRow() has the same three written out in its index
// and its tag arguments, so they have to change together.
constexpr int64_t kTagsPerRow = 3;

}  // namespace

void MainSonTagsViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white());
    allMessageArray_ = {};
    setupLightBar(tagName_);
    const ui::Rect bounds = view()->bounds();
    myTableView_ = pageTable(*this, {.id = "page.list", .frame = ui::Rect{0, 65, bounds.width(), bounds.height() - 65},
                                     .place = TablePlace::BelowBar});
    myTableView_->registerCell<SonTagsTitleCell>();
    myTableView_->registerCell<SonTagsContentCell>();
    emptyState_ = EmptyState(fnd::weakSelfAs<QAVBaseViewController>(this),
                             {.waiting = {"无相关信息", "没有相关标签"}, .look = EmptyState::Look::Plain});
    // Started before the request, so that the reply finds it waiting when it reports whether there
    // are groups.
    emptyState_.begin();
    headerRereshing();
    // Puts the header up while the reply is pending; replyArrived() runs the same method again
    // with the circle's data.
    setupTableHeadView();
}

void MainSonTagsViewController::headerRereshing() {
    env().network()->tagSonTagid(
        tagId_,
        fnd::bindWeak(this, [](MainSonTagsViewController& self, int64_t, const std::string&, const fnd::Value& data) {
            self.replyArrived(data);
        }),
        fnd::bindWeak(this, [](MainSonTagsViewController& self, int64_t, const std::string&, const fnd::Value&) {
            // A failed request ends the refresh and leaves the rows and the header as they are.
            self.myTableView_->headerEndRefreshing();
        }));
}

void MainSonTagsViewController::replyArrived(const fnd::Value& data) {
    const SubTagsReply reply(data);
    allMessageArray_ = reply.groups();
    // A reply without a circle leaves an empty summary here, and its exists() test then keeps a
    // header tap from opening anything.
    spDic_ = reply.circle().exists() ? reply.circle() : ZoomSummary();
    setupTableHeadView();
    // The groups are stored above first, because the reload asks this page for its sections and
    // rows.
    myTableView_->reloadData();
    emptyState_.loaded(allMessageArray_.size() == 0);
    myTableView_->headerEndRefreshing();
}

void MainSonTagsViewController::setupTableHeadView() {
    const double W = myTableView_->bounds().width();
    // Built on the first call only; later calls change texts and frames, so the lines and the tap
    // recognizer are not added twice.
    if (!tableViewHeadView_) buildTableHeadView(W);
    if (spDic_.exists()) {
        const std::string nick = spDic_.nick();
        tableViewHeadLab_->setText(nick);
        // The extra 10 gives the name 5 of white on either side, which separates it from the lines
        // behind. A name measured at 80 gets a width of 90, and on a 375 wide table it starts at
        // 142.5.
        const double width = VOZedorLabel::labSizeWithStr(fnd::Value(nick), ui::Font::systemFont(17), W).width + 10;
        tableViewHeadLab_->setFrame({(W - width) / 2, 23, width, 17});
        usersArray_ = spDic_.users();
    }

    // Walks over a copy of the list, since taking a view out changes the list it came from.
    // Without this clearing, old pictures would pile up under the new ones.
    for (auto& sub : std::vector<std::shared_ptr<ui::View>>(usersView_->subviews())) sub->removeFromSuperview();
    double headHeight = kHeadHeightWithoutMembers;
    if (!usersArray_.empty()) {
        const size_t n = usersArray_.size();
        for (size_t k = 0; k < n; ++k) {
            // A radius of 15 on a 30 by 30 picture makes it round. Each picture starts one
            // kMemberStep after the one before.
            auto pic = kitImageView(*usersView_, {.frame = {kMemberStep * static_cast<double>(k), 0, 30, 30},
                                                  .contentMode = ui::ContentMode::ScaleAspectFill,
                                                  .cornerRadius = 15,
                                                  .clips = true});
            pic->setImageWithURL(usersArray_.at(k).head(), ui::Image::named("默认图100.png"));
        }
        char text[48];
        // The cast makes the argument match %lld. The longest 64-bit number and the suffix fit
        // easily into 48 bytes.
        std::snprintf(text, sizeof text, "%lld人", static_cast<long long>(spDic_.member()));
        const double countWidth = VOZedorLabel::labSizeWithStr(fnd::Value(std::string(text)), ui::Font::systemFont(9), W).width;
        // Stands where one more picture would start, so it follows the last member however many
        // there are.
        auto count = kitLabel(*usersView_, {.frame = {kMemberStep * static_cast<double>(n), 11, countWidth, 9},
                                            .size = 9,
                                            .color = Palette::muted,
                                            .text = text});
        auto arrow = kitImageView(*usersView_,
                                  {.frame = {count->frame().maxX() + 7, 11, 5, 9}, .image = ui::Image::named("消息界面下半部分箭头")});
        // The arrow is the last item, so its right edge is the width of the whole row. A row of
        // 175 on a 375 wide table then starts at 100, which centres it.
        const double rowWidth = arrow->frame().maxX();
        usersView_->setFrame({(W - rowWidth) / 2, 53, rowWidth, 30});
        // The taller head is used only when there are members; otherwise the space for their row
        // is left out.
        headHeight = kHeadHeight;
    }
    tableViewHeadView_->setFrame({0, 0, W, headHeight});
    // Handed over again after the frame has changed, so that the table takes up the new height.
    myTableView_->setTableHeaderView(tableViewHeadView_);
}

// The header's views: the circle's name between two lines, and the row of its members under it.
void MainSonTagsViewController::buildTableHeadView(double W) {
    tableViewHeadView_ = makeKitView({.frame = {0, 0, W, kHeadHeight},
                                      .background = ui::Color::white(),
                                      .id = "list.head"});
    // Two lines half a point high, one above the other, each 145 wide and centred.
    for (double y : {30.0, 32.0}) kitView(*tableViewHeadView_, {.frame = {(W - 145) / 2, y, 145, 0.5},
                                                                .background = ui::Color::black()});
    // Added after the lines and filled with white, so it covers their middle at 30 and 32. Its
    // width is 0 until setupTableHeadView() has measured a name.
    tableViewHeadLab_ = kitLabel(*tableViewHeadView_, {.frame = {0, 23, 0, 17},
                                                       .size = 17,
                                                       .color = ui::Color::black(),
                                                       .alignment = ui::TextAlignment::Center,
                                                       .background = ui::Color::white(),
                                                       .id = "list.headText"});
    usersView_ = kitView(*tableViewHeadView_, {.frame = {0, 53, 100, 30}, .id = "tag.users"});
    tableViewHeadView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](MainSonTagsViewController& self, ui::GestureRecognizer&) { self.gotoZoomMainViewController(); })));
}

void MainSonTagsViewController::gotoZoomMainViewController() {
    // Until a reply has brought the circle there is nothing to open.
    if (!spDic_.exists()) return;
    push(env().circleRoutes().circlePage(spDic_));
}

int64_t MainSonTagsViewController::numberOfSections(ui::TableView&) { return static_cast<int64_t>(allMessageArray_.size()); }

int64_t MainSonTagsViewController::numberOfRows(ui::TableView&, int64_t section) {
    const auto t = static_cast<int64_t>(allMessageArray_.at(static_cast<size_t>(section)).tags().size());
    // One title row, plus the tag rows rounded up: 7 tags give 1 + (7 + 2) / 3 = 4 rows. A group
    // without tags gives 1 + 2 / 3 = 1, the title alone.
    return 1 + (t + kTagsPerRow - 1) / kTagsPerRow;
}

std::shared_ptr<ui::TableViewCell> MainSonTagsViewController::cellForRow(ui::TableView& table, ui::IndexPath path) {
    const SubTagGroup group = allMessageArray_.at(static_cast<size_t>(path.section));
    if (path.row == 0) {
        return dequeueFilled<SonTagsTitleCell>(table, path, &SonTagsTitleCell::setupSonTagsTitleCell,
                                               group.second().name());
    }
    const RecordList<Tag> tags = group.tags();
    // Row 0 is the title, so the tags start with row 1: row 1 begins at index 0, row 2 at 3 and
    // row 3 at 6.
    const auto first = static_cast<size_t>(3 * path.row - 3);
    auto cell = table.dequeue<SonTagsContentCell>(path);
    cell->setupSonTagsContentCell(tags.at(first), tags.at(first + 1), tags.at(first + 2));
    // Set on every dequeue because the cell may be new or reused. The weak binding keeps a cell
    // from holding on to the page.
    cell->setTagLabAction(fnd::bindWeak(this, &MainSonTagsViewController::openResults));
    return cell;
}

double MainSonTagsViewController::heightForRow(ui::TableView&, ui::IndexPath path) {
    // Has to split the rows as cellForRow() does, or a cell would get the other kind's height.
    return path.row == 0 ? SonTagsTitleCell::sonTagsTitleCellHeight() : SonTagsContentCell::sonTagsContentCellHeight();
}

void MainSonTagsViewController::openResults(const Tag& tag) {
    // Passing false opens the results on the goods tab.
    push(MainScreeningResultViewController::forTag(tag.id(), false));
}

}  // namespace zarv
