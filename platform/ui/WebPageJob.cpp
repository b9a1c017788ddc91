#include "ui/WebPageJob.h"

#include "foundation/ProcessMemory.h"
#include "foundation/ProcessSingleton.h"
#include "foundation/RunLoop.h"
#include "foundation/SerialQueue.h"

namespace ui {

namespace {

// The thread every web view's pages are worked on (behind the main thread).
struct WebPagesWorker {
    std::shared_ptr<fnd::SerialQueue> queue = fnd::SerialQueue::behindTheMainThread("web pages");
};

}  // namespace

struct WebPageJob::State {
    State(const WebPageLimits& pageLimits) : limits(pageLimits), budget(pageLimits.engineTime) {}

    // Drops the document (on the worker) and gives the memory it held back to the system.
    void drop() {
        if (!document) return;
        document.reset();
        fnd::ProcessMemory::releaseFreeMemory();
    }
    // Hands an answer to the main loop, unless the page is no longer wanted. What the main thread
    // leaves of it (a layout that came too late, or all of it when the web view is gone) is freed
    // back on the worker.
    template <class Answer>
    void answer(const std::shared_ptr<fnd::RunLoop>& loop, std::function<void(Answer&)> done, Answer value) {
        if (budget.stopped()) return;
        loop->post([done = std::move(done), value = std::make_shared<Answer>(std::move(value))]() mutable {
            done(*value);
            discard(std::move(value));
        });
    }

    const WebPageLimits limits;
    WebPageBudget budget;  // its stop is shared with the document's
    std::shared_ptr<fnd::SerialQueue> queue = fnd::ProcessSingleton<WebPagesWorker>::get()->queue;
    // The worker's alone.
    std::unique_ptr<WebDocument> document;
    WebDocument::PictureSizes pictureSizes;
};

WebPageJob::WebPageJob(const WebPageLimits& limits) : state_(std::make_shared<State>(limits)) {}

WebPageJob::~WebPageJob() {
    state_->budget.stop();
    // The document goes on the worker, after any task of the job still queued there: the last
    // owner of the state is a task of the worker's, and so may the queue's last owner be.
    auto queue = state_->queue;
    fnd::SerialQueue& worker = *queue;
    worker.async([state = std::move(state_), keep = std::move(queue)]() mutable {
        state->drop();
        state.reset();
    });
}

void WebPageJob::read(std::shared_ptr<const std::string> html, std::string url, std::function<void(Reading&)> done) {
    state_->queue->async([state = state_, html = std::move(html), url = std::move(url), done = std::move(done),
                          loop = fnd::RunLoop::mainPtr()]() mutable {
        if (state->budget.stopped()) return;
        state->document = std::make_unique<WebDocument>(*html, url, state->limits, state->budget);
        html.reset();
        Reading reading{state->document->failure(), state->document->title(), state->document->missingStylesheets(),
                        state->document->pictures()};
        if (!reading.failure.empty()) state->drop();
        state->answer(loop, std::move(done), std::move(reading));
    });
}

void WebPageJob::layout(Step step, std::function<void(Laying&)> done) {
    state_->queue->async([state = state_, step = std::move(step), done = std::move(done), loop = fnd::RunLoop::mainPtr()]() mutable {
        if (state->budget.stopped()) return;
        Laying laying;
        WebDocument* document = state->document.get();
        if (!document) {
            laying.failure = "the page cannot be shown: it was not read";
            state->answer(loop, std::move(done), std::move(laying));
            return;
        }
        document->addStylesheets(step.stylesheets);
        if (document->failure().empty() && !document->missingStylesheets().empty() && !step.lastStylesheets) {
            laying.stylesheets = document->missingStylesheets();
        } else if (document->failure().empty()) {
            for (auto& [src, size] : step.pictureSizes) state->pictureSizes[src] = size;
            document->setPictureSizes(state->pictureSizes);
            if (WebLayout first = document->firstScreen(step.viewport); !first.items.empty()) {
                Laying beginning;
                beginning.layout = WebPageViews::Pieces(std::move(first));
                beginning.firstScreen = true;
                state->answer(loop, done, std::move(beginning));
            }
            laying.layout = WebPageViews::Pieces(document->layout(step.viewport));
            laying.picturesOfUnknownSize = document->picturesOfUnknownSize();
        }
        laying.failure = document->failure();
        if (!laying.failure.empty()) state->drop();
        state->answer(loop, std::move(done), std::move(laying));
    });
}

void WebPageJob::discard(std::shared_ptr<const void> held) {
    if (!held) return;
    auto queue = fnd::ProcessSingleton<WebPagesWorker>::get()->queue;
    fnd::SerialQueue& worker = *queue;
    worker.async([held = std::move(held), keep = std::move(queue)]() mutable { held.reset(); });
}

}  // namespace ui
