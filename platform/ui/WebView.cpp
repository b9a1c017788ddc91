#include "ui/WebView.h"

#include <cstdio>
#include <mutex>

#include "foundation/BindWeak.h"
#include "foundation/ProcessState.h"
#include "foundation/RunLoop.h"
#include "ui/ImageCache.h"
#include "ui/ScrollView.h"
#include "ui/WebDocument.h"
#include "ui/WebPageViews.h"

namespace ui {

namespace {

struct Hooks {
    WebView::PageProvider provider;
    WebView::PageLoader loader;
    WebView::ScriptEngine engine;
};

Hooks& hooks() {
    static Hooks h;
    static std::once_flag once;
    std::call_once(once, [] { fnd::ProcessState::addResetHook([] { h = Hooks(); }); });
    return h;
}

bool isWeb(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

std::optional<WebView::Page> lookUp(const std::string& url) {
    if (hooks().provider) return hooks().provider(url);
    if (isWeb(url) || url.rfind("about:", 0) == 0) return WebView::Page{};
    return std::nullopt;
}

}  // namespace

void WebView::setPageProvider(PageProvider provider) { hooks().provider = std::move(provider); }
void WebView::setScriptEngine(ScriptEngine engine) { hooks().engine = std::move(engine); }
void WebView::setPageLoader(PageLoader loader) { hooks().loader = std::move(loader); }

WebView::WebView(Rect frame, std::shared_ptr<ImageCache> pictures) : View(frame), pictures_(std::move(pictures)) {
    setBackgroundColor(Color::white());
}

WebPageViews& WebView::pageViews() {
    if (!pageViews_)
        pageViews_ = std::make_unique<WebPageViews>(pictures_, fnd::bindWeak(this, [](WebView& self, const std::string& href) {
                                                        self.simulateNavigation(href);
                                                    }));
    return *pageViews_;
}

WebView::~WebView() = default;

std::shared_ptr<ScrollView> WebView::scrollView() {
    if (!scrollView_) {
        scrollView_ = std::make_shared<ScrollView>(bounds());
        addSubview(scrollView_);
        scrollView_->addSubview(pageViews().canvas());
        // Scrolled, the views near what shows are made in the next layout pass (before the frame).
        scrollView_->addScrollObserver(fnd::bindWeak(this, [](WebView& self, ScrollView&, ScrollView::ScrollEvent event) {
            if (event == ScrollView::ScrollEvent::DidScroll) self.setNeedsLayout();
        }));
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
    auto loop = fnd::RunLoop::mainPtr();
    // Web pages and files go to the loader, which decides what it reads.
    if (!html && !hooks().provider && hooks().loader && (isWeb(url) || url.rfind("file:", 0) == 0)) {
        auto arrived = fnd::bindWeak(this, [gen, url, historyMove](WebView& self, const Page& page) {
            self.finish(gen, url, historyMove, page);
        });
        // The answer may wait in the loop's own queue: it holds the loop weakly.
        std::weak_ptr<fnd::RunLoop> weakLoop = loop;
        hooks().loader(url, [arrived, weakLoop](Page page) {
            if (auto target = weakLoop.lock()) target->post([arrived = arrived, page = std::move(page)]() mutable { arrived(page); });
        });
        return;
    }
    loop->post(fnd::bindWeak(this, [gen, url, historyMove, html](WebView& self) {
        if (self.generation_ != gen) return;
        self.finish(gen, url, historyMove, html ? std::optional<Page>(Page{"", *html, "", ""}) : lookUp(url));
    }));
}

void WebView::finish(uint64_t gen, const std::string& asked, int historyMove, std::optional<Page> page) {
    if (generation_ != gen) return;
    const std::string& url = page && !page->url.empty() ? page->url : asked;
    if (!page || !page->error.empty()) {
        loading_ = false;
        std::string error = page ? page->error : "unsupported URL: " + url;
        if (auto d = delegate()) d->didFailLoad(*this, error);
        return;
    }
    // A page nested past what the engine takes fails as a page that cannot be read; the one
    // shown stays.
    if (WebDocument::nestingDepth(page->html) > WebDocument::kMaxNesting) {
        loading_ = false;
        if (auto d = delegate()) d->didFailLoad(*this, "the page nests its elements too deeply to be shown");
        return;
    }
    read(gen, url, historyMove, *page, 0);
}

void WebView::read(uint64_t gen, const std::string& url, int historyMove, const Page& page, int round) {
    if (generation_ != gen) return;
    // A browser's cache holds a few pages' stylesheets; this one starts again past that.
    if (stylesheets_.size() > 4 * WebDocument::kMaxStylesheets) stylesheets_.clear();
    auto document = std::make_unique<WebDocument>(page.html, url, stylesheets_);
    const std::vector<std::string> missing = document->missingStylesheets();
    // Sheets that import others take another round; a chain of imports ends after a few.
    if (missing.empty() || round >= 3) {
        show(url, historyMove, page, std::move(document));
        return;
    }
    auto waiting = std::make_shared<size_t>(missing.size());
    for (const auto& sheet : missing) {
        fetch(sheet, fnd::bindWeak(this, [gen, url, historyMove, page, round, sheet, waiting](WebView& self, std::string text) {
            if (self.generation_ != gen) return;
            self.stylesheets_[sheet] = std::move(text);
            if (--*waiting == 0) self.read(gen, url, historyMove, page, round + 1);
        }));
    }
}

void WebView::fetch(const std::string& url, Fetched done) {
    if (hooks().provider) {
        auto page = hooks().provider(url);
        done(page && page->error.empty() ? page->html : std::string());
        return;
    }
    if (!hooks().loader || (!isWeb(url) && url.rfind("file:", 0) != 0)) {
        done({});
        return;
    }
    std::weak_ptr<fnd::RunLoop> weakLoop = fnd::RunLoop::mainPtr();
    hooks().loader(url, [done = std::move(done), weakLoop](Page page) {
        if (auto loop = weakLoop.lock())
            loop->post([done, page = std::move(page)] { done(page.error.empty() ? page.html : std::string()); });
    });
}

void WebView::show(const std::string& url, int historyMove, const Page& page, std::unique_ptr<WebDocument> document) {
    loading_ = false;
    if (historyMove == +1) {
        history_.resize(static_cast<size_t>(index_ + 1));
        history_.push_back(url);
        index_ = static_cast<int64_t>(history_.size()) - 1;
    } else if (historyMove == -1) {
        --index_;
    } else if (historyMove == 2) {
        ++index_;
    }
    // A page reloaded or walked back to may have been redirected elsewhere this time.
    if (index_ >= 0) history_[static_cast<size_t>(index_)] = url;
    title_ = page.title.empty() ? document->title() : page.title;
    html_ = page.html;
    document_ = std::move(document);
    layoutCount_ = 0;
    pageViews().setLayout({});  // another page: no place on it to keep
    if (scrollView_) scrollView_->setContentOffset({0, 0});
    drawPage();
    if (auto d = delegate()) d->didFinishLoad(*this);
}

void WebView::layoutSubviews() {
    if (scrollView_) scrollView_->setFrame(bounds());
    if (document_ && bounds().width() != laidOutWidth_) drawPage();
    else showVisiblePart(false);
}

void WebView::layOutSoon() {
    if (layoutPosted_) return;
    layoutPosted_ = true;
    fnd::RunLoop::mainPtr()->post(fnd::bindWeak(this, [](WebView& self) {
        self.layoutPosted_ = false;
        if (self.document_) self.drawPage();
    }));
}

void WebView::drawPage() {
    laidOutWidth_ = bounds().width();
    if (!document_ || bounds().width() <= 0) {
        texts_.clear();
        pageViews().setLayout({});
        return;
    }
    ++layoutCount_;
    // The pictures the cache holds are placed at their size at once.
    WebDocument::PictureSizes sizes;
    auto known = [&](const std::string& src) {
        if (auto image = pictures_->imageFromMemory(src)) sizes[src] = image->size();
    };
    for (const auto& src : document_->pictures()) known(src);
    for (const auto& src : document_->picturesOfUnknownSize()) known(src);
    document_->setPictureSizes(std::move(sizes));
    showLayout(document_->layout(bounds().size));
    // A picture whose size the layout needed places the page again once it is in.
    for (const auto& src : document_->picturesOfUnknownSize()) {
        pictures_->loadImage(src, fnd::bindWeak(this, [](WebView& self, ImagePtr image, const std::string&) {
                                 if (image) self.layOutSoon();
                             }));
    }
}

void WebView::showLayout(WebLayout layout) {
    auto scroll = scrollView();
    scroll->setFrame(bounds());
    const auto place = WebPageViews::placeAt(pageViews().layout(), scroll->contentOffset().y);
    texts_.clear();
    for (const auto& item : layout.items)
        if (const auto* text = std::get_if<WebLayout::Text>(&item)) texts_.push_back(text->text);
    scroll->setBackgroundColor(layout.background);
    const double height = layout.size.height;
    pageViews().setLayout(std::move(layout));
    scroll->setContentSize({bounds().width(), height});
    if (const auto top = place ? WebPageViews::topFor(pageViews().layout(), *place) : std::nullopt)
        scroll->setContentOffset(scroll->restingOffset({scroll->contentOffset().x, *top}));
    else
        scroll->setContentOffset(scroll->restingOffset(scroll->contentOffset()));
    showVisiblePart(true);
}

void WebView::showVisiblePart(bool force) {
    if (scrollView_) pageViews().showNear(scrollView_->bounds(), force);
}

std::string WebView::pictureAt(double x, double y) {
    const Point offset = scrollView_ ? scrollView_->contentOffset() : Point{};
    return pageViews().pictureAt({x + offset.x, y + offset.y});
}

std::string WebView::evaluateScript(const std::string& expression) {
    if (hooks().engine) return hooks().engine(currentURL(), expression);
    if (expression == "document.title") return title_;
    double x = 0, y = 0;
    char end = 0;
    if (std::sscanf(expression.c_str(), "document.elementFromPoint(%lf, %lf).sr%c", &x, &y, &end) == 3 && end == 'c' &&
        expression.size() > 4 && expression.compare(expression.size() - 4, 4, ".src") == 0)
        return pictureAt(x, y);
    return {};
}

}  // namespace ui
