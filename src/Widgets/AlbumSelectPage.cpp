/*
 * Runs two tables on one page: a grid whose rows come from the subclass, and an album list drawn
 * from allGroupArray_. The table callbacks serve both and tell them apart by comparing the table
 * with groupSelectTableView_. The title button slides the list in; the shade or a row slides it
 * out, and a row then passes its album to selectAlbumGroup. The grid must be built and in the view
 * before buildAlbumList, which stacks its views on it, and buildHead must run before the first
 * slide, which turns the arrow.
 */
#include "Widgets/AlbumSelectPage.h"

#include <algorithm>
#include <cmath>

#include "Widgets/AlbumGroupViewCell.h"
#include "Core/BarImage.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "ui/Animation.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

namespace {

constexpr double kSpringDuration = 0.5;
// A damping ratio below 1 lets the list swing slightly past its end position before it settles.
constexpr double kSpringDamping = 0.6;
constexpr double kSpringVelocity = 0.6;
constexpr double kAlbumSelectPagePi = 3.14159265358979323846;

}  // namespace

AlbumSelectPage::AlbumSelectPage(bool fadesAlbumList) : fadesAlbumList_(fadesAlbumList) {}
AlbumSelectPage::~AlbumSelectPage() = default;

void AlbumSelectPage::buildGridTableView() {
    const ui::Rect page = view()->bounds();
    myTableView_ = QAVTableView::allocQAVTableView();
    myTableView_->setAccessibilityIdentifier("page.list");
    myTableView_->setFrame({0, kHeadHeight, page.width(), page.height() - kHeadHeight});
    myTableView_->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    myTableView_->setBackgroundColor(ui::Color::white());
}

void AlbumSelectPage::buildHead(double titleY, double arrowY) {
    const double W = view()->bounds().width();
    headView_ = kitView(*view(), {.frame = {0, 0, W, kHeadHeight}, .background = ui::Color::white(), .id = "page.head"});
    kitView(*headView_, {.frame = {0, kHeadHeight - 0.5, W, 0.5}, .background = ui::Color::hex(0xdddddd)});

    headLeftBtn_ = kitButton(*headView_, {.frame = {0, 20, 44, 44}, .image = backArrowImage(kHeadNavigationStyleLight),
                                          .action = fnd::bindWeak(this, &AlbumSelectPage::btnLeft), .id = "album.close"});

    headTitleLab_ = kitLabel(*headView_, {.frame = {70, titleY, W - 140, 20}, .size = 16, .weight = FontWeight::Bold,
                                          .color = Palette::body, .alignment = ui::TextAlignment::Center, .id = "page.heading"});
    // The arrow starts at the middle of the header; placeHeadArrow later moves it sideways and
    // keeps this y.
    headImageView_ = kitImageView(*headView_, {.frame = {W / 2, arrowY, 12, 7}, .image = ui::Image::named(kArrowImageName),
                                               .id = "album.titleArrow"});
    // Added after the title and the arrow, so it lies over both and a tap on either reaches
    // btnHeadAction.
    headBtn_ = kitButton(*headView_, {.frame = {70, 20, W - 140, 45},
                                      .action = fnd::bindWeak(this, &AlbumSelectPage::btnHeadAction),
                                      .id = "album.title"});

    headRightBtn_ =
        kitButton(*headView_, {.frame = {W - 60, 27, 50, 25}, .cornerRadius = 2, .clips = true, .id = "album.done"});
}

void AlbumSelectPage::placeHeadArrow(double textWidth) {
    const double W = headView_->bounds().width();
    // With W = 375 and a text 100 wide, x is 187.5 + 50 + 4 = 241.5. From a width of 207 on, the
    // limit of 295 takes over.
    headImageView_->setFrame({std::min(W / 2 + textWidth / 2 + 4, W - 80), headImageView_->frame().y(), 12, 7});
}

// The result points into allGroupArray_, so it must not be kept across a change to that vector.
// Groups without a collection are passed over in the title search but can still be returned as the
// first album.
const AlbumGroup* AlbumSelectPage::defaultAlbumGroup() const {
    auto roll = std::find_if(allGroupArray_.begin(), allGroupArray_.end(), [](const AlbumGroup& g) {
        return g.collection && g.collection->localizedTitle == kCameraRollTitle;
    });
    // Without the camera roll (refused access, another library) the first album is shown.
    if (roll != allGroupArray_.end()) return &*roll;
    return allGroupArray_.empty() ? nullptr : &allGroupArray_.front();
}

// The album list.

