#pragma once

#include <cstdint>
#include <memory>

#include "foundation/Value.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

class TuiJianCell;

class TuiJianCellDelegate {
public:
    virtual ~TuiJianCellDelegate() = default;
    // A tile's picture was tapped; dict is the goods record the tile shows.
    virtual void tuiJianCell(TuiJianCell&, ui::ImageView& imageView, const fnd::Value& dict) {}
};

// Two recommended goods side by side: picture and title each; the second tile hides when there
// is no second record.
class TuiJianCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "TuiJianCell";

    static std::shared_ptr<TuiJianCell> create();
    TuiJianCell();

    void setUpTuijianWithDict(const fnd::Value& dict1, const fnd::Value& dict2);
    // The row's height in a list W wide.
    static int32_t tuiJianCellHeight(double W);

    void setDelegate(const std::weak_ptr<TuiJianCellDelegate>& d) { delegate_ = d; }
    const fnd::Value& dict1() const { return dict1_; }
    const fnd::Value& dict2() const { return dict2_; }

private:
    void pictureTapped(bool second);

    std::shared_ptr<ui::View> fartherView_, secondView_;
    std::shared_ptr<ui::ImageView> imageView1_, imageView2_;
    std::shared_ptr<ui::Label> myLabel1_, myLabel2_;
    fnd::Value dict1_, dict2_;
    std::weak_ptr<TuiJianCellDelegate> delegate_;
};

}  // namespace zarv
