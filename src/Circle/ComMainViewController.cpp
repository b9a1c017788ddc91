#include "Circle/ComMainViewController.h"

#include <algorithm>
#include <cmath>

#include "Core/Post.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/ColorHex.h"
#include "Category/SafeAccess.h"
#include "Category/ScreenSize.h"
#include "Category/ViewAddition.h"
#include "Circle/ZoomMainViewController.h"
#include "Circle/ZoomTopNoticeCell.h"
#include "Circle/ZoomTopicCell_2.h"
#include "Core/Routes.h"
#include "Core/HeadNavigationView.h"
#include "Widgets/QAVTableView.h"
#include "foundation/BindWeak.h"
#include "ui/Animation.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

namespace {

constexpr const char* kComMainDelTopicNotification = "kDelTopicSuccessNotification";
// The circle operation's kind for the grid and the circles' posts.
constexpr int32_t kCirclesType = 1;
constexpr uint64_t kComMainFromCommunityDetail = 3;
constexpr double kHeadTop = 65;
constexpr double kHeadBottom = 97;
constexpr double kFoldedCount = 3;

}  // namespace

ComMainViewController::ComMainViewController()
    : QAVListPage({.pager = {.rowsKey = "tdatas", .totalKey = "ttotal"}, .insetBottom = 49}) {}
ComMainViewController::~ComMainViewController() = default;

void ComMainViewController::viewDidLoad() {
    QAVListPage::viewDidLoad();
    observe(kComMainDelTopicNotification, &ComMainViewController::delTopic);
}

void ComMainViewController::setupTableView(QAVTableView& table) {
    if (auto bar = headNavigationView()) bar->setHidden(true);  // the container's bar shows
    showCommCount_ = static_cast<uint64_t>(kFoldedCount);
    table.registerCell<ZoomTopNoticeCell>();
    table.registerCell<ZoomTopicCell_2>();
    table.registerCell<ui::TableViewCell>("ComMainBlankCell");
    table.setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    table.setTableFooterView(std::make_shared<ui::View>());
    buildHeadView();
    table.setTableHeaderView(tableViewHeadView_);
}

void ComMainViewController::buildHeadView() {
    const double W = screenWidth();
    tableViewHeadView_ = std::make_shared<ui::View>(ui::Rect{0, 0, W, kHeadTop + kHeadBottom});
    tableViewHeadView_->setAccessibilityIdentifier("tableViewHeadView");
    tableViewHeadView_->setBackgroundColor(ui::Color::white());
    tableViewHeadView_->setClipsToBounds(true);
    lab1_ = std::make_shared<ui::Label>(ui::Rect{15, 22, 120, 22});
    lab1_->setText("发现圈子");
    lab1_->setFont(ui::Font::systemFont(16));
    lab1_->setTextColor(rgb(54, 54, 54));
    tableViewHeadView_->addSubview(lab1_);
    lab2_ = std::make_shared<ui::Label>(ui::Rect{W - 175, 22, 160, 22});
    lab2_->setText("找到你的同好");
    lab2_->setFont(ui::Font::systemFont(16));
    lab2_->setTextColor(rgb(153, 153, 153));
    lab2_->setTextAlignment(ui::TextAlignment::Right);
    tableViewHeadView_->addSubview(lab2_);

    const double gridWidth = 2 * kGridCellX + 50;
    commSelectView_ = std::make_shared<ui::View>(ui::Rect{(W - gridWidth) / 2, kHeadTop, gridWidth, 0});
    commSelectView_->setAccessibilityIdentifier("commSelectView");
    commSelectView_->setClipsToBounds(true);
    tableViewHeadView_->addSubview(commSelectView_);

    showMoreView_ = std::make_shared<ui::View>(ui::Rect{0, kHeadTop, W, 44});
    showMoreView_->setAccessibilityIdentifier("showMoreView");
    showMoreLab_ = std::make_shared<ui::Label>(ui::Rect{W / 2 - 40, 12, 60, 20});
    showMoreLab_->setAccessibilityIdentifier("showMoreLab");
    showMoreLab_->setFont(ui::Font::systemFont(13));
    showMoreLab_->setTextColor(rgb(153, 153, 153));
    showMoreLab_->setTextAlignment(ui::TextAlignment::Right);
    showMoreLab_->setText("显示全部");
    showMoreView_->addSubview(showMoreLab_);
    showMoreImage_ = std::make_shared<ui::ImageView>(ui::Rect{W / 2 + 24, 18, 12, 8});
    showMoreImage_->setAccessibilityIdentifier("showMoreImage");
    showMoreImage_->setImage(ui::Image::named("标签箭头切换"));
    showMoreImage_->setContentMode(ui::ContentMode::ScaleAspectFit);
    showMoreView_->addSubview(showMoreImage_);
    showMoreView_->setUserInteractionEnabled(true);
    showMoreView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](ComMainViewController& self, ui::GestureRecognizer&) { self.showMoreViewAction(); })));
    tableViewHeadView_->addSubview(showMoreView_);

    lab3_ = std::make_shared<ui::Label>(ui::Rect{15, kHeadTop + 54, W - 30, 33});
    lab3_->setText("圈子新帖");
    lab3_->setFont(ui::Font::systemFont(14));
    lab3_->setTextColor(rgb(54, 54, 54));
    tableViewHeadView_->addSubview(lab3_);
}

