#pragma once

#include <cstdint>
#include <memory>

#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

namespace zarv {

// A followed shop's row: its picture, name, goods count and a follow toggle ("已关注" / "未关注").
// The toggle asks for a sign-in first and shows the change at once; while its request is out
// further taps are ignored; a failure puts the old state back, a success writes the new `isCare`
// into the row's record.
class ShopMessageCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "ShopMessageCell";

    static std::shared_ptr<ShopMessageCell> create();
    ShopMessageCell();

    void setShopMessageCellWithDict(const fnd::Value& shop);
    static double setShopMessageCellHeight() { return 70; }
    void followAction();

    int64_t shopId() const { return shopId_; }
    int32_t isCare() const { return isCare_; }
    const std::shared_ptr<ui::ImageView>& headImage() const { return headImage_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::Label>& countLabel() const { return countLabel_; }
    const std::shared_ptr<ui::Button>& followBtn() const { return followBtn_; }
    const std::shared_ptr<ui::View>& lineView() const { return lineView_; }

private:
    void drawCare(int32_t isCare);

    std::shared_ptr<ui::ImageView> headImage_;
    std::shared_ptr<ui::Label> nameLabel_, countLabel_;
    std::shared_ptr<ui::Button> followBtn_;
    std::shared_ptr<ui::View> lineView_;
    fnd::Value shopDic_;
    int64_t shopId_ = 0;
    int32_t isCare_ = 0;
    bool requesting_ = false;
    uint64_t generation_ = 0;
};

}  // namespace zarv
