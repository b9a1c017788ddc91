#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Widgets/AlbumSelectPage.h"
#include "Publish/VideoSelectCell.h"

namespace zarv {

// The album video picker: the videos of one album in rows of three with their durations, the
// album list sliding down from under the page's own header. A tapped video is trimmed to at most
// 120 seconds as a square, marked file (VideoUtils) that goes to the success block; one trim at a
// time, a failed trim shows "视频信息错误". The page never dismisses itself: the opener's blocks do.
class VideoSelectViewController : public AlbumSelectPage {
public:
    using SuccessBlock = std::function<void(const std::filesystem::path& url)>;
    using CancelBlock = std::function<void()>;

    static constexpr const char* kReadingText = "视频读取中";
    static constexpr const char* kWorkingText = "视频处理中";
    static constexpr const char* kErrorText = "视频信息错误";
    static constexpr int kMaxTime = 120;

    VideoSelectViewController();
    ~VideoSelectViewController() override;

    void viewDidLoad() override;

    void setVideoSelectViewControllerSuccess(SuccessBlock success, CancelBlock cancel);

    // What a person touches.
    void btnLeft() override;
    void selectAlbumGroup(const AlbumGroup& group) override;
    void loadVideo();
    // A thumbnail's asset was tapped: trims it (ignored while a trim runs).
    void videoTapped(const PHAsset& asset);

    const std::vector<AlbumVideo>& videoArray() const { return videoArray_; }

protected:
    int64_t numberOfGridRows() override;
    std::shared_ptr<ui::TableViewCell> gridCellForRow(ui::TableView& tableView, ui::IndexPath indexPath) override;
    double gridRowHeight() override;

private:
    // "视频时长上限为120秒,过长部分会被裁剪"
    static std::string lengthHint();

    void createGroupTableView();
    void selectVideo(const std::filesystem::path& url);

    SuccessBlock selectOne_;
    CancelBlock selectCancel_;
    std::vector<AlbumVideo> videoArray_;
    bool trimming_ = false;
};

}  // namespace zarv
