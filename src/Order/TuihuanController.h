#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Core/QAVBaseViewController.h"
#include "Order/AfterSalesForm.h"
#include "Widgets/PhotokitController.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TextField.h"

namespace zarv {

class TuihuanPhotoUpload;

// "申请退换货": the shop's return address, the buyer's name and phone; submitting uploads the
// request's photos one after another under a progress overlay, sends the request, makes the order
// lists reload and goes back to the page above the root 1.5 s later.
class TuihuanController : public QAVBaseViewController, public ui::TextFieldDelegate {
public:
    static constexpr const char* kIncomplete = "您的申请信息尚未填写完成 !!!";
    static constexpr const char* kUploadFailed = "图片上传失败";
    static constexpr const char* kSent = "申请已提交";
    static constexpr double kContentHeight = 230;
    static constexpr double kTop = 65;
    static constexpr double kPopDelay = 1.5;

    ~TuihuanController() override;

    void viewDidLoad() override;

    int64_t orderId() const { return orderId_; }
    void setOrderId(int64_t id) { orderId_ = id; }
    int64_t productid() const { return productid_; }
    void setProductid(int64_t id) { productid_ = id; }
    int64_t skuid() const { return skuid_; }
    void setSkuid(int64_t id) { skuid_ = id; }
    int32_t typeNum() const { return typeNum_; }
    void setTypeNum(int32_t v) { typeNum_ = v; }
    int32_t reportNum() const { return reportNum_; }
    void setReportNum(int32_t v) { reportNum_ = v; }
    const std::string& reasonStr() const { return reasonStr_; }
    void setReasonStr(const std::string& v) { reasonStr_ = v; }
    void setMidsArray(const std::vector<PHAsset>& v) { midsArray_ = v; }

    // "正在传送发送图片k/n".
    static std::string progressText(size_t done, size_t total);

    // What a person touches.
    void SubmitAction();
    void tap();

    void textFieldDidEndEditing(ui::TextField& textField) override;

    bool isSending() const { return form_.isSending(); }

private:
    void buildFormRows();
    void sendRequest(const std::string& mids);
    void uploadsEnded(std::optional<std::vector<int64_t>> mids);

    int64_t orderId_ = 0, productid_ = 0, skuid_ = 0;
    int32_t typeNum_ = 0, reportNum_ = 0;
    std::string reasonStr_;
    std::vector<PHAsset> midsArray_;
    std::string nameStr_, mobileStr_;
    std::shared_ptr<TuihuanPhotoUpload> upload_;

    AfterSalesForm form_{kTop, kContentHeight};
    std::shared_ptr<ui::Label> dizhiLabel_;
    std::shared_ptr<ui::TextField> nameText_, phoneText_;
    std::shared_ptr<ui::Button> fangshiBtn_;
};

}  // namespace zarv
