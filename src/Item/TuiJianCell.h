#pragma once

#include <cstdint>
#include <memory>

#include "Core/Goods.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

class TuiJianCell;

class TuiJianCellDelegate {
public:
    virtual ~TuiJianCellDelegate() = default;
    // A tile's picture was tapped; dict is the goods the tile shows.
    virtual void tuiJianCell(TuiJianCell&, ui::ImageView& imageView, const Goods& dict) {}
};

// Two recommended goods side by side: picture and title each; the second tile hides when there
// are no second goods.
class TuiJianCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "TuiJianCell";

    static std::shared_ptr<TuiJianCell> create();
    TuiJianCell();

    void setUpTuijianWithDict(const Goods& dict1, const Goods& dict2);
    // The row's height in a list W wide.
    static int32_t tuiJianCellHeight(double W);

    void setDelegate(const std::weak_ptr<TuiJianCellDelegate>& d) { delegate_ = d; }
    const Goods& dict1() const { return dict1_; }
    const Goods& dict2() const { return dict2_; }

private:
    void pictureTapped(bool second);

    std::shared_ptr<ui::View> fartherView_, secondView_;
    std::shared_ptr<ui::ImageView> imageView1_, imageView2_;
    std::shared_ptr<ui::Label> myLabel1_, myLabel2_;
    Goods dict1_, dict2_;
    std::weak_ptr<TuiJianCellDelegate> delegate_;
};

}  // namespace zarv
