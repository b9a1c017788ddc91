#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ui/View.h"
#include "ui/WebDocument.h"
#include "ui/WebPageLimits.h"
#include "ui/WebPageViews.h"

namespace ui {

class ImageCache;
class ScrollView;
class WebPageJob;
class WebView;

enum class WebViewNavigationType { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

// Asked before every load (the app's bridge schemes are answered here) and told how it went.
// Held weakly.
class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    virtual bool shouldStartLoadWithURL(WebView&, const std::string& url, WebViewNavigationType) { return true; }
    virtual void didStartLoad(WebView&) {}
    virtual void didFinishLoad(WebView&) {}
    virtual void didFailLoad(WebView&, const std::string& error) {}
};

// The in-app browser stand-in. Pages come from, in this order: a page provider (set by tests)
// that answers each address at once with a title and content or an error; the page loader that
// the app plugs in (asynchronous, for http and https; it may answer on any thread); else web
// addresses load as empty pages. about: addresses are empty pages and other schemes fail. Each web
// view is handed these hooks when it is made (the static setters set what later web views get).
// A load the delegate allows starts at once and finishes on a later turn of the run loop, once
// the stylesheets the page links are in (fetched the same way; one that fails is left out). A
// load that fails leaves the page shown.
//
// A page is read and laid out by an HTML and CSS engine (WebDocument) on the web pages' worker
// (WebPageJob), never on the main thread, which only makes views of the layouts it gets back. A
// page past the hooks' limits, or past their time, shows the web view's failure page in its place
// (the delegate is told why through didFailLoad); the page it failed for goes, with its memory.
//
// The page is laid out at the view's width, once per width and content, and shown in the scroll
// view as views a person and a test read (WebPageViews): a WebText for each block's text (and
// each link's inside it), a WebBox for each background and border, a WebPicture for each picture
// and a WebBackground for each background picture (loaded through the image cache the view is
// handed; the page is laid out again when a picture whose size it needed comes in), and over them
// a WebLink for each link's areas, whose tap navigates as the page's link would (asking the
// delegate). Views are made for the part of the page near what shows and reused as it scrolls;
// laid out again (at another width, or around a picture, or whole after its first screen), the
// page keeps the reader's place: the text at the top of what shows stays there.
// Scripts are answered by a script engine when one is set; otherwise "document.title" gives the
// title, "document.elementFromPoint(x, y).src" the address of the picture drawn at that point of
// the view, and anything else nothing.
class WebView : public View {
public:
    struct Page {
        std::string title;
        std::string html;
        std::string error;  // non-empty: the load fails with it
        // The address the page was finally loaded from, after redirects; empty: the one asked for.
        std::string url;
    };
    using PageProvider = std::function<std::optional<Page>(const std::string& url)>;
    using ScriptEngine = std::function<std::string(const std::string& url, const std::string& expression)>;
    using PageLoaded = std::function<void(Page page)>;
    using PageLoader = std::function<void(const std::string& url, PageLoaded completion)>;
    // What a web view takes its pages and answers from, and the limits its pages are held to.
    struct Hooks {
        PageProvider pageProvider;
        PageLoader pageLoader;
        ScriptEngine scriptEngine;
        WebPageLimits limits;
    };
    // The hooks web views made from now on are handed; the setters change them.
    static Hooks currentHooks();
    static void setPageProvider(PageProvider provider);
    static void setPageLoader(PageLoader loader);
    static void setScriptEngine(ScriptEngine engine);
    // The failure page's title and words.
    static constexpr const char* kFailureTitle = "无法显示此网页";
    static constexpr const char* kFailureText = "这个网页过大或过于复杂，无法在这里显示。";

    // Pictures come through the given cache (not null).
    WebView(Rect frame, std::shared_ptr<ImageCache> pictures, Hooks hooks = currentHooks());
    ~WebView() override;

    std::shared_ptr<WebViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::weak_ptr<WebViewDelegate>& d) { delegate_ = d; }
    std::shared_ptr<ScrollView> scrollView();

