#include "ui/WebView.h"

#include <cstdio>
#include <mutex>

#include "foundation/BindWeak.h"
#include "foundation/ProcessState.h"
#include "foundation/RunLoop.h"
#include "ui/ImageCache.h"
#include "ui/ScrollView.h"
#include "ui/WebPageJob.h"
#include "ui/WebPageViews.h"

namespace ui {

namespace {

// What web views made from now on are handed (set by the app at launch, and by tests).
WebView::Hooks& processHooks() {
    static WebView::Hooks h;
    static std::once_flag once;
    std::call_once(once, [] { fnd::ProcessState::addResetHook([] { h = WebView::Hooks(); }); });
    return h;
}

bool isWeb(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

// The page shown in place of one that cannot be.
std::string failurePage() {
    return std::string("<html><head><meta name=\"viewport\" content=\"width=device-width\"><title>") + WebView::kFailureTitle +
           "</title></head><body style=\"margin: 0; padding: 40px 24px; text-align: center; background: #f7f7f7\">"
           "<h1 style=\"font-size: 20px; color: #333333; margin: 0 0 12px 0\">" +
           WebView::kFailureTitle + "</h1><p style=\"font-size: 15px; color: #888888; margin: 0\">" + WebView::kFailureText +
           "</p></body></html>";
}

}  // namespace

// The page on its way.
struct WebView::Coming {
    uint64_t gen = 0;
    std::string url;
    int historyMove = 0;
    Page page;  // its html moved to html
    std::shared_ptr<const std::string> html;
    std::unique_ptr<WebPageJob> job;
    int round = 0;                 // rounds of stylesheets handed to the job
    std::string title;             // as the page's title element gives it
    std::string failure;           // non-empty: the page is the failure page shown for this
    WebDocument::PictureSizes pictureSizes;  // of its pictures at hand when it was read
    double width = 0;              // the width it was laid out at
    bool firstScreenShown = false;
    bool laidOutAroundPictures = false;  // again, around the pictures at hand its styles name
};

WebView::Hooks WebView::currentHooks() { return processHooks(); }
void WebView::setPageProvider(PageProvider provider) { processHooks().pageProvider = std::move(provider); }
void WebView::setScriptEngine(ScriptEngine engine) { processHooks().scriptEngine = std::move(engine); }
void WebView::setPageLoader(PageLoader loader) { processHooks().pageLoader = std::move(loader); }

WebView::WebView(Rect frame, std::shared_ptr<ImageCache> pictures, Hooks hooks)
    : View(frame), hooks_(std::move(hooks)), pictures_(std::move(pictures)) {
    setBackgroundColor(Color::white());
}

WebPageViews& WebView::pageViews() {
    if (!pageViews_)
        pageViews_ = std::make_unique<WebPageViews>(
            pictures_, fnd::bindWeak(this, [](WebView& self, const std::string& href) { self.simulateNavigation(href); }),
            hooks_.limits.pictureBytes);
    return *pageViews_;
}

// The jobs end on the worker; nothing here waits for them.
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

const std::vector<std::string>& WebView::pageTexts() const {
    if (!textsMade_ && pageViews_)
        for (const auto& text : pageViews_->texts()) texts_.push_back(*text);
    textsMade_ = true;
    return texts_;
}

const std::string& WebView::pageHTML() const {
    static const std::string none;
    return html_ ? *html_ : none;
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
    dropComing();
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
    // The page that was on its way is no longer wanted.
    dropComing();
    loading_ = true;
    if (auto d = delegate()) d->didStartLoad(*this);
    auto loop = fnd::RunLoop::mainPtr();
    // Web pages and files go to the loader, which decides what it reads.
    if (!html && !hooks_.pageProvider && hooks_.pageLoader && (isWeb(url) || url.rfind("file:", 0) == 0)) {
        auto arrived = fnd::bindWeak(this, [gen, url, historyMove](WebView& self, Page page) {
            self.finish(gen, url, historyMove, std::move(page));
        });
        // The answer may wait in the loop's own queue: it holds the loop weakly.
        std::weak_ptr<fnd::RunLoop> weakLoop = loop;
        hooks_.pageLoader(url, [arrived, weakLoop](Page page) {
            if (auto target = weakLoop.lock())
                target->post([arrived = arrived, page = std::move(page)]() mutable { arrived(std::move(page)); });
        });
        return;
    }
    // The page's bytes are moved along, never copied on the main thread.
    loop->post(fnd::bindWeak(this, [gen, url, historyMove, html = std::move(html)](WebView& self) mutable {
        if (self.generation_ != gen) return;
        std::optional<Page> page;
        if (html) page = Page{"", std::move(*html), "", ""};
        else if (self.hooks_.pageProvider) page = self.hooks_.pageProvider(url);
        else if (isWeb(url) || url.rfind("about:", 0) == 0) page = Page{};
        self.finish(gen, url, historyMove, std::move(page));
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
    coming_ = std::make_unique<Coming>();
    coming_->gen = gen;
    coming_->url = url;
    coming_->historyMove = historyMove;
    coming_->html = std::make_shared<const std::string>(std::move(page->html));
    coming_->page = std::move(*page);
    read(gen);
}

void WebView::read(uint64_t gen) {
    // The failure page is the web view's own: it is held to no page's limits.
    coming_->job = std::make_unique<WebPageJob>(coming_->failure.empty() ? hooks_.limits : WebPageLimits());
    coming_->job->read(coming_->html, coming_->url, fnd::bindWeak(this, [gen](WebView& self, WebPageJob::Reading& reading) {
        if (!self.coming_ || self.coming_->gen != gen) return;
        if (!reading.failure.empty()) {
            self.fail(gen, reading.failure);
            return;
        }
        self.coming_->title = reading.title;
        // The pictures at hand are placed at their size in the first layout.
        for (const auto& src : reading.pictures)
            if (auto image = self.pictures_->imageFromMemory(src)) self.coming_->pictureSizes[src] = image->size();
        self.fetchStylesheets(gen, reading.stylesheets);
    }));
}

void WebView::fetchStylesheets(uint64_t gen, const std::vector<std::string>& wanted) {
    // A browser's cache holds a few pages' stylesheets; this one starts again past that.
    if (stylesheets_.size() > 4 * hooks_.limits.stylesheets) stylesheets_.clear();
    auto sheets = std::make_shared<WebDocument::Stylesheets>();
    auto waiting = std::make_shared<size_t>(1);
    auto arrived = [gen, sheets, waiting](WebView& self) {
        if (--*waiting == 0) self.layOutComing(gen, std::move(*sheets));
    };
    for (const auto& address : wanted) {
        if (auto it = stylesheets_.find(address); it != stylesheets_.end()) {
            (*sheets)[address] = it->second;
            continue;
        }
        ++*waiting;
        fetch(address, fnd::bindWeak(this, [gen, address, sheets, arrived](WebView& self, std::string text) {
            if (!self.coming_ || self.coming_->gen != gen) return;
            // A sheet past the limits fails its page and is kept for none.
            if (text.size() <= self.hooks_.limits.stylesheetBytes) self.stylesheets_[address] = text;
            (*sheets)[address] = std::move(text);
            arrived(self);
        }));
    }
    arrived(*this);
}

void WebView::layOutComing(uint64_t gen, WebDocument::Stylesheets sheets) {
    if (!coming_ || coming_->gen != gen) return;
    WebPageJob::Step step;
    step.stylesheets = std::move(sheets);
    step.pictureSizes = std::move(coming_->pictureSizes);
    // Sheets that import others take another round; a chain of imports ends after a few.
    step.lastStylesheets = ++coming_->round >= 3;
    step.viewport = bounds().size;
    coming_->width = bounds().width();
    coming_->job->layout(std::move(step), fnd::bindWeak(this, [gen](WebView& self, WebPageJob::Laying& laying) {
        if (!self.coming_ || self.coming_->gen != gen) return;
        if (!laying.failure.empty()) {
            self.fail(gen, laying.failure);
        } else if (laying.firstScreen) {
            // Laid out again around pictures at hand, a page shows its first screen once.
            if (!self.coming_->firstScreenShown) self.showFirstScreen(std::move(laying.layout));
        } else if (!laying.stylesheets.empty()) {
            self.fetchStylesheets(gen, laying.stylesheets);
        } else if (self.layOutAroundPicturesAtHand(gen, laying.picturesOfUnknownSize)) {
            // The layout with them shows.
        } else {
            self.show(std::move(laying.layout), laying.picturesOfUnknownSize);
        }
    }));
}

bool WebView::layOutAroundPicturesAtHand(uint64_t gen, const std::set<std::string>& sources) {
    // Only the styles name a background picture: once they are read, those the cache holds are
    // placed at their size before the page shows, as its img elements' are.
    if (coming_->laidOutAroundPictures) return false;
    coming_->pictureSizes.clear();
    for (const auto& src : sources)
        if (auto image = pictures_->imageFromMemory(src)) coming_->pictureSizes[src] = image->size();
    if (coming_->pictureSizes.empty()) return false;
    coming_->laidOutAroundPictures = true;
    layOutComing(gen, {});
    return true;
}

void WebView::fail(uint64_t gen, const std::string& why) {
    if (!coming_->failure.empty()) {
        // The failure page itself did not show (it would not for a view nothing can be laid out in).
        coming_.reset();
        loading_ = false;
        if (auto d = delegate()) d->didFailLoad(*this, why);
        return;
    }
    // The page goes (its job ends on the worker); the failure page takes its place in the history.
    coming_->failure = why;
    coming_->page = Page{};
    coming_->html = std::make_shared<const std::string>(failurePage());
    coming_->round = 0;
    coming_->pictureSizes.clear();
    read(gen);
}

void WebView::showFirstScreen(WebPageViews::Pieces layout) {
    coming_->firstScreenShown = true;
    pageViews().setLayout({});  // another page: no place on it to keep
    if (scrollView_) scrollView_->setContentOffset({0, 0});
    showLayout(std::move(layout));
}

void WebView::dropComing() {
    const bool drawn = coming_ && coming_->firstScreenShown;
    coming_.reset();
    if (drawn) {
        laidOutWidth_ = -1;
        layOut();
    }
}

void WebView::fetch(const std::string& url, Fetched done) {
    if (hooks_.pageProvider) {
        auto page = hooks_.pageProvider(url);
        done(page && page->error.empty() ? page->html : std::string());
        return;
    }
    if (!hooks_.pageLoader || (!isWeb(url) && url.rfind("file:", 0) != 0)) {
        done({});
        return;
    }
    std::weak_ptr<fnd::RunLoop> weakLoop = fnd::RunLoop::mainPtr();
    hooks_.pageLoader(url, [done = std::move(done), weakLoop](Page page) {
        if (auto loop = weakLoop.lock())
            loop->post([done, page = std::move(page)] { done(page.error.empty() ? page.html : std::string()); });
    });
}

void WebView::show(WebPageViews::Pieces layout, const std::set<std::string>& picturesOfUnknownSize) {
    const std::unique_ptr<Coming> page = std::move(coming_);
    loading_ = false;
    if (page->historyMove == +1) {
        history_.resize(static_cast<size_t>(index_ + 1));
        history_.push_back(page->url);
        index_ = static_cast<int64_t>(history_.size()) - 1;
    } else if (page->historyMove == -1) {
        --index_;
    } else if (page->historyMove == 2) {
        ++index_;
    }
    // A page reloaded or walked back to may have been redirected elsewhere this time.
    if (index_ >= 0) history_[static_cast<size_t>(index_)] = page->url;
    title_ = page->page.title.empty() ? page->title : page->page.title;
    html_ = std::move(page->html);
    // The page that was shown goes, its document with it.
    shown_ = std::move(page->job);
    picturesIn_.clear();
    layoutCount_ = page->width > 0 ? 1 : 0;
    laidOutWidth_ = page->width;
    // The whole of a page whose first screen shows keeps the reader where they are on it; another
    // page starts at its top.
    if (!page->firstScreenShown) {
        pageViews().setLayout({});
        if (scrollView_) scrollView_->setContentOffset({0, 0});
    }
    showLayout(std::move(layout));
    loadPictures(picturesOfUnknownSize);
    // The view took another width while the page was on its way.
    if (bounds().width() != laidOutWidth_) layOut();
    if (auto d = delegate()) {
        if (page->failure.empty()) d->didFinishLoad(*this);
        else d->didFailLoad(*this, page->failure);
    }
}

void WebView::layoutSubviews() {
    if (scrollView_) scrollView_->setFrame(bounds());
    if (shown_ && bounds().width() != laidOutWidth_) layOut();
    // Scrolled (or waiting for the layout at a new width), the views near what shows are made.
    showVisiblePart(false);
}

void WebView::layOut() {
    laidOutWidth_ = bounds().width();
    // While a page's first screen shows, the page laid out next is the whole of it.
    if (!shown_ || bounds().width() <= 0 || (coming_ && coming_->firstScreenShown)) return;
    const uint64_t asked = ++layoutAsked_;
    WebPageJob::Step step;
    step.pictureSizes = std::move(picturesIn_);
    picturesIn_.clear();
    step.lastStylesheets = true;
    step.viewport = bounds().size;
    shown_->layout(std::move(step), fnd::bindWeak(this, [asked](WebView& self, WebPageJob::Laying& laying) {
        // A later layout is on its way, or another page took this one's place.
        if (asked != self.layoutAsked_ || !self.shown_) return;
        if (!laying.failure.empty()) {
            // The page took more than its time to lay out at this width: the failure page takes
            // its place.
            self.coming_ = std::make_unique<Coming>();
            self.coming_->gen = ++self.generation_;
            self.coming_->url = self.currentURL();
            self.loading_ = true;
            self.fail(self.coming_->gen, laying.failure);
            return;
        }
        ++self.layoutCount_;
        self.showLayout(std::move(laying.layout));
        self.loadPictures(laying.picturesOfUnknownSize);
    }));
}

void WebView::layOutSoon() {
    if (layoutPosted_) return;
    layoutPosted_ = true;
    fnd::RunLoop::mainPtr()->post(fnd::bindWeak(this, [](WebView& self) {
        self.layoutPosted_ = false;
        self.layOut();
    }));
}

void WebView::loadPictures(const std::set<std::string>& sources) {
    // A picture whose size the layout needed places the page again once it is in.
    for (const auto& src : sources) {
        pictures_->loadImage(src, fnd::bindWeak(this, [src](WebView& self, ImagePtr image, const std::string&) {
                                 if (!image) return;
                                 self.picturesIn_[src] = image->size();
                                 self.layOutSoon();
                             }));
    }
}

void WebView::showLayout(WebPageViews::Pieces layout) {
    auto scroll = scrollView();
    scroll->setFrame(bounds());
    const auto place = WebPageViews::placeAt(pageViews().layout(), scroll->contentOffset().y);
    texts_.clear();
    textsMade_ = false;
    scroll->setBackgroundColor(layout.layout.background);
    const double height = layout.layout.size.height;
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
    if (hooks_.scriptEngine) return hooks_.scriptEngine(currentURL(), expression);
    if (expression == "document.title") return title_;
    double x = 0, y = 0;
    char end = 0;
    if (std::sscanf(expression.c_str(), "document.elementFromPoint(%lf, %lf).sr%c", &x, &y, &end) == 3 && end == 'c' &&
        expression.size() > 4 && expression.compare(expression.size() - 4, 4, ".src") == 0)
        return pictureAt(x, y);
    return {};
}

}  // namespace ui