void AlbumSelectPage::buildAlbumList() {
    // The page may call this again when its albums change: the old shade and list are taken out
    // first, or they would stay in the view under the new ones.
    if (groupSelectView_) groupSelectView_->removeFromSuperview();
    if (groupSelectTableView_) groupSelectTableView_->removeFromSuperview();
    groupShown_ = false;
    const ui::Rect page = view()->bounds();
    groupSelectView_ = makeKitView({.frame = page, .background = ui::Color::black(), .id = "album.listBackdrop"});
    groupSelectView_->setAlpha(0.3);
    groupSelectView_->setHidden(true);
    groupSelectView_->setUserInteractionEnabled(false);
    groupSelectView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](AlbumSelectPage& self, ui::GestureRecognizer&) { self.hiddenGroupSelectView(); })));
    // Shade and list go directly above the grid, not on top of everything, so a header added after
    // the grid still covers the list as it slides.
    view()->insertSubviewAbove(groupSelectView_, myTableView_);

    // Rows plus the blank table header, capped at the page height less the head. Three albums give
    // 3 * 60 + 65 = 245; on a page 667 high, ten would need 665 and get 602, so the list scrolls.
    const double L = std::floor(std::min(page.height() - kHeadHeight,
                                         static_cast<double>(allGroupArray_.size()) * kAlbumRowHeight + kHeadHeight));
    // Starting at -L puts the bottom edge at 0, just out of sight above the page.
    groupSelectTableView_ = std::make_shared<ui::TableView>(ui::Rect{0, -L, page.width(), L});
    groupSelectTableView_->setAccessibilityIdentifier("album.list");
    groupSelectTableView_->setBackgroundColor(ui::Color::white());
    // The open list starts at y 0, behind the page's header; this blank view of the same height
    // keeps the first row below it.
    groupSelectTableView_->setTableHeaderView(std::make_shared<ui::View>(ui::Rect{0, 0, page.width(), kHeadHeight}));
    groupSelectTableView_->setTableFooterView(std::make_shared<ui::View>());
    groupSelectTableView_->setScrollsToTop(false);
    groupSelectTableView_->setRowHeight(kAlbumRowHeight);
    groupSelectTableView_->registerCell<AlbumGroupViewCell>();
    groupSelectTableView_->setDataSource(fnd::weakSelfAs<ui::TableViewDataSource>(this));
    groupSelectTableView_->setTableDelegate(fnd::weakSelfAs<ui::TableViewDelegate>(this));
    view()->insertSubviewAbove(groupSelectTableView_, groupSelectView_);
}

void AlbumSelectPage::btnHeadAction() {
    // Tapping the title while the list is open does nothing, and neither does a tap before
    // buildAlbumList has made a list.
    if (groupShown_ || !groupSelectTableView_) return;
    slideAlbumList(true);
}

void AlbumSelectPage::hiddenGroupSelectView() {
    if (!groupSelectTableView_) return;
    slideAlbumList(false);
}

void AlbumSelectPage::slideAlbumList(bool open) {
    groupShown_ = open;
    // The animation block captures copies of these pointers and flags instead of this, so it
    // doesn't depend on the page still existing when it runs.
    auto list = groupSelectTableView_;
    auto arrow = headImageView_;
    const bool fades = fadesAlbumList_;
    ui::Animation::animateWithDuration(kSpringDuration, 0, kSpringDamping, kSpringVelocity, ui::AnimationOptionNone, [list, arrow, fades, open] {
        if (fades) list->setAlpha(open ? 1 : 0);
        ui::Rect f = list->frame();
        // Closed means minus the list's own height, the position buildAlbumList gave it: a list
        // 245 high goes back to -245.
        f.origin.y = open ? 0 : -f.height();
        list->setFrame(f);
        arrow->setTransform(open ? ui::AffineTransform::rotationBy(kAlbumSelectPagePi) : ui::AffineTransform::identity());
    });
    // Set outside the animation block, so the shade appears or vanishes at once and stops taking
    // taps as soon as closing begins.
    groupSelectView_->setHidden(!open);
    groupSelectView_->setUserInteractionEnabled(open);
}

// The tables.

int64_t AlbumSelectPage::numberOfRows(ui::TableView& tableView, int64_t) {
    if (&tableView == groupSelectTableView_.get()) return static_cast<int64_t>(allGroupArray_.size());
    return numberOfGridRows();
}

double AlbumSelectPage::heightForRow(ui::TableView& tableView, ui::IndexPath) {
    if (&tableView == groupSelectTableView_.get()) return kAlbumRowHeight;
    return gridRowHeight();
}

std::shared_ptr<ui::TableViewCell> AlbumSelectPage::cellForRow(ui::TableView& tableView, ui::IndexPath indexPath) {
    if (&tableView != groupSelectTableView_.get()) return gridCellForRow(tableView, indexPath);
    auto cell = tableView.dequeue<AlbumGroupViewCell>(indexPath);
    // A row outside the array still returns a cell, but one that isn't filled.
    if (indexPath.row >= 0 && static_cast<size_t>(indexPath.row) < allGroupArray_.size())
        cell->setAlbumGroupViewCellMessage(allGroupArray_[static_cast<size_t>(indexPath.row)]);
    return cell;
}

void AlbumSelectPage::didSelectRow(ui::TableView& tableView, ui::IndexPath indexPath) {
    if (&tableView != groupSelectTableView_.get()) return;  // grid rows do nothing
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= allGroupArray_.size()) return;
    // Taken as a copy because selectAlbumGroup belongs to the subclass: a reference would dangle
    // if it replaced allGroupArray_.
    const AlbumGroup group = allGroupArray_[static_cast<size_t>(indexPath.row)];
    hiddenGroupSelectView();
    selectAlbumGroup(group);
}

}  // namespace zarv
