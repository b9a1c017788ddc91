#include "ui/WebView.h"

#include <libxml/HTMLparser.h>
#include <libxml/uri.h>

#include <cstdio>
#include <mutex>

#include "foundation/BindWeak.h"
#include "foundation/ProcessState.h"
#include "foundation/RunLoop.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"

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

// What the stand-in draws of a page: its title, its text blocks and its pictures in order.
struct Block {
    enum Kind { Heading, Paragraph, Picture, Link } kind;
    std::string text;  // the text, or the picture's absolute address
    std::string href = {};  // a link's address
    double aspect = 0;  // height / width of a picture when the page gives both
};

struct Reading {
    std::string title;
    std::vector<Block> blocks;
};

std::string collapsed(const std::string& text) {
    std::string out;
    bool space = false;
    for (unsigned char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
            space = !out.empty();
            continue;
        }
        if (space) out += ' ';
        space = false;
        out += static_cast<char>(c);
    }
    return out;
}

std::string attribute(xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (!value) return {};
    std::string out(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return out;
}

std::string textOf(xmlNode* node) {
    xmlChar* content = xmlNodeGetContent(node);
    if (!content) return {};
    std::string out = collapsed(reinterpret_cast<const char*>(content));
    xmlFree(content);
    return out;
}

std::string resolved(const std::string& src, const std::string& base) {
    xmlChar* uri = xmlBuildURI(reinterpret_cast<const xmlChar*>(src.c_str()), reinterpret_cast<const xmlChar*>(base.c_str()));
    if (!uri) return {};
    std::string out(reinterpret_cast<const char*>(uri));
    xmlFree(uri);
    return out;
}

void addPicture(xmlNode* node, const std::string& base, Reading& reading) {
    const std::string src = resolved(attribute(node, "src"), base);
    if (!isWeb(src) && src.rfind("file:", 0) != 0) return;
    Block block{Block::Picture, src};
    const double w = std::atof(attribute(node, "width").c_str()), h = std::atof(attribute(node, "height").c_str());
    if (w > 0 && h > 0) block.aspect = h / w;
    reading.blocks.push_back(block);
}

// A link's address: one with a scheme stays as written, anything else is resolved on the page's.
std::string linkAddress(xmlNode* node, const std::string& base) {
    const std::string href = attribute(node, "href");
    const auto colon = href.find(':');
    if (colon != std::string::npos && href.find_first_of("/?#") > colon) return href;
    return resolved(href, base);
}

// The one link a block consists of, if it is nothing else.
xmlNode* onlyLink(xmlNode* node, const std::string& text) {
    xmlNode* link = nullptr;
    for (xmlNode* child = node->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && xmlStrcasecmp(child->name, reinterpret_cast<const xmlChar*>("a")) == 0) {
            if (link) return nullptr;
            link = child;
        }
    }
    return link && textOf(link) == text ? link : nullptr;
}

void pictures(xmlNode* node, const std::string& base, Reading& reading, int depth) {
    if (depth > 200) return;
    for (xmlNode* child = node->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) continue;
        if (xmlStrcasecmp(child->name, reinterpret_cast<const xmlChar*>("img")) == 0) addPicture(child, base, reading);
        else pictures(child, base, reading, depth + 1);
    }
}

void walk(xmlNode* node, const std::string& base, Reading& reading, int depth) {
    if (depth > 200) return;
    for (xmlNode* child = node->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) continue;
        const std::string name = reinterpret_cast<const char*>(child->name);
        if (name == "script" || name == "style") continue;
        if (name == "title") {
            if (reading.title.empty()) reading.title = textOf(child);
        } else if (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6') {
            if (auto text = textOf(child); !text.empty()) reading.blocks.push_back({Block::Heading, text});
        } else if (name == "p") {
            const std::string text = textOf(child);
            if (xmlNode* link = text.empty() ? nullptr : onlyLink(child, text))
                reading.blocks.push_back({Block::Link, text, linkAddress(link, base)});
            else if (!text.empty())
                reading.blocks.push_back({Block::Paragraph, text});
            pictures(child, base, reading, depth + 1);
        } else if (name == "a") {
            if (auto text = textOf(child); !text.empty()) reading.blocks.push_back({Block::Link, text, linkAddress(child, base)});
        } else if (name == "img") {
            addPicture(child, base, reading);
        } else {
            walk(child, base, reading, depth + 1);
        }
    }
}

