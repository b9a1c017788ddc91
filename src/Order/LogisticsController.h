#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Core/Address.h"
#include "Core/Courier.h"
#include "Core/RecordView.h"
#include "Core/QAVBaseViewController.h"
#include "Order/AfterSalesForm.h"
#include "Widgets/RecordLoad.h"
#include "Widgets/QAVPickerView.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TextField.h"

namespace zarv {

// The return shipping note of an after-sales line: the shop's return address, consignee and
// phone, a courier from the shop's list and the tracking number. A sent note makes the order
// lists reload and goes back 1.5 s later.
class LogisticsController : public QAVBaseViewController, public ui::TextFieldDelegate {
public:
    static constexpr const char* kNoCourier = "请选择快递公司";
    static constexpr const char* kBadNumber = "单号填写错误";
    static constexpr const char* kSent = "申请已提交";
    static constexpr size_t kMinNumberLength = 5;
    static constexpr double kContentHeight = 290;
    static constexpr double kTop = 65;
    static constexpr double kPopDelay = 1.5;

    void viewDidLoad() override;

    const std::string& titleStr() const { return titleStr_; }
    void setTitleStr(const std::string& title) { titleStr_ = title; }
    void setOrderidNum(int64_t id) { orderidNum_ = id; }
    int64_t productid() const { return productid_; }
    void setProductid(int64_t id) { productid_ = id; }
    int64_t skuid() const { return skuid_; }
    void setSkuid(int64_t id) { skuid_ = id; }
    // Called once the server took the note (the after-sales list marks its line).
    void setSentBlock(std::function<void()> block) { sentBlock_ = std::move(block); }

    // What a person touches.
    void tap();

    bool isSending() const { return form_.isSending(); }

private:
    // Digits only, at least five.
    static bool isTrackingNumber(const std::string& text);

    void choseEx();
    void submitBtnClick();

    // What the page loads: the address the goods go back to, its consignee and phone, and the
    // couriers to choose from.
    struct ReturnInfo {
        Address address;
        RecordList<Courier> couriers;
        static ReturnInfo fromReply(const fnd::Value& data);
    };

    void buildReturnAddressRows();
    void buildExpressRows();
    void showReturnInfo(const ReturnInfo& info);

    std::string titleStr_;
    int64_t orderidNum_ = 0;
    int64_t productid_ = 0;
    int64_t skuid_ = 0;
    RecordLoad<ReturnInfo> load_;
    int64_t expressid_ = 0;
    std::function<void()> sentBlock_;

    AfterSalesForm form_{kTop, kContentHeight};
    std::shared_ptr<ui::Label> addressText_, consigneeText_, phoneText_;
    std::shared_ptr<ui::Button> expressBtn_;
    std::shared_ptr<ui::TextField> expressnoTextField_;
};

}  // namespace zarv
