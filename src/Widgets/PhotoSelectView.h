#pragma once

#include <functional>
#include <memory>

#include "Widgets/PhotokitController.h"
#include "ui/ImageView.h"
#include "ui/View.h"

namespace zarv {

// One square photo tile of the picker: the photo (aspect fill, clipped) and the selection mark,
// 30 × 30 points in the top-right corner. A tap on the mark flips the tile's state and calls the
// mark block with the new state; a tap anywhere else calls the picture block with the state.
// With needAnimate (multi mode) the mark shrinks, redraws and springs back; without it the mark
// keeps its picture whatever the state.
class PhotoSelectView : public ui::View {
public:
    using StateBlock = std::function<void(bool isSelect)>;
    static constexpr const char* kUnmarkedImageName = "选择照片未选中";
    static constexpr const char* kMarkedImageName = "选择照片选中";
    static constexpr double kMarkSide = 30;

    // The tile side in a grid W wide: the whole part of (W − 40) / 3.
    static int tileSide(double W);
    // A tile side × side with its top left at the point, unmarked.
    static std::shared_ptr<PhotoSelectView> initWithLiftTopPoint(ui::Point point, double side, bool needAnimate);
    explicit PhotoSelectView(const ui::Rect& frame);

    void setPhotoMessage(const PHAsset& asset);
    const PHAsset& url() const { return url_; }
    void setActionPhotoSelectView(StateBlock action, StateBlock showAction);

    bool isSelect() const { return isSelect_; }
    void setIsSelect(bool isSelect);
    bool needAnimate() const { return needAnimate_; }
    void setNeedAnimate(bool needAnimate) { needAnimate_ = needAnimate; }

    const std::shared_ptr<ui::ImageView>& showImageView() const { return showImageView_; }

    void actionSelect();
    void actionShowSelf();

private:
    void build();
    void animateView();
    void drawMark();

    bool needAnimate_ = false;
    bool isSelect_ = false;
    PHAsset url_;
    std::shared_ptr<ui::ImageView> showImageView_;
    std::shared_ptr<ui::ImageView> selectImageView_;
    StateBlock action_;
    StateBlock showActio_;
};

}  // namespace zarv
