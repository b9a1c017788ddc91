/*
 * Loading the page sets the bar's right button, when there is a bar, then fills a text view from a
 * single read of QAVLogUtils. Nothing refreshes that text afterwards, so the delete in btnRight is
 * followed at once by a pop.
 */
#include "Core/LogViewController.h"

#include "Category/QAVLogUtils.h"
#include "ui/Font.h"

namespace zarv {

void LogViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) bar->setupRightStr("清楚输出");
    setupLogShow();
}

void LogViewController::setupLogShow() {
    const ui::Rect page = view()->bounds();
    // The top 65 points stay free for the bar: a page 667 high leaves 602 for the text.
    textView_ = std::make_shared<ui::TextView>(ui::Rect{0, 65, page.width(), page.height() - 65});
    textView_->setAccessibilityIdentifier("log.text");
    textView_->setFont(ui::Font::systemFont(14));
    textView_->setBackgroundColor(ui::Color::white());
    textView_->setText(QAVLogUtils::loadLogContent());
    view()->addSubview(textView_);
}

void LogViewController::btnRight() {
    QAVLogUtils::deleteLog();
    pop();
}

}  // namespace zarv
