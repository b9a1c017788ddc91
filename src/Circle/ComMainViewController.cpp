/*
 * Shows a foldable grid of circles as the table's head, above a paged list of posts. list_ drives
 * the requests, and each first page also brings the circles, which are kept in commArray_ and
 * drawn by moreZoom. showCommCount_ holds how many circles are asked for and is switched by the
 * row under the grid. A grid cell's tag is its index in commArray_, so a tap finds its circle by
 * that number. Circles opened from the grid and from a post go through the same openCircle.
 */
#include "Circle/ComMainViewController.h"

#include <algorithm>
#include <cmath>

#include "Core/QAVNetworkUtil.h"
#include "Category/SafeAccess.h"
#include "Category/ViewAddition.h"
#include "Widgets/DeletedPostRow.h"
#include "Circle/ZoomMainViewController.h"
#include "Circle/ZoomTopicCell_2.h"
#include "Core/AppEnvironment.h"
#include "Core/PostPageRoutes.h"
#include "Core/ProfileRoutes.h"
#include "Core/HeadNavigationView.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/PostActions.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "ui/Animation.h"
#include "ui/Image.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

namespace {

// The circle operation's kind for the grid and the circles' posts.
constexpr int32_t kCirclesType = 1;
constexpr uint64_t kComMainFromCommunityDetail = 3;
// The head is kHeadTop, the grid and kHeadBottom added up. The 97 below the grid hold the "圈子新帖"
// label, which starts 54 down and is 33 high, and 10 points of space.
constexpr double kHeadTop = 65;
constexpr double kHeadBottom = 97;
// Goes with the literal 3 in showMoreViewAction and the starting value of showCommCount_; these
// have to change together.
constexpr double kFoldedCount = 3;

}  // namespace

ComMainViewController::ComMainViewController()
    : list_({.pager = {.rowsKey = "tdatas", .totalKey = "ttotal"}, .insetBottom = 49, .sections = {.deselectsOnTap = true}}) {}
ComMainViewController::~ComMainViewController() = default;

void ComMainViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    list_.load(*this, {posts()},
               {.request = [this](int64_t start, int64_t size, NetworkResultBlock success, NetworkResultBlock failed) {
                    requestPage(start, size, std::move(success), std::move(failed));
                },
                .setupTable = [this](QAVTableView& table) { setupTable(table); },
                .firstPageArrived = [this](int64_t, const fnd::Value& data) {
                    // The circles travel in the same reply as the first posts, so every reload
                    // replaces them and folds the grid back to three.
                    commArray_ = RecordList<ZoomSummary>(arrayForKey(data, "comm"));
                    showCommCount_ = static_cast<uint64_t>(kFoldedCount);
                    moreZoom(showCommCount_);
                }});
    observe(PostActions::kDelTopicSuccessNotification, &ComMainViewController::delTopic);
}

void ComMainViewController::setupTable(QAVTableView& table) {
    if (auto bar = headNavigationView()) bar->setHidden(true);  // the container's bar shows
    showCommCount_ = static_cast<uint64_t>(kFoldedCount);
    table.setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    table.setTableFooterView(std::make_shared<ui::View>());
    // moreZoom works on the views made here, so they must exist before the first page arrives.
    buildHeadView();
    table.setTableHeaderView(tableViewHeadView_);
}

