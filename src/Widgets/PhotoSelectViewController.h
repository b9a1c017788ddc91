#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Widgets/AlbumSelectPage.h"
#include "Widgets/QAVTableViewRefreshDelegate.h"
#include "ui/Image.h"

namespace media {
class CaptureSession;
}
namespace ui {
class CaptureVideoPreviewLayer;
}

namespace zarv {

class PhotoSelectView;
class QAVReadHintView;

// The photo picker: one album at a time as a grid of square tiles, three to a row, newest first,
// with a live camera tile first; the album list slides down from under the header bar to switch
// albums. Single mode (a maximum of 0 or 1): the first photo picked (by its mark, from the full
// screen viewer, or with the camera) is handed back at once, full size and upright, with its
// asset. Multi mode: any number of photos are marked (the maximum is no limit), a badge counts
// them and "完成" hands a copy of the selection to the next block. A camera shot is handed back
// through the success block in both modes and does not join the selection. The page never pops
// itself when it hands something back; the opener's blocks decide.
class PhotoSelectViewController : public AlbumSelectPage, public QAVTableViewRefreshDelegate {
public:
    using SuccessBlock = std::function<void(ui::ImagePtr)>;
    // The full upright picture (nil when it cannot be read) and its asset.
    using SuccessAssetBlock = std::function<void(ui::ImagePtr, const PHAsset&)>;
    using CancelBlock = std::function<void()>;
    using NextAction = std::function<void(const std::vector<PHAsset>&)>;

    static constexpr const char* kDoneTitle = "完成";
    static constexpr const char* kEmptySelectionMessage = "未选择图片";
    static constexpr const char* kCameraImageName = "选择照片相机";

    PhotoSelectViewController();
    ~PhotoSelectViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    int maxSelectCount() const { return maxSelectCount_; }
    void setMaxSelectCount(int count) { maxSelectCount_ = count; }
    void setTitleString(std::string title) { titleString_ = std::move(title); }
    // The assets chosen before: the selection starts with them, and they show marked in every album.
    void setSelectedAssets(std::vector<PHAsset> assets) { selectedAssets_ = std::move(assets); }
    // success: one photo's full upright picture; cancel: the back button; next: a copy of the
    // multi-mode selection, from "完成". Any may be empty.
    void setPhotoSelectViewControllerSuccess(SuccessBlock success, CancelBlock cancel, NextAction next = {});
    // The same with the photo's asset beside its picture.
    void setPhotoSelectViewControllerSuccessAsset(SuccessAssetBlock success, CancelBlock cancel, NextAction next = {});

    const std::vector<PHAsset>& selectPhoto() const { return selectPhoto_; }
    // The current album's photos in order (the header row's two, then the grid's).
    std::vector<PHAsset> assets() const;
    // The picture views of the photo tiles on screen now, in album order.
    std::vector<std::shared_ptr<ui::ImageView>> tiles() const;
    const std::shared_ptr<media::CaptureSession>& session() const { return session_; }

    // What a person touches.
    void btnLeft() override;
    void btnRight() override;
    // A tile's mark reported its new state for the asset.
    void selectPhoto(bool isSelect, const PHAsset& asset);
    void selectAlbumGroup(const AlbumGroup& group) override;

protected:
    int64_t numberOfGridRows() override;
    std::shared_ptr<ui::TableViewCell> gridCellForRow(ui::TableView& tableView, ui::IndexPath indexPath) override;
    double gridRowHeight() override;

private:
    bool isSingleMode() const { return maxSelectCount_ <= 1; }

    void showCameraViewController();

    void showOnePhoto(const PHAsset& asset, bool isSelect);
    void loadPhotot();

    void buildHead();
    void buildHeaderRow();
    void buildGroupSelectView();
    void updateHeaderRow();
    void refreshMarks();
    void deliverPhoto(const PHAsset& asset);
    bool isSelected(const PHAsset& asset) const;
    void retryLoad();
    void startCapture();
    void stopCapture();

    int maxSelectCount_ = 1;
    std::string titleString_;
    std::vector<PHAsset> selectedAssets_;
    SuccessAssetBlock selectOnePhoto_;
    CancelBlock selectCancel_;
    NextAction selectRightBtn_;

    std::vector<PHAsset> selectPhoto_;
    PHAsset firstPhoto_, secondPhoto_;
    std::vector<PHAsset> photoArray_;
    std::shared_ptr<media::CaptureSession> session_;
    // The album list is asked for again while the library's access is not determined.
    bool retryPending_ = false;
    fnd::TimerHandle retryTimer_;

    std::shared_ptr<ui::Label> albumNameLab_;
    std::shared_ptr<QAVReadHintView> selectHint_;
    std::shared_ptr<ui::View> headerRow_;
    std::shared_ptr<ui::View> showCameraView_;
    std::shared_ptr<ui::CaptureVideoPreviewLayer> previewLayer_;
    std::shared_ptr<PhotoSelectView> firstImageView_, secondImageView_;
};

}  // namespace zarv
