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

// One followed store: its head picture, name and number of goods, and a follow button that
// follows or unfollows it from the list. The button changes at once; a failed request puts the
// old state back; a press while a request runs is ignored.
class ShopMessageCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "ShopMessageCell";

    static std::shared_ptr<ShopMessageCell> create();
    ShopMessageCell();

    void setShopMessageCellWithDict(const fnd::Value& store);
    static double setShopMessageCellHeight() { return 70; }
    void isCloseBtnClick();
    // Shows the follow state: "已关注" for non-zero, else "未关注".
    void setupClose(int32_t state);

    const std::shared_ptr<ui::ImageView>& shopHead() const { return shopHead_; }
    const std::shared_ptr<ui::Label>& shopName() const { return shopName_; }
    const std::shared_ptr<ui::Label>& productNum() const { return productNum_; }
    const std::shared_ptr<ui::Button>& isCloseBtn() const { return isCloseBtn_; }
    const std::shared_ptr<ui::View>& lineView() const { return lineView_; }
    const fnd::Value& messageDict() const { return messageDict_; }
    int64_t storeidNum() const { return storeidNum_; }
    int32_t isClose() const { return isClose_; }
    bool following() const { return inFlight_ != 0; }

private:
    void answered(uint64_t request, bool ok, int32_t before);

    std::shared_ptr<ui::ImageView> shopHead_;
    std::shared_ptr<ui::Label> shopName_, productNum_;
    std::shared_ptr<ui::Button> isCloseBtn_;
    std::shared_ptr<ui::View> lineView_;
    fnd::Value messageDict_;
    int64_t storeidNum_ = 0;
    int32_t isClose_ = 0;
    // The request in flight (0: none); a refill with another record forgets it.
    uint64_t inFlight_ = 0;
    uint64_t requests_ = 0;
};

}  // namespace zarv
