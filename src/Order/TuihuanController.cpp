#include "Order/TuihuanController.h"

#include "Core/Address.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/NotificationCenterMainQueue.h"
#include "Category/SafeAccess.h"
#include "Order/MyOrderFatherController.h"
#include "Order/TuihuanPhotoUpload.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/PassThroughTap.h"
#include "ui/Font.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"

namespace zarv {

TuihuanController::~TuihuanController() {
    if (upload_) upload_->cancel();
}

std::string TuihuanController::progressText(size_t done, size_t total) {
    return "正在传送发送图片" + std::to_string(done) + "/" + std::to_string(total);
}

void TuihuanController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    setupLightBar("申请退换货", ui::Color::white());
    content_ = std::make_shared<ui::View>(ui::Rect{0, kTop, view()->bounds().width(), kContentHeight});
    content_->setBackgroundColor(ui::Color::white());
    view()->insertSubview(content_, 0);
    buildFormRows();

    QAVNetworkUtil::sharedInstance()->tuihuanhuoWithOrderid(
        orderId_,
        fnd::bindWeak(this, [](TuihuanController& self, int64_t, const std::string&, const fnd::Value& data) {
            self.dizhiLabel_->setText(Address(data).address());
        }),
        nullptr);

    addPassThroughTap(*view(), fnd::bindWeak(this, &TuihuanController::tap));
    lift_.emplace(content_, kTop, kContentHeight);
}

// The return address, the way back, the contact's name and phone, and the submit button.
void TuihuanController::buildFormRows() {
    const double W = content_->bounds().width();
    auto caption = [&](double y, const char* text) {
        kitLabel(*content_, {.frame = {15, y, 70, 20}, .size = 14, .color = Palette::secondary, .text = text});
    };
    caption(12, "退货地址");
    dizhiLabel_ = kitLabel(*content_, {.frame = {90, 12, W - 105, 40}, .size = 14, .color = Palette::body, .lines = 2,
                                       .id = "dizhiLabel"});
    caption(66, "寄回方式");
    fangshiBtn_ = kitButton(*content_, {.frame = {90, 61, 90, 30}, .title = "快递寄回", .titleColor = Palette::body, .size = 14,
                                        .borderWidth = 1, .borderColor = Palette::ink, .plain = true});
    auto field = [&](double y, const char* title, const char* placeholder) {
        caption(y + 6, title);
        auto f = std::make_shared<ui::TextField>(ui::Rect{90, y, W - 105, 32});
        f->setFont(ui::Font::systemFont(14));
        f->setPlaceholder(placeholder);
        f->setBorderStyle(ui::TextBorderStyle::Line);
        f->setDelegate(fnd::weakSelfAs<ui::TextFieldDelegate>(this));
        content_->addSubview(f);
        return f;
    };
    nameText_ = field(104, "联系人", "请输入姓名");
    nameText_->setAccessibilityIdentifier("nameText");
    phoneText_ = field(146, "联系电话", "请输入手机号码");
    phoneText_->setAccessibilityIdentifier("phoneText");
    phoneText_->setKeyboardType(ui::KeyboardType::PhonePad);
    submitBtn_ = kitButton(*content_, {.frame = {15, 190, W - 30, 40}, .title = "提交申请", .titleColor = ui::Color::white(),
                                       .background = Palette::alert, .cornerRadius = 1,
                                       .action = fnd::bindWeak(this, &TuihuanController::SubmitAction), .id = "submitBtn"});
}

void TuihuanController::textFieldDidEndEditing(ui::TextField&) {
    nameStr_ = nameText_->text();
    mobileStr_ = phoneText_->text();
}

void TuihuanController::tap() {
    nameText_->resignFirstResponder();
    phoneText_->resignFirstResponder();
}

double TuihuanController::viewTop() const { return content_ ? content_->frame().y() : kTop; }

void TuihuanController::setSending(bool sending) {
    sending_ = sending;
    submitBtn_->setEnabled(!sending);
}

void TuihuanController::SubmitAction() {
    if (sending_) return;
    // The name and phone checked are the ones sent.
    tap();
    nameStr_ = nameText_->text();
    mobileStr_ = phoneText_->text();
    if (nameStr_.empty() || mobileStr_.empty()) return showProgressViewWithText(kIncomplete, kProgressError);
    setSending(true);
    if (midsArray_.empty()) return sendRequest("");
    const size_t total = midsArray_.size();
    editProgressViewForText(progressText(1, total), kProgressSpinner);
    upload_ = TuihuanPhotoUpload::start(
        midsArray_,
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
        setSending(false);
        return;
    }
    std::string joined;
    for (const int64_t mid : *mids) joined += std::to_string(mid) + ",";
    if (!joined.empty()) joined.pop_back();
    sendRequest(joined);
}

void TuihuanController::sendRequest(const std::string& mids) {
    QAVNetworkUtil::sharedInstance()->tuihuanOrderid(
        orderId_, productid_, skuid_, typeNum_, nameStr_, mobileStr_, reasonStr_, reportNum_, mids,
        fnd::bindWeak(this, [](TuihuanController& self, int64_t, const std::string&, const fnd::Value&) {
            self.showProgressViewWithText(kSent, kProgressSuccess);
            postSafeNotification(fnd::NotificationCenter::defaultCenter(), kShuaxinjiemian);
            self.removeProgressViewForAfterDelay(kPopDelay, fnd::bindWeak(&self, [](TuihuanController& me) {
                                                     auto nav = me.navigationController();
                                                     if (!nav) return;
                                                     const auto stack = nav->viewControllers();
                                                     if (stack.size() > 1) nav->popToViewController(stack[1], true);
                                                 }));
        }),
        fnd::bindWeak(this, [](TuihuanController& self, int64_t, const std::string&, const fnd::Value&) {
            self.removeProgressView();
            self.setSending(false);
        }));
}

}  // namespace zarv
