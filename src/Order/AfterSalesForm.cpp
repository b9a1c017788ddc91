/*
 * Holds the shared parts of an after-sales form: the white panel, its captions and inputs, the
 * sending state and the closing steps after success. build must run first, because caption and
 * field add to the panel it creates.
 */
#include "Order/AfterSalesForm.h"

#include "Category/NotificationCenterMainQueue.h"
#include "Core/AppEnvironment.h"
#include "Core/QAVBaseViewController.h"
#include "Order/MyOrderFatherController.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/PassThroughTap.h"
#include "foundation/NotificationCenter.h"
#include "ui/Font.h"

namespace zarv {

void AfterSalesForm::build(ui::View& pageView, std::function<void()> endEditing) {
    content_ = std::make_shared<ui::View>(ui::Rect{0, top_, pageView.bounds().width(), height_});
    content_->setBackgroundColor(ui::Color::white());
    // Index 0 puts the panel behind the page's other subviews, so it slides beneath them when the
    // keyboard lifts it.
    pageView.insertSubview(content_, 0);
    addPassThroughTap(pageView, std::move(endEditing));
    lift_.emplace(content_, top_, height_);
}

void AfterSalesForm::caption(double y, double width, const std::string& text) const {
    kitLabel(*content_, {.frame = {15, y, width, 20}, .size = 14, .color = Palette::secondary, .text = text});
}

std::shared_ptr<ui::TextField> AfterSalesForm::field(const ui::Rect& frame, const std::string& placeholder,
                                                     std::weak_ptr<ui::TextFieldDelegate> delegate) const {
    auto input = std::make_shared<ui::TextField>(frame);
    input->setFont(ui::Font::systemFont(14));
    input->setPlaceholder(placeholder);
    input->setBorderStyle(ui::TextBorderStyle::Line);
    input->setDelegate(std::move(delegate));
    content_->addSubview(input);
    return input;
}

void AfterSalesForm::setSending(bool sending) {
    sending_ = sending;
    // The button is optional; without one, only the flag changes.
    if (submit_) submit_->setEnabled(!sending);
}

void AfterSalesForm::sent(QAVBaseViewController& page, const std::string& text, double delay, std::function<void()> goBack) {
    page.showProgressViewWithText(text, kProgressSuccess);
    // Posted before the delayed return, so the lists are told to reload while the success mark
    // still shows.
    postSafeNotification(page.env().notifications(), kShuaxinjiemian);
    page.removeProgressViewForAfterDelay(delay, std::move(goBack));
}

}  // namespace zarv
