/*
 * Keeps the registrations for peek and pop and passes presses on to their delegates. A context
 * holds its delegate and source view weakly, and the process-wide registry holds contexts weakly,
 * so a registration lasts only while somebody keeps the pointer from registerForPreviewing().
 * peek() has to find a preview before pop() has anything to commit.
 */
#include "ui/Previewing.h"

#include <algorithm>

#include "ui/View.h"
#include "ui/ViewController.h"

namespace ui {

namespace {

bool& forceTouch() {
    static bool available = false;
    return available;
}

std::vector<std::weak_ptr<PreviewingContext>>& previewingRegistry() {
    static std::vector<std::weak_ptr<PreviewingContext>> contexts;
    return contexts;
}

}  // namespace

PreviewingContext::PreviewingContext(std::weak_ptr<PreviewingDelegate> delegate, std::weak_ptr<View> sourceView)
    : delegate_(std::move(delegate)), sourceView_(std::move(sourceView)) {}

std::shared_ptr<ViewController> PreviewingContext::peek(Point location) {
    // Cleared first, so a press that finds no delegate leaves no older preview for pop() to
    // commit.
    preview_.reset();
    if (auto d = delegate()) preview_ = d->previewingViewControllerForLocation(*this, location);
    return preview_;
}

bool PreviewingContext::pop() {
    auto d = delegate();
    if (!d || !preview_) return false;
    // The preview leaves the context before the delegate runs, so a second pop() without a new
    // peek() returns false instead of committing twice.
    auto preview = std::move(preview_);
    preview_.reset();
    d->previewingCommitViewController(*this, preview);
    return true;
}

bool Previewing::forceTouchAvailable() { return forceTouch(); }
void Previewing::setForceTouchAvailable(bool available) { forceTouch() = available; }

std::shared_ptr<PreviewingContext> Previewing::registerForPreviewing(const std::weak_ptr<PreviewingDelegate>& delegate,
                                                                     const std::shared_ptr<View>& sourceView) {
    auto context = std::make_shared<PreviewingContext>(delegate, sourceView);
    auto& all = previewingRegistry();
    // Expired entries are dropped only here; contextsFor() just skips them.
    std::erase_if(all, [](const std::weak_ptr<PreviewingContext>& c) { return c.expired(); });
    all.push_back(context);
    return context;
}

std::vector<std::shared_ptr<PreviewingContext>> Previewing::contextsFor(const View& view) {
    std::vector<std::shared_ptr<PreviewingContext>> out;
    for (auto& weak : previewingRegistry())
        if (auto c = weak.lock(); c && c->sourceView().get() == &view) out.push_back(c);
    return out;
}

}  // namespace ui
