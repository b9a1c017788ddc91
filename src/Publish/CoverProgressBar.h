#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/View.h"

namespace media {
class VideoAsset;
}

namespace zarv {

// The cover choice's strip: 10 frames of the clip (10 % … 100 %) in a row of square cells with a
// red-bordered picker over them. Dragging picks one of 21 frames spread from the start of the clip
// (the 22 picking frames are made on a worker thread and arrive one by one, kept at the strip's
// cell size); every picked frame goes whole to the block, decoded again from the clip when it is
// picked. The bar is 60 high and the screen's width; the strip starts 25 in.
class CoverProgressBar : public ui::View {
public:
    using ImageBlock = std::function<void(ui::ImagePtr image)>;
    static constexpr int kStripFrames = 10;
    static constexpr int kPickingFrames = 22;
    static constexpr double kHeight = 60;

    // Builds the strip at once (its frames decoded here) and hands the first strip frame (10 %) to
    // the block before returning.
    static std::shared_ptr<CoverProgressBar> initWithVideoURL(const std::filesystem::path& url, ImageBlock returnVideoCover);
    CoverProgressBar();
    ~CoverProgressBar() override;

    void removeCoverProgressBar();

    void touchesBegan(const std::vector<ui::Touch>& touches) override;
    void touchesMoved(const std::vector<ui::Touch>& touches) override;
    void touchesEnded(const std::vector<ui::Touch>&) override {}

    // The picking frame a touch at x (strip coordinates) picks: 0 … 20.
    int indexForLocation(double x) const;
    // Picking frames that have arrived, at cell size (nil where one could not be made or has not
    // come yet).
    const std::vector<ui::ImagePtr>& imgSecondArray() const { return imgSecondArray_; }
    int pickingFramesArrived() const { return arrived_; }
    const std::vector<ui::ImagePtr>& imgShowArray() const { return imgShowArray_; }
    double cellSide() const { return cell_; }

private:
    void build(const std::filesystem::path& url);
    void pickingFrameArrived(int index, ui::ImagePtr image);
    void touchAt(const ui::Touch& touch);
    // The whole frame of picking frame `index` (the last one picked is kept); nullptr when that
    // frame has not arrived or cannot be decoded.
    ui::ImagePtr pickedFrame(int index);

    ImageBlock returnImage_;
    std::shared_ptr<media::VideoAsset> asset_;
    std::vector<ui::ImagePtr> imgShowArray_;
    std::vector<ui::ImagePtr> imgSecondArray_;
    struct Picked {
        int index = -1;
        ui::ImagePtr image;
    };
    Picked picked_;
    int arrived_ = 0;
    float D_ = 0;
    double cell_ = 0;
    std::shared_ptr<ui::View> selectedAreaView_;
    std::shared_ptr<ui::ImageView> moveView_;
};

}  // namespace zarv
