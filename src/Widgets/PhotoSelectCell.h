#pragma once

#include <array>
#include <functional>
#include <memory>

#include "Widgets/PhotoSelectView.h"
#include "ui/TableViewCell.h"

namespace zarv {

// One row of the picker's grid: three tiles at x = 10 and 10 points apart, y = 10. A place with
// an asset shows its tile; a place without one hides it. The tiles' marks and pictures report to
// the row's blocks with the place's asset. Make it with create() (its layout is built in code).
class PhotoSelectCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "PhotoSelectCell";
    using AssetBlock = std::function<void(bool isSelect, const PHAsset& asset)>;

    static std::shared_ptr<PhotoSelectCell> create();
    // The row height in a grid W wide: the whole part of (W − 40) / 3, plus 10.
    static int phtotSelectCellHeight(double W);

    PhotoSelectCell();

    void setupPhtotSelectCellPHAsset1(const PHAsset& asset, bool isSelect) { setupPlace(0, asset, isSelect); }
    void setupPhtotSelectCellPHAsset2(const PHAsset& asset, bool isSelect) { setupPlace(1, asset, isSelect); }
    void setupPhtotSelectCellPHAsset3(const PHAsset& asset, bool isSelect) { setupPlace(2, asset, isSelect); }

    bool needAnimate() const { return needAnimate_; }
    void setNeedAnimate(bool needAnimate);
    void setActionPhoto(AssetBlock block) { actionPhoto_ = std::move(block); }
    void setActionShow(AssetBlock block) { actionShow_ = std::move(block); }

    const std::shared_ptr<PhotoSelectView>& photoView1() const { return photoViews_[0]; }
    const std::shared_ptr<PhotoSelectView>& photoView2() const { return photoViews_[1]; }
    const std::shared_ptr<PhotoSelectView>& photoView3() const { return photoViews_[2]; }
    const PHAsset& albumAsset1() const { return albumAssets_[0]; }
    const PHAsset& albumAsset2() const { return albumAssets_[1]; }
    const PHAsset& albumAsset3() const { return albumAssets_[2]; }

private:
    void awakeFromNib();
    void setupPlace(size_t place, const PHAsset& asset, bool isSelect);

    bool needAnimate_ = false;
    std::array<std::shared_ptr<PhotoSelectView>, 3> photoViews_;
    std::array<PHAsset, 3> albumAssets_;
    AssetBlock actionPhoto_;
    AssetBlock actionShow_;
};

}  // namespace zarv
