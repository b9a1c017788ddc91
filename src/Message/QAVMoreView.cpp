/*
 * Fills a panel along the bottom of the screen with action keys, eight to a page in two rows of
 * four, and passes a press on to the delegate as the key's type. setupUI places a key by the
 * number already there, so the order of calls is the order on the panel. build must have set the
 * frame first, since the widths come from bounds().
 */
#include "Message/QAVMoreView.h"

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
    pages_.build(*this, {.delegate = fnd::weakSelfAs<QAVMoreView>(this),
                         .pageControlTop = 200 - 5,
                         .scrollViewId = "chatInput.moreScroller",
                         .pageControlId = "chatInput.moreDots"});
    pages_.pageControl()->setHidden(true);
}

void QAVMoreView::addDefaultBtn() {
    const double w = bounds().width();
    setupUI(QAVMoreBtnView::initWithTitle("照片", "", kTypePhoto, w));
    setupUI(QAVMoreBtnView::initWithTitle("拍照", "", kTypeCamera, w));
}

void QAVMoreView::setupUI(const std::shared_ptr<QAVMoreBtnView>& key) {
    if (!key) return;
    const double w = bounds().width();
    const auto n = static_cast<int64_t>(keys_.size());
    auto frame = key->frame();
    // For n = 9 the page is 9 / 8 = 1, the column 1 and the row (9 % 8) / 4 = 0, so x = w / 4 + w
    // and y = 0. The divisions for row and page must stay in integers, or keys would land between
    // places.
    frame.origin = {static_cast<double>(n % 4) * w / 4 + static_cast<double>(n / 8) * w,
                    static_cast<double>((n % 8) / 4) * QAVMoreBtnView::kHeight};
    key->setFrame(frame);
    key->setPressed(fnd::bindWeak(this, [](QAVMoreView& self, int64_t type) {
        if (auto d = self.delegate()) d->actionMoreBtnIndex(type);
    }));
    pages_.scrollView()->addSubview(key);
    keys_.push_back(key);
    // n is still the count before this key: n = 7 gives one page, n = 8 gives two and brings up
    // the page control.
    const int64_t pages = n / 8 + 1;
    pages_.setPages(pages);
    pages_.pageControl()->setHidden(pages < 2);
}

void QAVMoreView::scrollViewDidScroll(ui::ScrollView&) { pages_.showPageUnderMiddle(); }

}  // namespace zarv
