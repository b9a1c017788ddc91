#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/User.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

class MyHeadViewCell;

// What the Me page's header reports; every call passes the cell and the control touched.
class MyHeadViewCellDelegate {
public:
    virtual ~MyHeadViewCellDelegate() = default;
    virtual void myHeadViewCellHeadDidClick(MyHeadViewCell&, ui::View&) {}
    virtual void myHeadViewCellFaTieViewDidClick(MyHeadViewCell&, ui::Button&) {}
    virtual void myHeadViewCellHuiTieViewDidClick(MyHeadViewCell&, ui::Button&) {}
    virtual void myHeadViewCellShouCangViewDidClick(MyHeadViewCell&, ui::Button&) {}
    virtual void myHeadViewCellZanViewDidClick(MyHeadViewCell&, ui::Button&) {}
    virtual void myHeadViewCellDingdanBtnClick(MyHeadViewCell&, ui::Button&) {}
    virtual void myHeadViewCellShopCarBtnClick(MyHeadViewCell&, ui::Button&) {}
};

// The first row of the Me page: avatar, nick, account type, city and level badge in the user
// area; fans and follows; the four counters (posts, comments, favourites, likes) cut into equal
// quarters by three separators; the orders and cart buttons. It only shows a user record and
// reports taps (delegate and four blocks). MyHeadViewCell1 is the variant with an order count.
class MyHeadViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MyHeadViewCell";
    using Block = std::function<void()>;

    static std::shared_ptr<MyHeadViewCell> create();
    explicit MyHeadViewCell(const std::string& reuseIdentifier = kReuseIdentifier);

    // 303 whatever the flag.
    static double myHeadViewCellHeightBool(bool showOrder);

    // Fills the cell from a user record (nil clears the texts and shows 0 counters).
    void setUpMyHeadViewWithDict(const User& user);

    void layoutSubviews() override;

    std::shared_ptr<MyHeadViewCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::weak_ptr<MyHeadViewCellDelegate>& d) { delegate_ = d; }
    void setBlock(Block b) { block_ = std::move(b); }
    void setFansBlock(Block b) { fansBlock_ = std::move(b); }
    void setCareBlock(Block b) { careBlock_ = std::move(b); }
    void setHonorBlock(Block b) { honorBlock_ = std::move(b); }

    const std::shared_ptr<ui::ImageView>& userIcon() const { return userIcon_; }
    double honorImageHeight() const { return honorImageHeight_; }
    double honorImageWidth() const { return honorImageWidth_; }
    double honorImageC() const { return honorImageC_; }
    const std::shared_ptr<ui::Button>& fatieBtn() const { return fatieBtn_; }
    const std::shared_ptr<ui::Button>& huitieBtn() const { return huitieBtn_; }
    const std::shared_ptr<ui::Button>& shoucangBtn() const { return shoucangBtn_; }
    const std::shared_ptr<ui::Button>& zanBtn() const { return zanBtn_; }
    const std::shared_ptr<ui::Label>& faTieLabel() const { return faTieLabel_; }
    const std::shared_ptr<ui::Label>& huiTieLabel() const { return huiTieLabel_; }
    const std::shared_ptr<ui::Label>& shouCangLabel() const { return shouCangLabel_; }
    const std::shared_ptr<ui::Label>& zanLabel() const { return zanLabel_; }
    const std::shared_ptr<ui::View>& fansView() const { return fansView_; }
    const std::shared_ptr<ui::Label>& fansNum() const { return fansNum_; }
    const std::shared_ptr<ui::View>& careView() const { return careView_; }
    const std::shared_ptr<ui::Label>& careNum() const { return careNum_; }
    const std::shared_ptr<ui::View>& myDingdanView() const { return myDingdanView_; }
    const std::shared_ptr<ui::Button>& myDingdanBtn() const { return myDingdanBtn_; }
    const std::vector<std::shared_ptr<ui::View>>& shuXianArr() const { return shuXianArr_; }

protected:
    // Builds the layout (the cart button only when withCart) and runs the setup.
    void build(bool withCart);
    // The highlight background of the counter and order buttons.
    virtual void highlightButtons();
    void tap(ui::GestureRecognizer& recognizer);
    void tap1(ui::GestureRecognizer& recognizer);
    // Texts, counters, avatar and badge of a record.
    void fill(const User& user);
    virtual void buttonTapped(ui::Button& button);
    virtual void avatarTapped();

    std::weak_ptr<MyHeadViewCellDelegate> delegate_;

private:
    void buildUserRow();
    void buildFollowRow();
    void buildCountRow();
    void buildOrderRow(bool withCart);
    void awakeFromNib();
    void addShuxian();
    void loadBadge(const std::string& url);
    void placeBadge();

    Block block_, fansBlock_, careBlock_, honorBlock_;
    std::shared_ptr<ui::View> userView_;
    std::shared_ptr<ui::ImageView> userIcon_;
    std::shared_ptr<ui::Label> userName_, dengLu_, placeLabel_;
    std::shared_ptr<ui::ImageView> honorImage_;
    double honorImageHeight_ = 15, honorImageWidth_ = 28, honorImageC_ = 0;
    std::shared_ptr<ui::View> tieView_;
    std::shared_ptr<ui::Button> fatieBtn_, huitieBtn_, shoucangBtn_, zanBtn_;
    std::shared_ptr<ui::Label> faTieLabel_, huiTieLabel_, shouCangLabel_, zanLabel_;
    std::shared_ptr<ui::View> fansView_, careView_;
    std::shared_ptr<ui::Label> fansNum_, careNum_;
    std::shared_ptr<ui::View> myDingdanView_;
    std::shared_ptr<ui::Button> myDingdanBtn_, myShopCarBtn_;
    std::vector<std::shared_ptr<ui::View>> shuXianArr_;
    std::weak_ptr<ui::View> shuxianView_;
};

}  // namespace zarv
