#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Core/OrderLine.h"
#include "Core/QAVBaseViewController.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/QAVTableViewRefreshDelegate.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/TextView.h"

namespace zarv {

// The review of a completed order "评价": every goods line gets one to five pills and a text, and
// the submit button sends the whole order's reviews in one call, then asks the order lists to
// reload and goes back. What was entered lives in one record per goods line, so rows that the
// table reuses only show their own line.
class ProductEvationController : public QAVBaseViewController,
                                 public QAVTableViewRefreshDelegate,
                                 public ui::TableViewDataSource,
                                 public ui::TextViewDelegate {
public:
    static constexpr const char* kIncomplete = "您的评价尚未填写完整";
    static constexpr const char* kDone = "评价完成 !!!";
    static constexpr const char* kLeaveQuestion = "您的评价还未完成，确定要离开？";
    static constexpr double kRowHeight = 328;
    static constexpr double kSpacerHeight = 80;
    static constexpr double kPopDelay = 2.0;

    // What the buyer entered for one goods line.
    struct Review {
        int64_t productId = 0;
        int64_t skuId = 0;
        int star = 0;
        std::string text;
    };

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    const RecordList<OrderLine>& productArray() const { return productArray_; }
    void setProductArray(const RecordList<OrderLine>& products) { productArray_ = products; }
    int64_t orderId() const { return orderId_; }
    void setOrderId(int64_t id) { orderId_ = id; }

    // The reviews' text sent as `propertis`: one "{star:N,c:"…",productid:N,skuId:N}" per line,
    // joined by commas; inside the quotes a backslash, a double quote and control characters are
    // escaped as in JSON.
    static std::string propertisText(const std::vector<Review>& reviews);

    // What a person touches.
    void getEvationBtn();
    void btnLeft() override;
    void back();
    void tap();

    // The table.
    int64_t numberOfSections(ui::TableView&) override { return 2; }
    int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, ui::IndexPath indexPath) override;
    double heightForRow(ui::TableView& tableView, ui::IndexPath indexPath) override;
    void scrollViewWillBeginDragging(ui::ScrollView&) override;

    // The text views of the rows.
    void textViewDidBeginEditing(ui::TextView& textView) override;
    void textViewDidChange(ui::TextView& textView) override;

    const std::vector<Review>& reviews() const { return reviews_; }
    bool isSending() const { return sending_; }

private:
    void textViewClick(const fnd::Notification& notification);
    void textViewDidClick(const fnd::Notification& notification);
    void moveView(double y);
    void sent();
    void setSending(bool sending);

    RecordList<OrderLine> productArray_;
    int64_t orderId_ = 0;
    std::string evationStr_;
    std::vector<Review> reviews_;
    std::weak_ptr<ui::TextView> textView_;
    double textViewY_ = 0;
    ui::Rect keyboardRect_;
    std::shared_ptr<QAVTableView> myTableView_;
    std::shared_ptr<ui::Button> submitButton_;
    bool sending_ = false;
};

}  // namespace zarv
