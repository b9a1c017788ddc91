#pragma once

#include <cstdint>
#include <memory>

#include "Profile/MyHeadViewCell.h"
#include "foundation/ObserverToken.h"

namespace zarv {

class AppEnvironment;

class MyHeadViewCell1;

class MyHeadViewCell1Delegate {
public:
    virtual ~MyHeadViewCell1Delegate() = default;
    virtual void myHeadViewCell1HeadDidClick(MyHeadViewCell1&, ui::View&) {}
    // The orders entry.
    virtual void myHeadViewCell1ViewdidClick(MyHeadViewCell1&, ui::Button&) {}
    virtual void myHeadViewCell1FaTieViewDidClick(MyHeadViewCell1&, ui::Button&) {}
    virtual void myHeadViewCell1HuiTieViewDidClick(MyHeadViewCell1&, ui::Button&) {}
    virtual void myHeadViewCell1ShouCangViewDidClick(MyHeadViewCell1&, ui::Button&) {}
    virtual void myHeadViewCell1ZanViewDidClick(MyHeadViewCell1&, ui::Button&) {}
};

// The header with an order count in place of the cart button: the orders entry shows only when
// asked, titled "我的订单（n）"; the posts count follows post deletions (never below 0). No page
// shows it.
class MyHeadViewCell1 : public MyHeadViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MyHeadViewCell1";

    // A header that follows the posts deleted in env (kDelTopicSuccessNotification).
    static std::shared_ptr<MyHeadViewCell1> create(AppEnvironment& env);
    MyHeadViewCell1();

    // 280 with the orders entry, 220 without.
    static double myHeadViewCellHeightBool(bool showOrder) { return showOrder ? 280 : 220; }

    void setUpMyHeadViewWithDict(const User& user, bool isshow);

    std::shared_ptr<MyHeadViewCell1Delegate> delegate1() const { return delegate1_.lock(); }
    void setDelegate(const std::weak_ptr<MyHeadViewCell1Delegate>& d) { delegate1_ = d; }
    int64_t fatieNumber() const { return fatieNumber_; }

protected:
    void highlightButtons() override;
    void buttonTapped(ui::Button& button) override;
    void avatarTapped() override;

private:
    void topicDeleted();

    std::weak_ptr<MyHeadViewCell1Delegate> delegate1_;
    int64_t fatieNumber_ = 0;
    fnd::ObserverToken delObserver_;
};

}  // namespace zarv
