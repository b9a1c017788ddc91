#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "Core/User.h"
#include "Widgets/OptimisticToggle.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

namespace zarv {

class AppEnvironment;

class TadeHeadCell;

// The owner of another user's header: the avatar and the private-chat button.
class TadeHeadCellDelegate {
public:
    virtual ~TadeHeadCellDelegate() = default;
    virtual void tadeHeadCell(TadeHeadCell& cell, ui::ImageView& view) = 0;
    virtual void tadeHeadCell(TadeHeadCell& cell, ui::Button& button) = 0;
};

// The header of another user's page: avatar, nickname, kind text, city, level badge, the fans and
// follow counts (each opening its list), a private-chat button and a follow button.
//
// The follow button asks for a sign-in first and shows the change at once (the fans count moves
// by one); while its request is out further taps are ignored; a refused request puts the state
// and the count back. A success is reported through followChanged so that the page keeps it.
class TadeHeadCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "TadeHeadCell";
    using Block = std::function<void()>;
    using FollowChanged = std::function<void(int32_t isCare, int64_t fans)>;

    static std::shared_ptr<TadeHeadCell> create();
    TadeHeadCell();

    // The user shown; the follow button acts in environment (the page's).
    void setUpTadeHeadWithDict(const User& user, std::shared_ptr<AppEnvironment> environment);
    void setupFans(int64_t fans, int64_t care);
    void setupCare(int32_t isCare);
    static double tadeHeadCellHeight() { return 135; }
    void followClick();
    void siLiaoClick();

    std::shared_ptr<TadeHeadCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::weak_ptr<TadeHeadCellDelegate>& d) { delegate_ = d; }
    void setFansBlock(Block b) { fansBlock_ = std::move(b); }
    void setCareBlock(Block b) { careBlock_ = std::move(b); }
    void setLevelRuleBlock(Block b) { levelRuleBlock_ = std::move(b); }
    void setFollowChanged(FollowChanged f) { followChanged_ = std::move(f); }

    int32_t isCare() const { return follow_.on() ? 1 : 0; }
    const std::shared_ptr<ui::Label>& fansLab() const { return fansLab_; }
    const std::shared_ptr<ui::View>& fansView() const { return fansView_; }
    const std::shared_ptr<ui::View>& careView() const { return careView_; }

private:
    void buildUserViews();
    void buildCountViews();
    void buildButtons();
    // A tap on view runs action on this cell, held weakly.
    void onTap(const std::shared_ptr<ui::View>& view, void (*action)(TadeHeadCell&));
    void showFollow(bool on, OptimisticToggle::Change why);

    std::shared_ptr<ui::ImageView> headImage_, leveImageView_;
    std::shared_ptr<ui::Label> nickLabel_, loginLabel_, diquLabel_, fansLab_, careLab_;
    std::shared_ptr<ui::Button> talkBtn_, followBtn_;
    std::shared_ptr<ui::View> fansView_, careView_;
    std::weak_ptr<TadeHeadCellDelegate> delegate_;
    Block fansBlock_, careBlock_, levelRuleBlock_;
    FollowChanged followChanged_;
    User user_;
    std::shared_ptr<AppEnvironment> environment_;
    int64_t myFans_ = 0, myCare_ = 0;
    OptimisticToggle follow_;
};

}  // namespace zarv
