#include "ui/WebView.h"

#include <mutex>

#include "foundation/ProcessState.h"
#include "foundation/RunLoop.h"
#include "ui/ScrollView.h"

namespace ui {

namespace {

struct Hooks {
    WebView::PageProvider provider;
    WebView::ScriptEngine engine;
};

Hooks& hooks() {
    static Hooks h;
    static std::once_flag once;
    std::call_once(once, [] { fnd::ProcessState::addResetHook([] { h = Hooks(); }); });
    return h;
}

std::optional<WebView::Page> lookUp(const std::string& url) {
    if (hooks().provider) return hooks().provider(url);
    if (url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0 || url.rfind("about:", 0) == 0) return WebView::Page{};
    return std::nullopt;
}

}  // namespace

void WebView::setPageProvider(PageProvider provider) { hooks().provider = std::move(provider); }
void WebView::setScriptEngine(ScriptEngine engine) { hooks().engine = std::move(engine); }

WebView::WebView(Rect frame) : View(frame) {
    setBackgroundColor(Color::white());
}

WebView::~WebView() = default;

std::shared_ptr<ScrollView> WebView::scrollView() {
    if (!scrollView_) {
        scrollView_ = std::make_shared<ScrollView>(bounds());
        addSubview(scrollView_);
    }
    return scrollView_;
}

std::string WebView::currentURL() const {
    return index_ >= 0 && index_ < static_cast<int64_t>(history_.size()) ? history_[index_] : std::string{};
}

void WebView::loadRequest(const std::string& url) { start(url, WebViewNavigationType::Other, +1); }

void WebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
    start(baseURL.empty() ? "about:blank" : baseURL, WebViewNavigationType::Other, +1, html);
}

void WebView::reload() {
    if (index_ >= 0) start(currentURL(), WebViewNavigationType::Reload, 0);
}

void WebView::stopLoading() {
    if (!loading_) return;
    loading_ = false;
    ++generation_;
}

void WebView::goBack() {
    if (canGoBack()) start(history_[index_ - 1], WebViewNavigationType::BackForward, -1);
}

void WebView::goForward() {
    if (canGoForward()) start(history_[index_ + 1], WebViewNavigationType::BackForward, 2);
}

void WebView::simulateNavigation(const std::string& url, WebViewNavigationType type) { start(url, type, +1); }

void WebView::start(const std::string& url, WebViewNavigationType type, int historyMove, std::optional<std::string> html) {
    if (auto d = delegate(); d && !d->shouldStartLoadWithURL(*this, url, type)) return;
    uint64_t gen = ++generation_;
    loading_ = true;
    if (auto d = delegate()) d->didStartLoad(*this);
    std::weak_ptr<View> weak = weak_from_this();
    fnd::postMain([weak, gen, url, historyMove, html] {
        auto self = std::static_pointer_cast<WebView>(weak.lock());
        if (!self || self->generation_ != gen) return;
        self->loading_ = false;
        auto page = html ? std::optional<Page>(Page{"", *html, ""}) : lookUp(url);
        if (!page || !page->error.empty()) {
            std::string error = page ? page->error : "unsupported URL: " + url;
            if (auto d = self->delegate()) d->didFailLoad(*self, error);
            return;
        }
        if (historyMove == +1) {
            self->history_.resize(static_cast<size_t>(self->index_ + 1));
            self->history_.push_back(url);
            self->index_ = static_cast<int64_t>(self->history_.size()) - 1;
        } else if (historyMove == -1) {
            --self->index_;
        } else if (historyMove == 2) {
            ++self->index_;
        }
        self->title_ = page->title;
        self->html_ = page->html;
        if (auto d = self->delegate()) d->didFinishLoad(*self);
    });
}

std::string WebView::evaluateScript(const std::string& expression) {
    if (hooks().engine) return hooks().engine(currentURL(), expression);
    if (expression == "document.title") return title_;
    return {};
}

}  // namespace ui
