#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Core/QAVBaseViewController.h"
#include "foundation/Value.h"

namespace zarv {

class ContainerViewController;

// The order-action notification: the rows and lists post it with a userInfo whose `name` says what
// to do; the order pager acts on it.
inline constexpr const char* kTiaozhuantongzhi = "tiaozhuantongzhi";
// Posts kTiaozhuantongzhi on the default centre (on a later turn of the main loop): `name` is the
// action, `fields` what it needs, e.g. postOrderJump("ShopHomeController", {{"storeId", id}}).
void postOrderJump(const std::string& name,
                   std::initializer_list<std::pair<const std::string, fnd::Value>> fields = {});
// Anything in the order area changed: every order list reloads its first page.
inline constexpr const char* kShuaxinjiemian = "shuaxinjiemian";

// The order pager "我的订单": the four order lists ("全部", "待付款", "待收货", "待评价") under a tab
// bar, and the one place that turns the taps inside them into actions (pages pushed, receipt
// confirmed). When several pagers are in the navigation stack, only the topmost acts.
class MyOrderFatherController : public QAVBaseViewController {
public:
    static constexpr const char* kUnknownFunction = "未知功能,请更新APP后重试";
    static constexpr uint64_t kStoreOrderFromType = 26;

    void viewDidLoad() override;
    void btnLeft() override;

    // Opened after a payment: back then leaves for the page where the purchase began.
    void setIsAloneShow(bool alone) { isAloneShow_ = alone; }

    const std::shared_ptr<ContainerViewController>& container() const { return container_; }
    const std::vector<std::shared_ptr<QAVBaseViewController>>& listPages() const { return listPages_; }

private:
    // The router of "tiaozhuantongzhi".
    void selector(const fnd::Notification& notification);
    void creatBottmView();

    bool isTopmostPager();
    void openCashier(const fnd::Value& message);
    void confirmReceipt(int64_t orderId);

    bool isAloneShow_ = false;
    std::shared_ptr<ContainerViewController> container_;
    std::vector<std::shared_ptr<QAVBaseViewController>> listPages_;
};

}  // namespace zarv
