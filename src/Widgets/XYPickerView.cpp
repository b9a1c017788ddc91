/*
 * Runs a text wheel in a panel that slides in and out by moving the whole view's frame. The wheel
 * asks this view for its rows and reports the row it stops on, which is stored until a button is
 * pressed. Both buttons call the block, if one is set, and then slide the view away; the view
 * stays in its parent, so it can be shown again.
 */
#include "Widgets/XYPickerView.h"

#include "Widgets/ButtonOptions.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "ui/Animation.h"
#include "ui/Screen.h"

namespace zarv {

std::shared_ptr<XYPickerView> XYPickerView::initWithFrame(const ui::Rect& frame) {
    auto picker = std::make_shared<XYPickerView>(frame);
    // Building needs a shared owner for the weak references to this view, so it cannot happen in
    // the constructor.
    picker->build();
    return picker;
}

XYPickerView::XYPickerView(const ui::Rect& frame) : View(frame) {}

XYPickerView::~XYPickerView() = default;

void XYPickerView::build() {
    const double W = bounds().width(), H = bounds().height();
    // The panel takes the bottom 200 points: 40 for the buttons and 160 for the wheel.
    baseView_ = kitView(*this, {.frame = {0, H - 200, W, 200}, .background = ui::Color::gray(), .id = "picker.base"});

    auto button = [&](ui::Rect frame, const char* title, void (XYPickerView::*action)()) {
        kitButton(*baseView_, {.frame = frame, .title = title, .titleColor = ui::Color::white(),
                               .action = fnd::bindWeak(this, action)});
    };
    button({W - 50, 0, 40, 40}, "确定", &XYPickerView::pickerViewBtnOK);
    button({10, 0, 40, 40}, "取消", &XYPickerView::pickerViewBtnCancel);

    // This view owns the wheel, so the wheel gets weak references back to it; strong ones would
    // keep both alive.
    auto self = fnd::weakSelfAs<XYPickerView>(this);
    pickerView_ = std::make_shared<ui::PickerView>(ui::Rect{0, 40, W, 160});
    pickerView_->setBackgroundColor(ui::Color::white());
    pickerView_->setDelegate(std::weak_ptr<ui::PickerViewDelegate>(self));
    pickerView_->setDataSource(std::weak_ptr<ui::PickerViewDataSource>(self));
    baseView_->addSubview(pickerView_);

    // A tap hides the view without calling the block, unlike the cancel button.
    tap_ = std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](XYPickerView& self, ui::GestureRecognizer&) { self.dismissPickerView(); }));
    addGestureRecognizer(tap_);
}

void XYPickerView::setArrPickerData(std::vector<std::string> rows) {
    arrPickerData_ = std::move(rows);
    // The wheel is reloaded but selectRow_ keeps its value, so it can point past a shorter list;
    // the confirm button checks for that.
    pickerView_->reloadAllComponents();
}

void XYPickerView::popPickerView() {
    const ui::Rect screen = ui::Screen::main().bounds();
    ui::Animation::animateWithDuration(kAnimationSeconds, fnd::bindWeak(this, [screen](XYPickerView& self) {
        self.setFrame({0, 0, screen.width(), screen.height()});
    }));
}

void XYPickerView::dismissPickerView() {
    const ui::Rect screen = ui::Screen::main().bounds();
    ui::Animation::animateWithDuration(kAnimationSeconds, fnd::bindWeak(this, [screen](XYPickerView& self) {
        // Moving down by a full screen height hides the view: on a screen 800 high, y goes from 0
        // to 800.
        self.setFrame({0, screen.height(), screen.width(), screen.height()});
    }));
}

void XYPickerView::pickerViewBtnOK() {
    if (selectBlock_) {
        // A row the list no longer has (or an empty list) gives no text.
        std::optional<std::string> text;
        // selectRow_ starts at 0, so confirming without turning the wheel gives the first row.
        if (selectRow_ >= 0 && static_cast<size_t>(selectRow_) < arrPickerData_.size()) text = arrPickerData_[selectRow_];
        // The copy keeps the callback alive if it sets another block while it runs.
        auto block = selectBlock_;
        block(text);
    }
    dismissPickerView();
}

void XYPickerView::pickerViewBtnCancel() {
    if (selectBlock_) {
        auto block = selectBlock_;
        block(std::nullopt);
    }
    dismissPickerView();
}

int64_t XYPickerView::numberOfRowsInComponent(ui::PickerView&, int64_t) { return static_cast<int64_t>(arrPickerData_.size()); }

std::string XYPickerView::titleForRow(ui::PickerView&, int64_t row, int64_t) {
    // A row outside the list gives an empty title instead of reading past the end.
    return row >= 0 && static_cast<size_t>(row) < arrPickerData_.size() ? arrPickerData_[row] : std::string();
}

}  // namespace zarv
