#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "App/QAVBaseViewController.h"
#include "Publish/PhotokitController.h"
#include "Publish/VideoSelectCell.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace zarv {

class QAVTableView;

// The album video picker: the videos of one album in rows of three with their durations, the
// album list sliding down from under the page's own header. A tapped video is trimmed to at most
// 120 seconds as a square, marked file (VideoUtils) that goes to the success block; one trim at a
// time, a failed trim shows "视频信息错误". The page never dismisses itself: the opener's blocks do.
class VideoSelectViewController : public QAVBaseViewController, public ui::TableViewDataSource {
public:
    using SuccessBlock = std::function<void(const std::filesystem::path& url)>;
    using CancelBlock = std::function<void()>;

    static constexpr const char* kCameraRollTitle = "相机胶卷";
    static constexpr const char* kReadingText = "视频读取中";
    static constexpr const char* kWorkingText = "视频处理中";
    static constexpr const char* kErrorText = "视频信息错误";
    static constexpr const char* kArrowImageName = "选择照片箭头";
    static constexpr int kMaxTime = 120;
    static constexpr double kHeadHeight = 65;
    static constexpr double kAlbumRowHeight = 60;
    // "视频时长上限为120秒,过长部分会被裁剪"
    static std::string lengthHint();

    VideoSelectViewController();
    ~VideoSelectViewController() override;

    void viewDidLoad() override;

    void setVideoSelectViewControllerSuccess(SuccessBlock success, CancelBlock cancel);

    // What a person touches.
    void btnLeft() override;
    void btnHeadAction();
    void hiddenGroupSelectView();
    void selectAlbumGroup(const AlbumGroup& group);
    void loadVideo();
    void createGroupTableView();
    void selectVideo(const std::filesystem::path& url);
    // A thumbnail's asset was tapped: trims it (ignored while a trim runs).
    void videoTapped(const PHAsset& asset);

    const std::vector<AlbumGroup>& allGroupArray() const { return allGroupArray_; }
    const std::vector<AlbumVideo>& videoArray() const { return videoArray_; }
    bool isTrimming() const { return trimming_; }
    bool isGroupSelectViewShown() const { return groupShown_; }
    const std::shared_ptr<QAVTableView>& myTableView() const { return myTableView_; }
    const std::shared_ptr<ui::View>& groupSelectView() const { return groupSelectView_; }
    const std::shared_ptr<ui::TableView>& groupSelectTableView() const { return groupSelectTableView_; }
    const std::shared_ptr<ui::View>& headView() const { return headView_; }
    const std::shared_ptr<ui::Label>& headTitleLab() const { return headTitleLab_; }
    const std::shared_ptr<ui::ImageView>& headImageView() const { return headImageView_; }
    const std::shared_ptr<ui::Button>& headRightBtn() const { return headRightBtn_; }
    const std::shared_ptr<ui::Button>& headLeftBtn() const { return headLeftBtn_; }
    const std::shared_ptr<ui::Button>& headBtn() const { return headBtn_; }

    int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, ui::IndexPath indexPath) override;
    double heightForRow(ui::TableView& tableView, ui::IndexPath indexPath) override;
    void didSelectRow(ui::TableView& tableView, ui::IndexPath indexPath) override;

private:
    void buildHead();

    SuccessBlock selectOne_;
    CancelBlock selectCancel_;
    std::vector<AlbumGroup> allGroupArray_;
    std::vector<AlbumVideo> videoArray_;
    bool trimming_ = false;
    bool groupShown_ = false;

    std::shared_ptr<QAVTableView> myTableView_;
    std::shared_ptr<ui::View> groupSelectView_;
    std::shared_ptr<ui::TableView> groupSelectTableView_;
    std::shared_ptr<ui::View> headView_;
    std::shared_ptr<ui::Button> headLeftBtn_;
    std::shared_ptr<ui::Label> headTitleLab_;
    std::shared_ptr<ui::ImageView> headImageView_;
    std::shared_ptr<ui::Button> headBtn_;
    std::shared_ptr<ui::Button> headRightBtn_;
};

}  // namespace zarv
