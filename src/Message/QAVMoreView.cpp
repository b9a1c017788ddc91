#include "Message/QAVMoreView.h"

#include <cmath>

#include "Category/ColorHex.h"
#include "foundation/BindWeak.h"
#include "ui/Screen.h"

namespace zarv {

std::shared_ptr<QAVMoreView> QAVMoreView::init() {
    auto view = std::make_shared<QAVMoreView>();
    view->build();
    return view;
}

void QAVMoreView::build() {
    const auto screen = ui::Screen::main().bounds();
    const double w = screen.width();
    setFrame({0, screen.height() - kHeight, w, kHeight});
    setBackgroundColor(rgb(22, 29, 32));
    scrollView_ = std::make_shared<ui::ScrollView>(bounds());
    scrollView_->setAccessibilityIdentifier("scrollView");
    scrollView_->setPagingEnabled(true);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setContentSize({w, kHeight});
    scrollView_->setDelegate(fnd::weakSelfAs<QAVMoreView>(this));
    addSubview(scrollView_);
    pageControl_ = std::make_shared<ui::PageControl>();
    pageControl_->setAccessibilityIdentifier("pageControl");
    pageControl_->setFrame({w / 2 - 10, 200 - 5, 20, 10});
    pageControl_->setNumberOfPages(1);
    pageControl_->setHidden(true);
    addSubview(pageControl_);
}

void QAVMoreView::addDefaultBtn() {
    setupUI(QAVMoreBtnView::initWithTitle("照片", "", kTypePhoto));
    setupUI(QAVMoreBtnView::initWithTitle("拍照", "", kTypeCamera));
}

void QAVMoreView::setupUI(const std::shared_ptr<QAVMoreBtnView>& key) {
    if (!key) return;
    const double w = bounds().width();
    const auto n = static_cast<int64_t>(keys_.size());
    auto frame = key->frame();
    frame.origin = {static_cast<double>(n % 4) * w / 4 + static_cast<double>(n / 8) * w,
                    static_cast<double>((n % 8) / 4) * QAVMoreBtnView::kHeight};
    key->setFrame(frame);
    key->setPressed(fnd::bindWeak(this, [](QAVMoreView& self, int64_t type) {
        if (auto d = self.delegate()) d->actionMoreBtnIndex(type);
    }));
    scrollView_->addSubview(key);
    keys_.push_back(key);
    const int64_t pages = n / 8 + 1;
    scrollView_->setContentSize({static_cast<double>(pages) * w, kHeight});
    pageControl_->setNumberOfPages(pages);
    pageControl_->setHidden(pages < 2);
}

void QAVMoreView::scrollViewDidScroll(ui::ScrollView& scrollView) {
    const double w = scrollView.bounds().width();
    pageControl_->setCurrentPage(static_cast<int64_t>(std::floor((scrollView.contentOffset().x + w / 2) / w)));
}

}  // namespace zarv
