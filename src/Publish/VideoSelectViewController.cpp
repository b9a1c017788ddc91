#include "Publish/VideoSelectViewController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Publish/AlbumGroupViewCell.h"
#include "Publish/VideoUtils.h"
#include "Widgets/QAVTableView.h"
#include "foundation/BindWeak.h"
#include "ui/Animation.h"
#include "ui/Font.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

namespace {

constexpr double kSpringDuration = 0.5;
constexpr double kSpringDamping = 0.6;
constexpr double kSpringVelocity = 0.6;
constexpr double kPi = 3.14159265358979323846;

ui::Rect screenBounds() { return ui::Screen::main().bounds(); }

}  // namespace

std::string VideoSelectViewController::lengthHint() {
    char text[128];
    std::snprintf(text, sizeof text, "视频时长上限为%d秒,过长部分会被裁剪", kMaxTime);
    return text;
}

VideoSelectViewController::VideoSelectViewController() = default;
VideoSelectViewController::~VideoSelectViewController() = default;

void VideoSelectViewController::setVideoSelectViewControllerSuccess(SuccessBlock success, CancelBlock cancel) {
    selectOne_ = std::move(success);
    selectCancel_ = std::move(cancel);
}

void VideoSelectViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) {
        bar->changeStyle(kHeadNavigationStyleLight);
        bar->setHidden(true);
    }
    view()->setBackgroundColor(ui::Color::white());
    const ui::Rect screen = screenBounds();
    myTableView_ = QAVTableView::allocQAVTableView();
    myTableView_->setFrame({0, kHeadHeight, screen.width(), screen.height() - kHeadHeight});
    myTableView_->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    myTableView_->setBackgroundColor(ui::Color::white());
    myTableView_->registerCellClass(VideoSelectCell::kReuseIdentifier,
                                    [](const std::string&) -> std::shared_ptr<ui::TableViewCell> { return VideoSelectCell::create(); });
    auto self = std::dynamic_pointer_cast<VideoSelectViewController>(shared_from_this());
    myTableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    myTableView_->setTableDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    view()->addSubview(myTableView_);
    buildHead();
    loadVideo();
}

void VideoSelectViewController::buildHead() {
    const double W = screenBounds().width();
    headView_ = std::make_shared<ui::View>(ui::Rect{0, 0, W, kHeadHeight});
    headView_->setBackgroundColor(ui::Color::white());
    auto line = std::make_shared<ui::View>(ui::Rect{0, kHeadHeight - 0.5, W, 0.5});
    line->setBackgroundColor(ui::Color::hex(0xdddddd));
    headView_->addSubview(line);
    view()->addSubview(headView_);

    headLeftBtn_ = std::make_shared<ui::Button>(ui::Rect{0, 20, 44, 44});
    headLeftBtn_->setImage(ui::Image::named("导航返回icon"));
    headLeftBtn_->addAction(ui::TouchUpInside, fnd::bindWeak(this, [](VideoSelectViewController& self, ui::Control&) { self.btnLeft(); }));
    headView_->addSubview(headLeftBtn_);

    headTitleLab_ = std::make_shared<ui::Label>(ui::Rect{70, 32, W - 140, 20});
    headTitleLab_->setTextAlignment(ui::TextAlignment::Center);
    headTitleLab_->setFont(ui::Font::boldSystemFont(16));
    headTitleLab_->setTextColor(ui::Color::hex(0x333333));
    headView_->addSubview(headTitleLab_);
    headImageView_ = std::make_shared<ui::ImageView>(ui::Rect{W / 2, 39, 12, 7});
    headImageView_->setImage(ui::Image::named(kArrowImageName));
    headView_->addSubview(headImageView_);
    headBtn_ = std::make_shared<ui::Button>(ui::Rect{70, 20, W - 140, 45});
    headBtn_->addAction(ui::TouchUpInside, fnd::bindWeak(this, [](VideoSelectViewController& self, ui::Control&) { self.btnHeadAction(); }));
    headView_->addSubview(headBtn_);

    headRightBtn_ = std::make_shared<ui::Button>(ui::Rect{W - 60, 27, 50, 25});
    headRightBtn_->setCornerRadius(2);
    headRightBtn_->setClipsToBounds(true);
    headRightBtn_->setHidden(true);
    headView_->addSubview(headRightBtn_);
}

// Albums and videos.

