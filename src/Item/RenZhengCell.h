#pragma once

#include <memory>
#include <vector>

#include "Core/Goods.h"
#include "foundation/Value.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

class RenZhengCell;

class RenZhengCellDelegate {
public:
    virtual ~RenZhengCellDelegate() = default;
    virtual void renZhengCell(RenZhengCell&, ui::View& renZhengView) {}
};

// The verified users of the goods' item: a caption and up to five heads with a more icon; the
// whole area leads to the item's related posts.
class RenZhengCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "RenZhengCell";
    static constexpr size_t kHeads = 5;

    static std::shared_ptr<RenZhengCell> create();
    RenZhengCell();

    // Caption `tc`, heads from `users`.
    void setUpRenZhengCell(const Goods& goods);
    // The row's height in a list W wide.
    static double renZhengCellHeight(double W);

    void setDelegate(const std::weak_ptr<RenZhengCellDelegate>& d) { delegate_ = d; }
    const std::vector<std::shared_ptr<ui::ImageView>>& userHeadArr() const { return userHeadArr_; }

private:
    std::shared_ptr<ui::Label> renZhengLabel_;
    std::shared_ptr<ui::View> taoLunView_;
    std::vector<std::shared_ptr<ui::ImageView>> userHeadArr_;
    std::shared_ptr<ui::ImageView> padView_;
    std::weak_ptr<RenZhengCellDelegate> delegate_;
};

}  // namespace zarv
