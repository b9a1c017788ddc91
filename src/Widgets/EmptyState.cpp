/*
 * Steers a page's empty-content view and loading animation through begin, then loaded or failed,
 * then changed as rows come and go. The page is held weakly, and each of these calls does nothing
 * once it is gone.
 */
#include "Widgets/EmptyState.h"

#include "Core/QAVBaseViewController.h"

namespace zarv {

EmptyState::EmptyState(std::weak_ptr<QAVBaseViewController> page, Options options)
    : page_(std::move(page)), options_(std::move(options)) {}

void EmptyState::begin() {
    auto page = page_.lock();
    if (!page || options_.waiting.title.empty()) return;
    page->setNoMessageViewTitle(options_.waiting.title, options_.waiting.content);
    page->noMessageView()->setHidden(false);
    if (options_.look == Look::Plain) return;
    // Stays false for Plain and when begin() returned early, so loaded() then leaves the wait view
    // alone.
    waited_ = true;
    page->setWaitViewLoading(true);
    if (options_.look == Look::Settled) page->setWaitViewLoading(false);
}

void EmptyState::loaded(bool empty) {
    auto page = page_.lock();
    if (!page) return;
    if (waited_) page->setWaitViewLoading(false);
    if (empty && !options_.empty.title.empty()) page->setNoMessageViewTitle(options_.empty.title, options_.empty.content);
    // The texts are set before this line, so the view does not appear with the waiting texts when
    // empty ones are given.
    if (auto view = page->noMessageView()) view->setHidden(!empty);
}

void EmptyState::failed() {
    auto page = page_.lock();
    if (!page || options_.failed.title.empty()) return;
    page->setWaitViewLoading(false);
    page->setNoMessageViewTitle(options_.failed.title, options_.failed.content);
}

void EmptyState::changed(bool empty) {
    auto page = page_.lock();
    if (!page) return;
    if (auto view = page->noMessageView()) view->setHidden(!empty);
}

}  // namespace zarv
