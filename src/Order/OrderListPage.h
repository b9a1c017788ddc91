#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Core/Order.h"
#include "Core/OrderStatus.h"
#include "Core/QAVBaseViewController.h"
#include "Widgets/Pager.h"
#include "Widgets/QAVTableViewRefreshDelegate.h"
#include "Widgets/SectionList.h"
#include "foundation/Value.h"
#include "ui/TableView.h"

namespace zarv {

class QAVTableView;

// The family of the order pager's four lists: pages through "sorder/my.json" with its own type and
// shows each order as one section (store header, a row per goods, for orders on their way a
// logistics row, and the action row). It reloads from the start on "shuaxinjiemian", and asks the
// user before it hands a confirmation of receipt to the pager.
class OrderListPage : public QAVBaseViewController, public QAVTableViewRefreshDelegate {
public:
    enum class Logistics { None, WhenShipped, Always };
    struct Kind {
        int32_t type = 0;
        int64_t pageSize = 10;
        // The refresh asks for at least pageSize and for as many as are loaded.
        bool refreshKeepsLength = false;
        Logistics logistics = Logistics::None;
    };
    static constexpr const char* kEmptyTitle = "您还没有相关订单";
    static constexpr const char* kEmptyContent = "可以去看看有哪些想买的";

    explicit OrderListPage(Kind kind);
    ~OrderListPage() override;

    void viewDidLoad() override;

    void headerRereshing() override;
    void footerRereshing() override;
    bool respondsToHeaderRereshing() const override { return true; }
    bool respondsToFooterRereshing() const override { return true; }

    int32_t total() const { return static_cast<int32_t>(pager_.total()); }
    const std::string& orderId() const { return orderId_; }
    const Kind& kind() const { return kind_; }
    // Whether an order of that status has a logistics row on this page.
    bool hasLogisticsRow(OrderStatus status) const;

private:
    void shuaxinjiemian(const fnd::Notification&);
    void askToConfirmReceipt(const std::string& orderId);
    // The section of the order at that index: store header, goods, logistics row, action row.
    TableSection orderSection(int64_t index);

    Kind kind_;
    Pager<Order> pager_;
    std::string orderId_;
    std::shared_ptr<SectionList> sections_;
    std::shared_ptr<QAVTableView> myTableView_;
};

}  // namespace zarv
