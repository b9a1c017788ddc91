/*
 * Collects the departure place and a free message, then sends them with the traveller data that
 * was set on the page beforehand. viewDidLoad builds the controls, the picker and the keyboard
 * handling. The picker writes into the departure field, and the message box's delegate calls keep
 * reasonStr_ up to date. signUpClick reads both, so editing has to end before the request is made.
 */
#include "Circle/LastMessageController.h"

#include "Core/AppEnvironment.h"
#include "Core/QAVNetworkUtil.h"
#include "Circle/TourFormStyle.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/Palette.h"
#include "ui/Font.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/PanGestureRecognizer.h"
#include "Widgets/PassThroughTap.h"
#include "Widgets/TextViewHint.h"

namespace zarv {

void LastMessageController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    // The page draws its own head on the backdrop, so the inherited bar is hidden.
    if (auto bar = headNavigationView()) bar->setHidden(true);
    const double W = view()->bounds().width(), H = view()->bounds().height();
    bjView_ = TourFormStyle::addBackdrop(*view());
    backBtn_ = TourFormStyle::addHead(*bjView_, "确认报名", fnd::bindWeak(this, &LastMessageController::backBtn));

    allPeopleLabel_ = kitLabel(*bjView_, {.frame = {30, 90, W - 60, 30}, .size = 15, .color = ui::Color::white(), .text = allPeoStr_,
                                          .id = "tour.people"});

    readlyAdress_ = TourFormStyle::field({30, 140, W - 60, 40}, "出发地");
    readlyAdress_->setAccessibilityIdentifier("tour.departure");
    readlyAdress_->setEnabled(false);  // chosen from the tour's list
    bjView_->addSubview(readlyAdress_);
    // This button covers the disabled field with the same frame, so a tap on the field opens the
    // picker instead of the keyboard.
    readlyAdressBtn_ = kitButton(*bjView_, {.frame = {30, 140, W - 60, 40}, .action = fnd::bindWeak(this, &LastMessageController::pickerViewShow),
                                            .id = "tour.departurePicker"});

    lMessageText_ = std::make_shared<ui::TextView>(ui::Rect{30, 200, W - 60, 120});
    lMessageText_->setAccessibilityIdentifier("tour.note");
    lMessageText_->setFont(ui::Font::systemFont(14));
    lMessageText_->setTextColor(ui::Color::white());
    lMessageText_->setBackgroundColor(ui::Color::clear());
    lMessageText_->setBorderWidth(1);
    lMessageText_->setBorderColor(ui::Color::white());
    // The text, and the hint with it, stand well inside the white border.
    lMessageText_->setTextContainerInset({12, 7, 12, 7});
    lMessageText_->setDelegate(fnd::weakSelfAs<ui::TextViewDelegate>(this));
    bjView_->addSubview(lMessageText_);
    // The hint is attached to lMessageText_, so the box has to exist by now.
    setPlaceHolder();

    signUpBtn_ = TourFormStyle::addActionButton(*bjView_, {30, H - 90, W - 60, 44}, "立即报名",
                                                fnd::bindWeak(this, &LastMessageController::signUpClick));

    // The picker goes straight into the page's view after the backdrop, which puts it above the
    // form.
    setPickerView();
    observe(ui::Keyboard::kWillShowNotification, &LastMessageController::textViewClick);
    observe(ui::Keyboard::kWillHideNotification, &LastMessageController::textViewDidClick);
    addPassThroughTap(*view(), fnd::bindWeak(this, &LastMessageController::endEditing));
    auto pan = std::make_shared<ui::PanGestureRecognizer>(
        fnd::bindWeak(this, [](LastMessageController& self, ui::GestureRecognizer&) { self.endEditing(); }));
    // Touches still reach the controls under the finger, so dragging closes the keyboard without
    // blocking them.
    pan->setCancelsTouchesInView(false);
    view()->addGestureRecognizer(pan);
}

void LastMessageController::setPickerView() {
    const auto bounds = view()->bounds();
    // The frame starts one full page height down, so the picker is out of sight below the page at
    // first.
    xyPickerView_ = XYPickerView::initWithFrame({0, bounds.height(), bounds.width(), bounds.height()});
    xyPickerView_->setAccessibilityIdentifier("picker.wheel");
    xyPickerView_->setArrPickerData(adressArray_);
    // With an empty list there is no row 0 to select.
    if (!adressArray_.empty()) xyPickerView_->pickerView()->selectRow(0, 0, false);
    xyPickerView_->setSelectBlock(fnd::bindWeak(this, [](LastMessageController& self, const std::optional<std::string>& text) {
        // A choice without text leaves the field as it was.
        if (text && !text->empty()) self.readlyAdress_->setText(*text);
    }));
    view()->addSubview(xyPickerView_);
}

void LastMessageController::setPlaceHolder() {
    placeHolder_ = addTextViewHint(*lMessageText_, "可注明需要的出发日期，酒店要求，成员特殊要求", Palette::secondary);
}

void LastMessageController::endEditing() {
    readlyAdress_->resignFirstResponder();
    lMessageText_->resignFirstResponder();
}

void LastMessageController::pickerViewShow() {
    // The keyboard is dismissed before the picker comes up, so the two do not compete for the
    // lower part of the screen.
    endEditing();
    xyPickerView_->popPickerView();
}

void LastMessageController::textViewDidBeginEditing(ui::TextView& textView) {
    placeHolder_->setText("");
    // The box's lower edge is stored for textViewClick, which compares it with the top of the
    // keyboard.
    textViewY_ = textView.convertRectTo(textView.bounds(), nullptr).maxY();
}

void LastMessageController::textViewDidEndEditing(ui::TextView& textView) {
    // This is the one place that writes reasonStr_, so text still being typed is not in it yet.
    reasonStr_ = textView.text();
    placeHolder_->setText(textView.text().empty() ? "可注明需要的出发日期，酒店要求，成员特殊要求" : "");
}

void LastMessageController::textViewClick(const fnd::Notification& notification) {
    // A negative d means the keyboard covers the box. With the keyboard's top at 400 and the box
    // ending at 450, d is -50 and the page is moved by -65, which leaves a gap of 15.
    const double d = notification.userInfo.get("frameEnd").get("y").doubleValue() - textViewY_;
    if (d < 0) TourFormStyle::moveView(view(), d - 15);
}

void LastMessageController::textViewDidClick(const fnd::Notification&) { TourFormStyle::moveView(view(), 0); }

void LastMessageController::signUpClick() {
    // A message still being typed is committed first, so that the sign-up carries it.
    endEditing();
    // reasonStr_ is unset if the box was never edited, and the message then goes out as an empty
    // string.
    env().network()->submitTourMessageTid(
        topicId_, productId_, nameStr_, iDNumStr_, mailBoxStr_, phoneNumStr_, static_cast<int32_t>(cardType_),
        readlyAdress_->text(), reasonStr_.value_or(std::string()), peerFriendStr_,
        fnd::bindWeak(this, [](LastMessageController& self, int64_t, const std::string&, const fnd::Value&) {
            self.showProgressViewWithText("报名成功", kProgressSuccess);
            // The success text gets 1.5 seconds on screen before the page leaves. The weak binding
            // means nothing happens if the page has gone by then, and the navigation controller is
            // looked up only at that moment.
            self.after(std::chrono::milliseconds(1500), fnd::bindWeak(&self, [](LastMessageController& page) {
                           if (auto nav = page.navigationController()) nav->popToRootViewController(true);
                       }));
        }),
        nullptr);
}

void LastMessageController::backBtn() {
    pop();
}

}  // namespace zarv
