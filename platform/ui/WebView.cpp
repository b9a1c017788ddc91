#include "ui/WebView.h"

#include <cstdio>
#include <mutex>

#include "foundation/BindWeak.h"
#include "foundation/ProcessState.h"
#include "foundation/RunLoop.h"
#include "ui/Control.h"
#include "ui/ImageCache.h"
#include "ui/ImageView.h"
#include "ui/Painter.h"
#include "ui/ScrollView.h"
#include "ui/WebDocument.h"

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

// A block's text (or a link's inside it) as the page sets it: its lines, each in its font and
// colour. A person reads it whole; taps go through it to what lies under it.
class WebText : public View {
public:
    explicit WebText(const WebLayout::Text& text) : View(text.frame()), text_(text.text) {
        setUserInteractionEnabled(false);
        const Point origin = frame().origin;
        for (const auto& line : text.lines) {
            WebLayout::Line placed = line;
            placed.frame = line.frame.offsetBy(-origin.x, -origin.y);
            lines_.push_back(std::move(placed));
        }
    }
    std::string displayedText() const override { return text_; }
    void paint(Painter& painter) const override {
        // One line each: the engine measured the words, so a line is never wrapped again.
        const TextLayoutOptions oneLine{TextAlignment::Left, LineBreakMode::Clip, 1};
        for (const auto& line : lines_) {
            TextAttributes attributes;
            attributes.underline = line.underline;
            const Rect room{line.frame.x(), line.frame.y(), line.frame.width() + line.font.pointSize(), line.frame.height()};
            painter.drawText(AttributedText(line.text, attributes), room, line.font, line.color, oneLine);
        }
    }

private:
    std::string text_;
    std::vector<WebLayout::Line> lines_;
};

// An element's background and borders: the view's own where its four sides are alike, else each
// side drawn.
class WebBox : public View {
public:
    explicit WebBox(const WebLayout::Box& box) : View(box.frame), box_(box) {
        setUserInteractionEnabled(false);
        setBackgroundColor(box.background);
        setCornerRadius(box.radius);
        uniform_ = box.top == box.right && box.top == box.bottom && box.top == box.left;
        if (uniform_ && box.top.width > 0) {
            setBorderWidth(box.top.width);
            setBorderColor(box.top.color);
        }
    }
    void paint(Painter& painter) const override {
        if (uniform_) return;
        const Rect b = bounds();
        const auto& x = box_;
        if (x.top.width > 0) painter.fillRect({0, 0, b.width(), x.top.width}, x.top.color);
        if (x.bottom.width > 0) painter.fillRect({0, b.height() - x.bottom.width, b.width(), x.bottom.width}, x.bottom.color);
        if (x.left.width > 0) painter.fillRect({0, 0, x.left.width, b.height()}, x.left.color);
        if (x.right.width > 0) painter.fillRect({b.width() - x.right.width, 0, x.right.width, b.height()}, x.right.color);
    }

private:
    WebLayout::Box box_;
    bool uniform_ = true;
};

// Where a tap follows one of the page's links: a line of an inline link, or a block link's box.
// It draws nothing; the link's text and pictures lie under it.
class WebLink : public Control {
public:
    using Control::Control;
};

}  // namespace

void WebView::setPageProvider(PageProvider provider) { hooks().provider = std::move(provider); }
void WebView::setScriptEngine(ScriptEngine engine) { hooks().engine = std::move(engine); }
void WebView::setPageLoader(PageLoader loader) { hooks().loader = std::move(loader); }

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
    if (scrollView_) scrollView_->setContentOffset({0, 0});
    drawPage();
    if (auto d = delegate()) d->didFinishLoad(*this);
}

void WebView::layoutSubviews() {
    if (scrollView_) scrollView_->setFrame(bounds());
    if (document_ && bounds().width() != laidOutWidth_) drawPage();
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
    for (auto& v : drawn_) v->removeFromSuperview();
    drawn_.clear();
    pictures_.clear();
    texts_.clear();
    laidOutWidth_ = bounds().width();
    if (!document_ || bounds().width() <= 0) return;
    ++layoutCount_;
    const WebLayout layout = document_->layout(bounds().size);
    auto scroll = scrollView();
    scroll->setFrame(bounds());
    scroll->setBackgroundColor(layout.background);
    auto add = [&](const std::shared_ptr<View>& view) {
        scroll->addSubview(view);
        drawn_.push_back(view);
    };
    for (const auto& item : layout.items) {
        if (const auto* text = std::get_if<WebLayout::Text>(&item)) {
            add(std::make_shared<WebText>(*text));
            texts_.push_back(text->text);
        } else if (const auto* box = std::get_if<WebLayout::Box>(&item)) {
            add(std::make_shared<WebBox>(*box));
        } else if (const auto* picture = std::get_if<WebLayout::Picture>(&item)) {
            auto view = std::make_shared<ImageView>(picture->frame);
            view->setContentMode(ContentMode::ScaleAspectFill);
            view->setClipsToBounds(true);
            view->setCornerRadius(picture->radius);
            view->setUserInteractionEnabled(false);
            view->setImageWithURL(picture->src);
            add(view);
            pictures_.emplace_back(view, picture->src);
        }
    }
    for (const auto& link : layout.links) {
        for (const auto& area : link.areas) {
            auto view = std::make_shared<WebLink>(area);
            view->addAction(TouchUpInside, fnd::bindWeak(this, [href = link.href](WebView& self, Control&) {
                                self.simulateNavigation(href);
                            }));
            add(view);
        }
    }
    scroll->setContentSize({bounds().width(), layout.size.height});
    // A picture whose size the layout needed places the page again once it is in.
    for (const auto& src : document_->picturesOfUnknownSize()) {
        ImageCache::shared()->loadImage(src, fnd::bindWeak(this, [](WebView& self, ImagePtr image, const std::string&) {
                                            if (image) self.layOutSoon();
                                        }));
    }
}

std::string WebView::pictureAt(double x, double y) {
    const Point offset = scrollView_ ? scrollView_->contentOffset() : Point{};
    const Point p{x + offset.x, y + offset.y};
    for (const auto& [view, src] : pictures_)
        if (view->frame().contains(p)) return src;
    return {};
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