// Lays the head out for a grid of height 0, so it starts at 162 high. moreZoom later moves
// everything below the grid by the grid's real height.
void ComMainViewController::buildHeadView() {
    const double W = view()->bounds().width();
    tableViewHeadView_ = makeKitView({.frame = {0, 0, W, kHeadTop + kHeadBottom}, .background = ui::Color::white(), .clips = true,
                                      .id = "list.head"});
    auto& head = *tableViewHeadView_;
    lab1_ = kitLabel(head, {.frame = {15, 22, 120, 22}, .size = 16, .color = Palette::dark, .text = "发现圈子"});
    lab2_ = kitLabel(head, {.frame = {W - 175, 22, 160, 22}, .size = 16, .color = Palette::secondary,
                            .alignment = ui::TextAlignment::Right, .text = "找到你的同好"});

    // Three columns 95 apart, the last one 50 wide, make 240; on a view 375 wide the grid starts
    // at 67.5.
    const double gridWidth = 2 * kGridCellX + 50;
    commSelectView_ = kitView(head, {.frame = {(W - gridWidth) / 2, kHeadTop, gridWidth, 0}, .clips = true, .id = "circles.picker"});

    showMoreView_ = kitView(head, {.frame = {0, kHeadTop, W, 44}, .id = "circles.more"});
    showMoreLab_ = kitLabel(*showMoreView_, {.frame = {W / 2 - 40, 12, 60, 20}, .size = 13, .color = Palette::secondary,
                                             .alignment = ui::TextAlignment::Right, .text = "显示全部", .id = "circles.moreText"});
    // Its arrow: the drop-down chevron, turned up while every circle shows.
    showMoreImage_ = kitImageView(*showMoreView_, {.frame = {W / 2 + 24, 18, 12, 8}, .image = ui::Image::named("选择照片箭头"),
                                                   .contentMode = ui::ContentMode::ScaleAspectFit, .id = "circles.moreMark"});
    showMoreView_->setUserInteractionEnabled(true);
    showMoreView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](ComMainViewController& self, ui::GestureRecognizer&) { self.showMoreViewAction(); })));

    lab3_ = kitLabel(head, {.frame = {15, kHeadTop + 54, W - 30, 33}, .size = 14, .color = Palette::dark, .text = "圈子新帖"});
}

// Only the start is sent on; the size that list_ asks for is not passed to the request.
void ComMainViewController::requestPage(int64_t start, int64_t, NetworkResultBlock success, NetworkResultBlock failed) {
    env().network()->commHomeType(kCirclesType, static_cast<uint64_t>(start), std::move(success),
                                                   std::move(failed));
}

// The grid.

std::shared_ptr<ui::View> ComMainViewController::commViewTag(int64_t tag, const std::string& imageStr,
                                                             const std::string& title) {
    // The tag gives the place, three to a row: tag 4 is column 1 of row 1, at x 95 and y 90. The
    // row relies on whole-number division.
    auto cell = makeKitView({.frame = {kGridCellX * static_cast<double>(tag % 3), kGridCellY * static_cast<double>(tag / 3), 50, 65},
                             .background = ui::Color::white()});
    cell->setTag(tag);
    auto icon = kitImageView(*cell, {.frame = {0, 0, 50, 50}, .contentMode = ui::ContentMode::ScaleAspectFill,
                                     .cornerRadius = 25, .clips = true});
    icon->setImageWithURL(imageStr, ui::Image::named("默认图100.png"));
    kitLabel(*cell, {.frame = {-10, 55, 70, 11}, .size = 11, .color = Palette::dark, .alignment = ui::TextAlignment::Center,
                     .text = title, .background = ui::Color::white()});
    cell->setUserInteractionEnabled(true);
    cell->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [tag](ComMainViewController& self, ui::GestureRecognizer&) { self.selectComm(tag); })));
    return cell;
}