void VideoSelectViewController::loadVideo() {
    std::vector<AlbumGroup> groups;
    PhotokitController::getAllGroupsWithPHAssetMediaType(PhotokitController::kMediaTypeVideo,
                                                         [&groups](const std::vector<AlbumGroup>& g) { groups = g; }, {});
    allGroupArray_ = std::move(groups);
    createGroupTableView();
    auto roll = std::find_if(allGroupArray_.begin(), allGroupArray_.end(), [](const AlbumGroup& g) {
        return g.collection && g.collection->localizedTitle == kCameraRollTitle;
    });
    // Without the camera roll (refused access, another library) the first album is shown.
    if (roll != allGroupArray_.end())
        selectAlbumGroup(*roll);
    else if (!allGroupArray_.empty())
        selectAlbumGroup(allGroupArray_.front());
    else
        headImageView_->setHidden(true);
}

void VideoSelectViewController::selectAlbumGroup(const AlbumGroup& group) {
    insertProgressViewForText(kReadingText);
    headTitleLab_->setText(group.collection ? group.collection->localizedTitle : std::string());
    const double textWidth = headTitleLab_->sizeThatFits({1e4, 20}).width;
    const double W = screenBounds().width();
    headImageView_->setFrame({std::min(W / 2 + textWidth / 2 + 4, W - 80), 39, 12, 7});
    headImageView_->setHidden(false);

    std::vector<PHAsset> videos;
    if (group.collection)
        PhotokitController::getAllPHAssetMediaType(PhotokitController::kMediaTypeVideo, group.collection,
                                                   [&videos](const std::vector<PHAsset>& a) { videos = a; }, {});
    videoArray_.clear();
    for (const auto& asset : videos) {
        char time[32];
        std::snprintf(time, sizeof time, "%.2f", asset ? asset->duration : 0.0);
        videoArray_.push_back({asset, time});
    }
    myTableView_->reloadData();
    editProgressViewForText(lengthHint(), kProgressSuccess);
    removeProgressViewForAfterDelay(2, {});
}

// The album list.

void VideoSelectViewController::createGroupTableView() {
    if (groupSelectView_) groupSelectView_->removeFromSuperview();
    if (groupSelectTableView_) groupSelectTableView_->removeFromSuperview();
    groupShown_ = false;
    const ui::Rect screen = screenBounds();
    groupSelectView_ = std::make_shared<ui::View>(screen);
    groupSelectView_->setBackgroundColor(ui::Color::black());
    groupSelectView_->setAlpha(0.3);
    groupSelectView_->setHidden(true);
    groupSelectView_->setUserInteractionEnabled(false);
    groupSelectView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](VideoSelectViewController& self, ui::GestureRecognizer&) { self.hiddenGroupSelectView(); })));
    view()->insertSubviewAbove(groupSelectView_, myTableView_);

    const double L = std::floor(std::min(screen.height() - kHeadHeight,
                                         static_cast<double>(allGroupArray_.size()) * kAlbumRowHeight + kHeadHeight));
    groupSelectTableView_ = std::make_shared<ui::TableView>(ui::Rect{0, -L, screen.width(), L});
    groupSelectTableView_->setBackgroundColor(ui::Color::white());
    groupSelectTableView_->setTableHeaderView(std::make_shared<ui::View>(ui::Rect{0, 0, screen.width(), kHeadHeight}));
    groupSelectTableView_->setTableFooterView(std::make_shared<ui::View>());
    groupSelectTableView_->setScrollsToTop(false);
    groupSelectTableView_->setRowHeight(kAlbumRowHeight);
    groupSelectTableView_->registerCellClass(AlbumGroupViewCell::kReuseIdentifier,
                                             [](const std::string&) -> std::shared_ptr<ui::TableViewCell> { return AlbumGroupViewCell::create(); });
    auto self = std::dynamic_pointer_cast<VideoSelectViewController>(shared_from_this());
    groupSelectTableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    groupSelectTableView_->setTableDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    // Under the header, which stays on top while the list slides down behind it.
    view()->insertSubviewAbove(groupSelectTableView_, groupSelectView_);
    view()->bringSubviewToFront(headView_);
}

