/*
 * Shows the videos of one album in rows of three and hands the opener a trimmed file of the one
 * tapped. loadVideo fetches the albums and opens the default one; selectAlbumGroup then refills
 * videoArray_, from which the grid methods build their rows. A tap runs through videoTapped, the
 * trim in VideoUtils and selectVideo to the success block. trimming_ stays set from the tap until
 * one of the trim's two callbacks.
 */
#include "Publish/VideoSelectViewController.h"

#include <algorithm>
#include <cstdio>

#include "Publish/VideoUtils.h"
#include "Widgets/QAVTableView.h"
#include "foundation/BindWeak.h"

namespace zarv {

std::string VideoSelectViewController::lengthHint() {
    char text[128];
    std::snprintf(text, sizeof text, "视频时长上限为%d秒,过长部分会被裁剪", kMaxTime);
    return text;
}

// The video picker's album list also fades as it slides.
VideoSelectViewController::VideoSelectViewController() : AlbumSelectPage(true) {}
VideoSelectViewController::~VideoSelectViewController() = default;

void VideoSelectViewController::setVideoSelectViewControllerSuccess(SuccessBlock success, CancelBlock cancel) {
    selectOne_ = std::move(success);
    selectCancel_ = std::move(cancel);
}

void VideoSelectViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    hideLightBar();
    view()->setBackgroundColor(ui::Color::white());
    buildGridTableView();
    myTableView_->registerCell<VideoSelectCell>();
    // The page owns the table, so the table gets weak references back; strong ones would keep both
    // alive.
    myTableView_->setDataSource(fnd::weakSelfAs<ui::TableViewDataSource>(this));
    myTableView_->setTableDelegate(fnd::weakSelfAs<ui::TableViewDelegate>(this));
    view()->addSubview(myTableView_);
    buildHead(32, 39);
    headRightBtn_->setHidden(true);
    loadVideo();
}

// Albums and videos.

void VideoSelectViewController::loadVideo() {
    std::vector<AlbumGroup> groups;
    // The callback writes into a local by reference, and the next statement moves that local, so
    // the albums have to arrive before this call returns.
    PhotokitController::getAllGroupsWithPHAssetMediaType(PhotokitController::kMediaTypeVideo,
                                                         [&groups](const std::vector<AlbumGroup>& g) { groups = g; }, {});
    allGroupArray_ = std::move(groups);
    createGroupTableView();
    if (const AlbumGroup* group = defaultAlbumGroup())
        selectAlbumGroup(*group);
    else
        headImageView_->setHidden(true);
}

void VideoSelectViewController::selectAlbumGroup(const AlbumGroup& group) {
    insertProgressViewForText(kReadingText);
    headTitleLab_->setText(group.collection ? group.collection->localizedTitle : std::string());
    // The title is measured in a box 10000 points wide, so its full one-line width places the
    // arrow.
    placeHeadArrow(headTitleLab_->sizeThatFits({1e4, 20}).width);
    headImageView_->setHidden(false);

    std::vector<PHAsset> videos;
    if (group.collection)
        PhotokitController::getAllPHAssetMediaType(PhotokitController::kMediaTypeVideo, group.collection,
                                                   [&videos](const std::vector<PHAsset>& a) { videos = a; }, {});
    videoArray_.clear();
    for (const auto& asset : videos) {
        char time[32];
        // A duration of 12.5 becomes "12.50"; a null asset is listed as "0.00".
        std::snprintf(time, sizeof time, "%.2f", asset ? asset->duration : 0.0);
        videoArray_.push_back({asset, time});
    }
    myTableView_->reloadData();
    editProgressViewForText(lengthHint(), kProgressSuccess);
    removeProgressViewForAfterDelay(2, {});
}

// The album list.

void VideoSelectViewController::createGroupTableView() {
    buildAlbumList();
    // The header stays on top while the list slides down behind it.
    view()->bringSubviewToFront(headView_);
}

// Picking.

void VideoSelectViewController::videoTapped(const PHAsset& asset) {
    // A second tap during a trim would start another one beside it, and an empty place has no
    // asset to trim.
    if (!asset || trimming_) return;
    trimming_ = true;
    insertProgressViewForText(kWorkingText);
    // Both callbacks hold the page weakly: if it is gone when the trim ends, neither touches it.
    VideoUtils::cutAlbumVideoPHAsset(
        env(), asset, kMaxTime, fnd::bindWeak(this, [](VideoSelectViewController& self, const std::filesystem::path& url) {
            // Cleared before the file is handed on, because the success block may take the page
            // away.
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
    // The block is copied first, so it stays alive while it runs even if it releases this page.
    if (auto success = selectOne_) success(url);
}

void VideoSelectViewController::btnLeft() {
    if (auto cancel = selectCancel_) cancel();
}

// The grid.

int64_t VideoSelectViewController::numberOfGridRows() { return static_cast<int64_t>((videoArray_.size() + 2) / 3); }

double VideoSelectViewController::gridRowHeight() { return VideoSelectCell::videoSelectCellHeight(myTableView_->bounds().width()); }

std::shared_ptr<ui::TableViewCell> VideoSelectViewController::gridCellForRow(ui::TableView& tableView, ui::IndexPath indexPath) {
    auto cell = tableView.dequeue<VideoSelectCell>(indexPath);
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    // Row 2 starts at video 6. With 8 videos there are (8 + 2) / 3 = 3 rows, and the last shows
    // videos 6 and 7 and leaves its third place empty.
    const size_t first = static_cast<size_t>(std::max<int64_t>(0, indexPath.row)) * 3;
    auto at = [&](size_t i) { return i < videoArray_.size() ? std::optional<AlbumVideo>(videoArray_[i]) : std::nullopt; };
    cell->setupVideoSelectCellDic1(at(first), at(first + 1), at(first + 2),
                                   fnd::bindWeak(this, [](VideoSelectViewController& self, const PHAsset& asset) { self.videoTapped(asset); }));
    return cell;
}

}  // namespace zarv