void ComMainViewController::requestPage(int64_t start, int64_t, NetworkResultBlock success, NetworkResultBlock failed) {
    QAVNetworkUtil::sharedInstance()->commHomeType(kCirclesType, static_cast<uint64_t>(start), std::move(success),
                                                   std::move(failed));
}

void ComMainViewController::firstPageDidArrive(int64_t, const fnd::Value& data) {
    commArray_ = arrayForKey(data, "comm");
    showCommCount_ = static_cast<uint64_t>(kFoldedCount);
    moreZoom(showCommCount_);
}

void ComMainViewController::mainTabBarFirstSelect() {
    if (tableView()) headerRereshing();
}

void ComMainViewController::mainTabBarSelectAgain() {
    if (tableView()) tableView()->setContentOffset({0, -65}, true);
}

// The grid.

std::shared_ptr<ui::View> ComMainViewController::commViewTag(int64_t tag, const std::string& imageStr,
                                                             const std::string& title) {
    auto cell = std::make_shared<ui::View>(
        ui::Rect{kGridCellX * static_cast<double>(tag % 3), kGridCellY * static_cast<double>(tag / 3), 50, 65});
    cell->setBackgroundColor(ui::Color::white());
    cell->setTag(tag);
    auto icon = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 50, 50});
    icon->setCornerRadius(25);
    icon->setClipsToBounds(true);
    icon->setContentMode(ui::ContentMode::ScaleAspectFill);
    icon->setImageWithURL(imageStr, ui::Image::named("默认图100.png"));
    cell->addSubview(icon);
    auto name = std::make_shared<ui::Label>(ui::Rect{-10, 55, 70, 11});
    name->setFont(ui::Font::systemFont(11));
    name->setTextColor(rgb(54, 54, 54));
    name->setBackgroundColor(ui::Color::white());
    name->setTextAlignment(ui::TextAlignment::Center);
    name->setText(title);
    cell->addSubview(name);
    cell->setUserInteractionEnabled(true);
    cell->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [tag](ComMainViewController& self, ui::GestureRecognizer&) { self.selectComm(tag); })));
    return cell;
}