    void loadRequest(const std::string& url);
    void loadHTMLString(const std::string& html, const std::string& baseURL);
    void reload();
    void stopLoading();
    bool canGoBack() const { return index_ > 0; }
    bool canGoForward() const { return index_ + 1 < static_cast<int64_t>(history_.size()); }
    void goBack();
    void goForward();
    bool isLoading() const { return loading_; }
    // The address of the page on screen, as it was finally loaded from (after redirects); empty
    // before the first load finished.
    std::string currentURL() const;
    std::string pageTitle() const { return title_; }
    const std::string& pageHTML() const;
    std::string evaluateScript(const std::string& expression);
    // The texts of the page, a block's or a link's each, in the order they are painted (those
    // whose views are not made yet too); made when asked, as the app itself never reads them all.
    const std::vector<std::string>& pageTexts() const;
    // How many times the page was laid out since it loaded (a width or a picture's size changed).
    int layoutCount() const { return layoutCount_; }

    void layoutSubviews() override;

    // The page itself navigating (a link tapped, a script setting location): asks the delegate
    // like any load, with the given type.
    void simulateNavigation(const std::string& url, WebViewNavigationType type = WebViewNavigationType::LinkClicked);

private:
    using Fetched = std::function<void(std::string text)>;
    // The page on its way: where it goes in the history, what arrived, and its job on the worker.
    struct Coming;
    void start(const std::string& url, WebViewNavigationType type, int historyMove, std::optional<std::string> html = {});
    void finish(uint64_t gen, const std::string& url, int historyMove, std::optional<Page> page);
    // Hands the arrived page to the worker to read; then its stylesheets are fetched and handed on
    // (a few rounds, for the ones they import) and it is laid out.
    void read(uint64_t gen);
    void fetchStylesheets(uint64_t gen, const std::vector<std::string>& wanted);
    void layOutComing(uint64_t gen, WebDocument::Stylesheets sheets);
    // Lays the page on its way out again when the cache holds pictures its layout needed the size
    // of (once); false when it need not be.
    bool layOutAroundPicturesAtHand(uint64_t gen, const std::set<std::string>& sources);
    // In place of a page that cannot be shown: the failure page, read and laid out as a page.
    void fail(uint64_t gen, const std::string& why);
    void show(WebPageViews::Pieces layout, const std::set<std::string>& picturesOfUnknownSize);
    // A long page's beginning, shown while the whole of it is laid out.
    void showFirstScreen(WebPageViews::Pieces layout);
    // Drops the page on its way; the page shown takes the place of its first screen.
    void dropComing();
    // A stylesheet (or any resource) by the page's own ways; an empty text when it cannot be had.
    void fetch(const std::string& url, Fetched done);
    // Asks the worker for the shown page's layout at the view's width.
    void layOut();
    void layOutSoon();
    // Shows a layout of the page, at the reader's place on the one shown.
    void showLayout(WebPageViews::Pieces layout);
    // The page's views (made on first use: their links reach the view weakly).
    WebPageViews& pageViews();
    // Makes the views near what shows.
    void showVisiblePart(bool force);
    // Loads the pictures the layout needed the size of; the page is laid out again once they are in.
    void loadPictures(const std::set<std::string>& sources);
    std::string pictureAt(double x, double y);

    Hooks hooks_;
    std::weak_ptr<WebViewDelegate> delegate_;
    std::shared_ptr<ScrollView> scrollView_;
    std::vector<std::string> history_;
    int64_t index_ = -1;
    std::string title_;
    std::shared_ptr<const std::string> html_;
    std::unique_ptr<Coming> coming_;
    // The page shown: its document on the worker (its latest layout is in its views).
    std::unique_ptr<WebPageJob> shown_;
    // The sizes of the shown page's pictures that came in since its last layout was asked for.
    WebDocument::PictureSizes picturesIn_;
    // Stylesheets fetched, by address (a few pages' worth, as a browser's cache keeps them).
    std::map<std::string, std::string> stylesheets_;
    // pageTexts(), once asked for the layout shown.
    mutable std::vector<std::string> texts_;
    mutable bool textsMade_ = true;
    std::shared_ptr<ImageCache> pictures_;
    std::unique_ptr<WebPageViews> pageViews_;
    double laidOutWidth_ = -1;
    int layoutCount_ = 0;
    uint64_t layoutAsked_ = 0;
    bool layoutPosted_ = false;
    bool loading_ = false;
    uint64_t generation_ = 0;
};

}  // namespace ui