// Redraws the grid for n circles and then fits the head around it. Cells are made anew on each
// call, not kept, so their tags match the current commArray_.
void ComMainViewController::moreZoom(uint64_t n) {
    const uint64_t count = commArray_.size();
    if (n == 0 || count == 0) return;
    // Goes through a copy, since removing a view changes the list of subviews being walked.
    for (const auto& v : std::vector<std::shared_ptr<ui::View>>(commSelectView_->subviews())) {
        // When eight circles fold to three, tags 4 to 7 fade out before they are removed. Tags up
        // to n go at once, as the loop below puts new cells in the first places.
        if (v->tag() > static_cast<int64_t>(n)) {
            ui::Animation::animateWithDuration(0.2, [v] { v->setAlpha(0); }, [v](bool) { v->removeFromSuperview(); });
        } else {
            v->removeFromSuperview();
        }
    }
    // n may be larger than the list: with two circles and n 3, two are drawn.
    const uint64_t shown = std::min(n, count);
    for (uint64_t j = 0; j < shown; ++j) {
        const ZoomSummary circle = commArray_.at(j);
        auto cell = commViewTag(static_cast<int64_t>(j), circle.head(), circle.nick());
        commSelectView_->addSubview(cell);
        // Cells after the first row fade in one after another: index 3 waits 0.12 seconds and
        // index 8 waits 0.32.
        if (j >= 3) {
            cell->setAlpha(0);
            ui::Animation::animateWithDuration(0.25, static_cast<double>(j) / 25, ui::AnimationOptionCurveLinear,
                                               [cell] { cell->setAlpha(1); });
        }
    }
    // The text and the arrow follow the same test, so they cannot disagree; the scale of -1 flips
    // the arrow upside down.
    const bool all = n == count;
    showMoreLab_->setText(all ? "返回" : "显示全部");
    showMoreImage_->setTransform(all ? ui::AffineTransform::scale(1, -1) : ui::AffineTransform::identity());

    // A part-filled row counts as a full one: seven circles need three rows, 270 points. The
    // division has to be in double, or the remainder would be lost before ceil.
    const double gridHeight = std::ceil(static_cast<double>(shown) / 3) * kGridCellY;
    const double W = tableViewHeadView_->bounds().width();
    // The grid, the row under it and the posts' label move in one animation and so stay attached
    // to each other.
    ui::Animation::animateWithDuration(0.3, [this, gridHeight] {
        auto f = commSelectView_->frame();
        commSelectView_->setFrame({f.x(), f.y(), f.width(), gridHeight});
        showMoreView_->setFrame({0, kHeadTop + gridHeight, showMoreView_->frame().width(), 44});
        lab3_->setFrame({15, kHeadTop + gridHeight + 54, lab3_->frame().width(), 33});
    });
    const auto& table = list_.table();
    if (!table) return;
    table->beginUpdates();
    // With one row of circles the head becomes 65 + 90 + 97 = 252 high. The table is then given
    // the same head view again, inside the update block.
    ui::Animation::animateWithDuration(0.3, [this, gridHeight, W] {
        tableViewHeadView_->setFrame({0, 0, W, gridHeight + kHeadTop + kHeadBottom});
    });
    table->setTableHeaderView(tableViewHeadView_);
    table->endUpdates();
}

// Switches between three and all: with eight circles the count goes 3, 8, 3. With no circles it
// becomes 0, and moreZoom returns without touching the grid.
void ComMainViewController::showMoreViewAction() {
    const uint64_t count = commArray_.size();
    showCommCount_ = showCommCount_ == 3 ? count : 3;
    moreZoom(showCommCount_);
}

void ComMainViewController::selectComm(int64_t tag) { openCircle(commArray_.at(static_cast<size_t>(tag))); }

// The posts.

TableSection ComMainViewController::posts() {
    // A row beyond the loaded posts gets height 0 instead of a lookup in list_.
    return {.height = [this](int64_t row, double width) -> double {
                return row < list_.count() ? ZoomTopicCell_2::zoomTopicCell_2Height(list_.row(row), width) : 0;
            },
            .cachesHeights = true,
            .cell = [this](ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
                auto cell = table.dequeue<ZoomTopicCell_2>(path);
                cell->setupZoomTopicCell_2(list_.row(path.row));
                // Both actions are set again each time a cell is dequeued, and hold the page
                // weakly so that its cells do not keep it alive.
                cell->setUserHeadImageViewAction(fnd::bindWeak(this, [](ComMainViewController& self, const User& user) {
                    self.openUser(user);
                }));
                cell->setFromLabAction(fnd::bindWeak(this, [](ComMainViewController& self, const ZoomSummary& circle) {
                    self.openCircle(circle);
                }));
                return cell;
            },
            .select = [this](ui::TableView&, ui::IndexPath path) {
                if (path.row >= list_.count()) return;
                push(env().postRoutes().postPage(list_.row(path.row).id(), kComMainFromCommunityDetail, false));
            },
            .registerCells = [](ui::TableView& table) { table.registerCell<ZoomTopicCell_2>(); }};
}

void ComMainViewController::delTopic(const fnd::Notification& notification) { removeDeletedPostRow(list_, notification); }

void ComMainViewController::openUser(const User& user) {
    push(env().profileRoutes().userPage(user.uid()));
}

// The circle is set before the push, so the page has it by the time it is shown.
void ComMainViewController::openCircle(const ZoomSummary& circle) {
    auto page = std::make_shared<ZoomMainViewController>();
    page->setZoomDic(circle);
    push(page);
}

}  // namespace zarv