void ComMainViewController::moreZoom(uint64_t n) {
    const uint64_t count = commArray_.isArray() ? commArray_.size() : 0;
    if (n == 0 || count == 0) return;
    for (const auto& v : std::vector<std::shared_ptr<ui::View>>(commSelectView_->subviews())) {
        if (v->tag() > static_cast<int64_t>(n)) {
            ui::Animation::animateWithDuration(0.2, [v] { v->setAlpha(0); }, [v](bool) { v->removeFromSuperview(); });
        } else {
            v->removeFromSuperview();
        }
    }
    const uint64_t shown = std::min(n, count);
    for (uint64_t j = 0; j < shown; ++j) {
        const ZoomSummary circle(commArray_.at(j));
        auto cell = commViewTag(static_cast<int64_t>(j), circle.head(), circle.nick());
        commSelectView_->addSubview(cell);
        if (j >= 3) {
            cell->setAlpha(0);
            ui::Animation::animateWithDuration(0.25, static_cast<double>(j) / 25, ui::AnimationOptionCurveLinear,
                                               [cell] { cell->setAlpha(1); });
        }
    }
    const bool all = n == count;
    showMoreLab_->setText(all ? "返回" : "显示全部");
    showMoreImage_->setTransform(all ? ui::AffineTransform::scale(1, -1) : ui::AffineTransform::identity());

    const double gridHeight = std::ceil(static_cast<double>(shown) / 3) * kGridCellY;
    const double W = screenWidth();
    ui::Animation::animateWithDuration(0.3, [this, gridHeight] {
        auto f = commSelectView_->frame();
        commSelectView_->setFrame({f.x(), f.y(), f.width(), gridHeight});
        showMoreView_->setFrame({0, kHeadTop + gridHeight, showMoreView_->frame().width(), 44});
        lab3_->setFrame({15, kHeadTop + gridHeight + 54, lab3_->frame().width(), 33});
    });
    auto table = tableView();
    if (!table) return;
    table->beginUpdates();
    ui::Animation::animateWithDuration(0.3, [this, gridHeight, W] {
        tableViewHeadView_->setFrame({0, 0, W, gridHeight + kHeadTop + kHeadBottom});
    });
    table->setTableHeaderView(tableViewHeadView_);
    table->endUpdates();
}

void ComMainViewController::showMoreViewAction() {
    const uint64_t count = commArray_.isArray() ? commArray_.size() : 0;
    showCommCount_ = showCommCount_ == 3 ? count : 3;
    moreZoom(showCommCount_);
}

void ComMainViewController::selectComm(int64_t tag) {
    auto page = std::make_shared<ZoomMainViewController>();
    page->setZoomDic(safeObjectAtIndex(commArray_, tag));
    push(page);
}

// The posts.

std::shared_ptr<ui::TableViewCell> ComMainViewController::cellForRow(ui::TableView& tableView, ui::IndexPath indexPath) {
    if (indexPath.row >= static_cast<int64_t>(rows().size())) return tableView.dequeueReusableCell("ComMainBlankCell");
    auto cell = tableView.dequeue<ZoomTopicCell_2>(indexPath);
    cell->setupZoomTopicCell_2(row(indexPath.row));
    cell->setUserHeadImageViewAction(fnd::bindWeak(this, [](ComMainViewController& self, const User& user) {
        self.openUser(user);
    }));
    cell->setFromLabAction(fnd::bindWeak(this, [](ComMainViewController& self, const ZoomSummary& circle) {
        self.openCircle(circle);
    }));
    return cell;
}

double ComMainViewController::heightForRow(ui::TableView& tableView, ui::IndexPath indexPath) {
    const auto index = static_cast<size_t>(indexPath.row);
    if (index >= rows().size()) return 0;
    return tableView.cachedRowHeight(indexPath, [&] { return ZoomTopicCell_2::zoomTopicCell_2Height(rows().at(index)); });
}

void ComMainViewController::didSelectRow(ui::TableView& tableView, ui::IndexPath indexPath) {
    tableView.deselectRow(indexPath, false);
    if (indexPath.row >= static_cast<int64_t>(rows().size())) return;
    if (auto page = Routes::ask(Routes::shared().postPage, Post(row(indexPath.row)).id(), kComMainFromCommunityDetail, false)) push(page);
}

void ComMainViewController::delTopic(const fnd::Notification& notification) {
    const int64_t tid = longlongForKey(notification.userInfo, "Tid");
    const fnd::Value& list = rows();
    for (size_t i = 0; i < list.size(); ++i) {
        if (Post(list.at(i)).id() != tid) continue;
        list.removeAt(i);
        if (tableView()) tableView()->deleteRows({{0, static_cast<int64_t>(i)}}, ui::TableViewRowAnimation::Fade);
        return;
    }
}

void ComMainViewController::openUser(const User& user) {
    if (auto page = Routes::ask(Routes::shared().userPage, user.uid())) push(page);
}

void ComMainViewController::openCircle(const ZoomSummary& circle) {
    auto page = std::make_shared<ZoomMainViewController>();
    page->setZoomDic(circle);
    push(page);
}

void ComMainViewController::push(const std::shared_ptr<ui::ViewController>& page) {
    auto nav = navigationController();
    if (!nav && parentViewController()) nav = parentViewController()->navigationController();
    if (nav) nav->pushViewController(page, true);
}

}  // namespace zarv