Reading readHTML(const std::string& html, const std::string& url) {
    Reading reading;
    if (html.empty()) return reading;
    htmlDocPtr doc = htmlReadMemory(html.data(), static_cast<int>(std::min<size_t>(html.size(), INT32_MAX)), url.c_str(),
                                    "UTF-8", HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    if (!doc) return reading;
    if (xmlNode* root = xmlDocGetRootElement(doc)) {
        xmlNode top{};
        top.children = root;
        walk(&top, url, reading, 0);
    }
    xmlFreeDoc(doc);
    return reading;
}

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
    loading_ = false;
    if (!page || !page->error.empty()) {
        std::string error = page ? page->error : "unsupported URL: " + url;
        if (auto d = delegate()) d->didFailLoad(*this, error);
        return;
    }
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
    title_ = page->title;
    html_ = page->html;
    drawPage(url);
    if (auto d = delegate()) d->didFinishLoad(*this);
}

void WebView::drawPage(const std::string& url) {
    for (auto& v : drawn_) v->removeFromSuperview();
    drawn_.clear();
    pictures_.clear();
    texts_.clear();
    const Reading reading = readHTML(html_, url);
    if (title_.empty()) title_ = reading.title;
    if (reading.blocks.empty()) return;
    auto scroll = scrollView();
    scroll->setFrame(bounds());
    const double margin = 12, width = std::max(bounds().width() - 2 * margin, 1.0);
    double y = margin;
    for (const auto& block : reading.blocks) {
        if (block.kind == Block::Picture) {
            const double height = width * (block.aspect > 0 ? std::min(block.aspect, 4.0) : 0.6);
            auto picture = std::make_shared<ImageView>(Rect{margin, y, width, height});
            picture->setContentMode(ContentMode::ScaleAspectFit);
            picture->setImageWithURL(block.text);
            scroll->addSubview(picture);
            drawn_.push_back(picture);
            pictures_.emplace_back(picture, block.text);
            y += height + margin;
            continue;
        }
        if (block.kind == Block::Link) {
            // A link is a button that navigates as a tap on it would.
            auto link = std::make_shared<Button>(Rect{margin, y, width, 36});
            link->setTitle(block.text);
            link->setTitleColor(Color::rgba(0.1, 0.45, 0.85));
            link->titleLabel()->setFont(Font::systemFont(16));
            link->setBorderWidth(1);
            link->setBorderColor(Color::rgba(0.1, 0.45, 0.85));
            link->setCornerRadius(6);
            link->addAction(TouchUpInside, fnd::bindWeak(this, [href = block.href](WebView& self, Control&) {
                                self.simulateNavigation(href);
                            }));
            scroll->addSubview(link);
            drawn_.push_back(link);
            texts_.push_back(block.text);
            y += 36 + margin;
            continue;
        }
        auto label = std::make_shared<Label>(Rect{margin, y, width, 0});
        label->setNumberOfLines(0);
        label->setFont(block.kind == Block::Heading ? Font::boldSystemFont(20) : Font::systemFont(15));
        label->setTextColor(block.kind == Block::Heading ? Color::black() : Color::rgba(0.2, 0.2, 0.2));
        label->setText(block.text);
        const Size fit = label->sizeThatFits({width, 100000});
        label->setFrame({margin, y, width, fit.height});
        scroll->addSubview(label);
        drawn_.push_back(label);
        texts_.push_back(block.text);
        y += fit.height + margin;
    }
    scroll->setContentSize({bounds().width(), y});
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
