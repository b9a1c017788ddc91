/*
 * Collects a contact name and phone for a return, then sends the photos and the request as one
 * submission. SubmitAction() checks the inputs and either calls sendRequest() at once or starts an
 * upload run, whose end reaches uploadsEnded() and, on success, sendRequest(). The sending flag of
 * form_ spans that whole path; the failure branches clear it so the buyer can submit again. The
 * order, goods and reason values have to be set before submission.
 */
#include "Order/TuihuanController.h"

#include "Core/Address.h"
#include "Core/AppEnvironment.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/SafeAccess.h"
#include "Order/TuihuanPhotoUpload.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/Palette.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"

namespace zarv {

namespace {

constexpr double kCaptionWidth = 70;

}  // namespace

TuihuanController::~TuihuanController() {
    // No run exists before the first submission with photos or after one has ended. Cancelling
    // keeps further photos from being started for a page that is gone.
    if (upload_) upload_->cancel();
}

std::string TuihuanController::progressText(size_t done, size_t total) {
    return "正在传送发送图片" + std::to_string(done) + "/" + std::to_string(total);
}

void TuihuanController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    setupLightBar("申请退换货", ui::Color::white());
    form_.build(*view(), fnd::bindWeak(this, &TuihuanController::tap));
    buildFormRows();

    // Comes after buildFormRows(), which creates the label the reply fills in. With no failure
    // handler, a failed request leaves that label as it was built.
    env().network()->tuihuanhuoWithOrderid(
        orderId_,
        fnd::bindWeak(this, [](TuihuanController& self, int64_t, const std::string&, const fnd::Value& data) {
            self.dizhiLabel_->setText(Address(data).address());
        }),
        nullptr);
}

// The return address, the way back, the contact's name and phone, and the submit button.
void TuihuanController::buildFormRows() {
    auto& content = *form_.content();
    const double W = content.bounds().width();
    form_.caption(12, kCaptionWidth, "退货地址");
    dizhiLabel_ = kitLabel(content, {.frame = {90, 12, W - 105, 40}, .size = 14, .color = Palette::body, .lines = 2,
                                     .id = "return.address"});
    form_.caption(66, kCaptionWidth, "寄回方式");
    fangshiBtn_ = kitButton(content, {.frame = {90, 61, 90, 30}, .title = "快递寄回", .titleColor = Palette::body, .size = 14,
                                      .borderWidth = 1, .borderColor = Palette::ink, .plain = true});
    // The caption starts 6 points below the top of its field: the field at 104 has its caption at
    // 110.
    auto field = [&](double y, const char* title, const char* placeholder) {
        form_.caption(y + 6, kCaptionWidth, title);
        return form_.field({90, y, W - 105, 32}, placeholder, fnd::weakSelfAs<ui::TextFieldDelegate>(this));
    };
    nameText_ = field(104, "联系人", "请输入姓名");
    nameText_->setAccessibilityIdentifier("return.name");
    phoneText_ = field(146, "联系电话", "请输入手机号码");
    phoneText_->setAccessibilityIdentifier("return.phone");
    phoneText_->setKeyboardType(ui::KeyboardType::PhonePad);
    // The button ends at 190 + 40 = 230, which is kContentHeight; a row added above it moves both.
    form_.setSubmit(kitButton(content, {.frame = {15, 190, W - 30, 40}, .title = "提交申请", .titleColor = ui::Color::white(),
                                        .background = Palette::brand, .cornerRadius = 1,
                                        .action = fnd::bindWeak(this, &TuihuanController::SubmitAction), .id = "form.submit"}));
}

void TuihuanController::textFieldDidEndEditing(ui::TextField&) {
    nameStr_ = nameText_->text();
    mobileStr_ = phoneText_->text();
}

void TuihuanController::tap() {
    nameText_->resignFirstResponder();
    phoneText_->resignFirstResponder();
}

void TuihuanController::SubmitAction() {
    if (form_.isSending()) return;
    // The name and phone checked are the ones sent.
    tap();
    nameStr_ = nameText_->text();
    mobileStr_ = phoneText_->text();
    if (nameStr_.empty() || mobileStr_.empty()) return showProgressViewWithText(kIncomplete, kProgressError);
    form_.setSending(true);
    // A run without photos would report its end inside start(), before upload_ is assigned, so
    // this case goes straight to the request.
    if (midsArray_.empty()) return sendRequest("");
    const size_t total = midsArray_.size();
    // The count starts at 1, not 0: with three photos the overlay reads 1/3 now, then 1/3, 2/3 and
    // 3/3 as each upload ends.
    editProgressViewForText(progressText(1, total), kProgressSpinner);
    upload_ = TuihuanPhotoUpload::start(
        environment(), midsArray_,
        fnd::bindWeak(this, [](TuihuanController& self, size_t done, size_t all) {
            self.editProgressViewForText(progressText(done, all), kProgressSpinner);
        }),
        fnd::bindWeak(this, [](TuihuanController& self, std::optional<std::vector<int64_t>> mids) { self.uploadsEnded(std::move(mids)); }));
}

void TuihuanController::uploadsEnded(std::optional<std::vector<int64_t>> mids) {
    upload_.reset();
    if (!mids) {
        // Nothing is sent; the inputs stay for another try.
        removeProgressView();
        showProgressViewWithText(kUploadFailed, kProgressError);
        form_.setSending(false);
        return;
    }
    // Ids 7 and 12 become "7,12," and then "7,12". The empty check is needed because pop_back() on
    // an empty string is undefined.
    std::string joined;
    for (const int64_t mid : *mids) joined += std::to_string(mid) + ",";
    if (!joined.empty()) joined.pop_back();
    sendRequest(joined);
}

void TuihuanController::sendRequest(const std::string& mids) {
    env().network()->tuihuanOrderid(
        orderId_, productid_, skuid_, typeNum_, nameStr_, mobileStr_, reasonStr_, reportNum_, mids,
        fnd::bindWeak(this, [](TuihuanController& self, int64_t, const std::string&, const fnd::Value&) {
            // The pop happens after a delay, so the page is bound weakly once more and its
            // navigation controller is looked up only then; either may be gone by that time. Index
            // 0 is the root, so a stack of one has no page to go back to.
            AfterSalesForm::sent(self, kSent, kPopDelay, fnd::bindWeak(&self, [](TuihuanController& me) {
                                     auto nav = me.navigationController();
                                     if (!nav) return;
                                     const auto stack = nav->viewControllers();
                                     if (stack.size() > 1) nav->popToViewController(stack[1], true);
                                 }));
        }),
        fnd::bindWeak(this, [](TuihuanController& self, int64_t, const std::string&, const fnd::Value&) {
            // The media ids are not kept, so another submission uploads the photos again.
            self.removeProgressView();
            self.form_.setSending(false);
        }));
}

}  // namespace zarv