void VideoSelectViewController::btnHeadAction() {
    if (groupShown_ || !groupSelectTableView_) return;
    groupShown_ = true;
    auto list = groupSelectTableView_;
    auto arrow = headImageView_;
    ui::Animation::animateWithDuration(kSpringDuration, 0, kSpringDamping, kSpringVelocity, ui::AnimationOptionNone, [list, arrow] {
        list->setAlpha(1);
        ui::Rect f = list->frame();
        f.origin.y = 0;
        list->setFrame(f);
        arrow->setTransform(ui::AffineTransform::rotationBy(kPi));
    });
    groupSelectView_->setHidden(false);
    groupSelectView_->setUserInteractionEnabled(true);
}

void VideoSelectViewController::hiddenGroupSelectView() {
    if (!groupSelectTableView_) return;
    groupShown_ = false;
    auto list = groupSelectTableView_;
    auto arrow = headImageView_;
    ui::Animation::animateWithDuration(kSpringDuration, 0, kSpringDamping, kSpringVelocity, ui::AnimationOptionNone, [list, arrow] {
        list->setAlpha(0);
        ui::Rect f = list->frame();
        f.origin.y = -f.height();
        list->setFrame(f);
        arrow->setTransform(ui::AffineTransform::identity());
    });
    groupSelectView_->setHidden(true);
    groupSelectView_->setUserInteractionEnabled(false);
}

// Picking.

void VideoSelectViewController::videoTapped(const PHAsset& asset) {
    if (!asset || trimming_) return;
    trimming_ = true;
    insertProgressViewForText(kWorkingText);
    VideoUtils::cutAlbumVideoPHAsset(
        asset, kMaxTime, fnd::bindWeak(this, [](VideoSelectViewController& self, const std::filesystem::path& url) {
            self.trimming_ = false;
            self.removeProgressView();
            self.selectVideo(url);
        }),
        fnd::bindWeak(this, [](VideoSelectViewController& self) {
            self.trimming_ = false;
            self.removeProgressView();
            self.showProgressViewWithText(kErrorText, kProgressError);
        }));
}

void VideoSelectViewController::selectVideo(const std::filesystem::path& url) {
    if (url.empty()) return;
    if (auto success = selectOne_) success(url);
}

void VideoSelectViewController::btnLeft() {
    if (auto cancel = selectCancel_) cancel();
}

// The tables.

int64_t VideoSelectViewController::numberOfRows(ui::TableView& tableView, int64_t) {
    if (&tableView == groupSelectTableView_.get()) return static_cast<int64_t>(allGroupArray_.size());
    return static_cast<int64_t>((videoArray_.size() + 2) / 3);
}

double VideoSelectViewController::heightForRow(ui::TableView& tableView, ui::IndexPath) {
    if (&tableView == groupSelectTableView_.get()) return kAlbumRowHeight;
    return VideoSelectCell::videoSelectCellHeight();
}

std::shared_ptr<ui::TableViewCell> VideoSelectViewController::cellForRow(ui::TableView& tableView, ui::IndexPath indexPath) {
    if (&tableView == groupSelectTableView_.get()) {
        auto cell = std::static_pointer_cast<AlbumGroupViewCell>(tableView.dequeueReusableCell(AlbumGroupViewCell::kReuseIdentifier));
        if (indexPath.row >= 0 && static_cast<size_t>(indexPath.row) < allGroupArray_.size())
            cell->setAlbumGroupViewCellMessage(allGroupArray_[static_cast<size_t>(indexPath.row)]);
        return cell;
    }
    auto cell = std::static_pointer_cast<VideoSelectCell>(tableView.dequeueReusableCell(VideoSelectCell::kReuseIdentifier));
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    const size_t first = static_cast<size_t>(std::max<int64_t>(0, indexPath.row)) * 3;
    auto at = [&](size_t i) { return i < videoArray_.size() ? std::optional<AlbumVideo>(videoArray_[i]) : std::nullopt; };
    cell->setupVideoSelectCellDic1(at(first), at(first + 1), at(first + 2),
                                   fnd::bindWeak(this, [](VideoSelectViewController& self, const PHAsset& asset) { self.videoTapped(asset); }));
    return cell;
}

void VideoSelectViewController::didSelectRow(ui::TableView& tableView, ui::IndexPath indexPath) {
    if (&tableView != groupSelectTableView_.get()) return;  // grid rows do nothing
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= allGroupArray_.size()) return;
    const AlbumGroup group = allGroupArray_[static_cast<size_t>(indexPath.row)];
    hiddenGroupSelectView();
    selectAlbumGroup(group);
}

}  // namespace zarv
