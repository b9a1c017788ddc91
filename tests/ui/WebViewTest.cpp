#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "UIDriver.h"
#include "ZarvTest.h"
#include "ui/Image.h"
#include "ui/ImageCache.h"
#include "ui/ImageView.h"
#include "ui/RecordingPainter.h"
#include "ui/ScrollView.h"
#include "ui/TextMeasurer.h"
#include "ui/ViewController.h"
#include "ui/WebDocument.h"
#include "ui/WebPageTally.h"
#include "ui/WebPageViews.h"
#include "ui/WebView.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

using namespace ui;

constexpr const char* kSite = "https://m.example.cn/";

// A paragraph of a long page: a few lines at the tests' widths, each its own text.
std::string paragraph(int i) { return "第" + std::to_string(i) + "段：这个冬天值得入手的好物，编辑部一件件试过才推荐给你。"; }

class Navigations : public WebViewDelegate {
public:
    std::vector<std::string> asked;
    bool shouldStartLoadWithURL(WebView&, const std::string& url, WebViewNavigationType type) override {
        if (type == WebViewNavigationType::LinkClicked) asked.push_back(url);
        return false;  // the page stays, so that every link is tapped on it
    }
};

// A web view filling a window, its pages and stylesheets answered by address; each address
// counts how often it was asked for.
class WebViewTest : public ZarvTest {
protected:
    void SetUp() override {
        ZarvTest::SetUp();
        WebView::setPageProvider([this](const std::string& url) -> std::optional<WebView::Page> {
            ++asked[url];
            auto it = files.find(url);
            if (it == files.end()) return WebView::Page{"", "", "not found", ""};
            return WebView::Page{"", it->second, "", ""};
        });
        page = std::make_shared<ViewController>();
        window = Window::create();
        window->setRootViewController(page);
        window->makeKeyAndVisible();
        web = std::make_shared<WebView>(Rect{0, 0, 320, 480}, ImageCache::shared());
        page->view()->addSubview(web);
    }
    void TearDown() override {
        web.reset();
        page.reset();
        window.reset();
        ZarvTest::TearDown();
    }
    void open(const std::string& path) {
        web->loadRequest(kSite + path);
        runUntil([&] { return !web->isLoading(); });
    }
    std::vector<std::shared_ptr<View>> shownOfClass(const std::string& name) { return findAllByClass(web, name); }
    // The lines a text is set in, as its view paints them.
    std::vector<std::string> linesOf(const std::string& text) {
        auto view = findViewByText(web, text);
        if (!view) return {};
        RecordingPainter painter;
        view->paint(painter);
        std::vector<std::string> lines;
        for (const auto& call : painter.callsStartingWith("text ")) lines.push_back(call);
        return lines;
    }
    // The text of a line as linesOf() gives it.
    static std::string textOf(const std::string& line) {
        const auto start = line.find('"') + 1;
        return line.substr(start, line.find("\" ", start) - start);
    }

    std::map<std::string, std::string> files;
    std::map<std::string, int> asked;
    std::shared_ptr<ViewController> page;
    std::shared_ptr<Window> window;
    std::shared_ptr<WebView> web;
};

TEST_F(WebViewTest, APageIsLaidOutWithItsStylesheetAndReadAsAPersonReadsIt) {
    files[std::string(kSite) + "css/site.css"] =
        ".card { background: #ff0000; border-radius: 8px; padding: 10px; } .price { color: #00ff00; font-weight: bold; }"
        "h1 { font-size: 30px; }";
    files[std::string(kSite) + "list.html"] =
        "<html><head><meta charset='utf-8'><title>冬日 清单</title><link rel='stylesheet' href='css/site.css'></head><body>"
        "<h1>冬日好物清单</h1>"
        "<p>这个冬天值得入手的12件好物，编辑部一件件试过才推荐给你。每一件都用了一个月以上，写下的都是真实感受。</p>"
        "<div class='card'><p>细口壶控水稳 <span class='price'>¥168</span></p></div>"
        "<script>document.write('不显示')</script></body></html>";
    open("list.html");
    EXPECT_EQ(web->pageTitle(), "冬日 清单");
    EXPECT_EQ(asked[std::string(kSite) + "css/site.css"], 1);
    // Each block's text is one text a person reads, however many lines it is set in; a span in
    // another colour is part of its block's.
    EXPECT_EQ(web->pageTexts(), (std::vector<std::string>{"冬日好物清单",
                                                          "这个冬天值得入手的12件好物，编辑部一件件试过才推荐给你。每一件都用了一个月以上，写下的都是真实感受。",
                                                          "细口壶控水稳 ¥168"}));
    EXPECT_TRUE(isShown(web, "冬日好物清单"));
    EXPECT_GE(linesOf("这个冬天值得入手的12件好物，编辑部一件件试过才推荐给你。每一件都用了一个月以上，写下的都是真实感受。").size(), 3u);
    // The stylesheet's look: the heading's size, the card's background and corners, the price's
    // colour and weight.
    const auto heading = linesOf("冬日好物清单");
    ASSERT_EQ(heading.size(), 1u);
    EXPECT_NE(heading[0].find(" 30 "), std::string::npos) << heading[0];
    const auto card = linesOf("细口壶控水稳 ¥168");
    ASSERT_EQ(card.size(), 2u);
    EXPECT_NE(card[1].find("#00ff00ff"), std::string::npos) << card[1];
    EXPECT_NE(card[1].find("Bold"), std::string::npos) << card[1];
    bool redCard = false;
    for (const auto& box : shownOfClass("WebBox"))
        redCard = redCard || (box->backgroundColor() == Color::rgba(1, 0, 0) && box->cornerRadius() == 8);
    EXPECT_TRUE(redCard);
    // The page is longer than the view: it scrolls.
    EXPECT_GT(web->scrollView()->contentSize().height, 100);
}

TEST_F(WebViewTest, LinesBreakBetweenCJKCharactersButNotBeforeClosingPunctuationOrInsideAPrice) {
    web->setFrame({0, 0, 150, 480});
    files[std::string(kSite) + "narrow.html"] =
        "<p style='font-size:15px'>好物清单，编辑部试过。价格¥1299，包邮到家，收到就能用。</p><p>A quick brown fox jumps over the lazy dog</p>";
    open("narrow.html");
    const auto cjk = linesOf("好物清单，编辑部试过。价格¥1299，包邮到家，收到就能用。");
    ASSERT_GE(cjk.size(), 3u);
    std::string joined;
    for (const auto& line : cjk) {
        const std::string text = textOf(line);
        EXPECT_NE(text.rfind("，", 0), 0u) << line;
        EXPECT_NE(text.rfind("。", 0), 0u) << line;
        EXPECT_EQ(text.find("¥1299") == std::string::npos && text.find("1299") != std::string::npos, false) << line;
        joined += text;
    }
    EXPECT_EQ(joined, "好物清单，编辑部试过。价格¥1299，包邮到家，收到就能用。");
    // Latin words stay whole.
    for (const auto& line : linesOf("A quick brown fox jumps over the lazy dog")) {
        std::istringstream words(textOf(line));
        for (std::string word; words >> word;)
            EXPECT_NE(std::string(" A quick brown fox jumps over the lazy dog ").find(" " + word + " "), std::string::npos) << line;
    }
}

TEST_F(WebViewTest, ATappedLinkAsksTheDelegateWithItsAddress) {
    files[std::string(kSite) + "links/page.html"] =
        "<style>.card { display: block; padding: 8px; } .card img { float: left; width: 60px; height: 60px; }"
        ".card .name { margin-left: 70px; }</style>"
        "<p>看看<a href='../detail.html?id=1'>详情</a>再说</p>"
        "<a class='card' href='https://m.example.cn/goods?id=7'><img src='pic.png'><p class='name'>露营折叠椅</p>"
        "<p class='name'>¥199</p></a>"
        "<p><a href='qavteamshare:%7B%22c%22%3A1%7D'>分享</a></p>"
        "<p>没有链接的字</p>"
        // A link laid over another text at the same place: each text keeps its own link.
        "<p style='position: relative'>压在下面的字<a style='position: absolute; left: 0; top: 0' href='/over'>盖在上面</a></p>";
    auto navigations = std::make_shared<Navigations>();
    open("links/page.html");
    web->setDelegate(navigations);
    struct Case {
        std::string tapped, asks;
    } cases[] = {
        {"详情", std::string(kSite) + "detail.html?id=1"},  // an inline link, resolved on the page's address
        {"露营折叠椅", "https://m.example.cn/goods?id=7"},  // a text inside a card's link
        {"¥199", "https://m.example.cn/goods?id=7"},
        {"分享", "qavteamshare:%7B%22c%22%3A1%7D"},  // the app's bridge, as written
        {"没有链接的字", ""},
        {"盖在上面", std::string(kSite) + "over"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tapped);
        navigations->asked.clear();
        auto text = findViewByText(web, c.tapped);
        ASSERT_TRUE(text);
        tap(text);
        EXPECT_EQ(navigations->asked, c.asks.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.asks});
    }
    // The card's picture is part of its link.
    auto pictures = findAll<ImageView>(web);
    ASSERT_EQ(pictures.size(), 1u);
    navigations->asked.clear();
    tap(pictures[0]);
    EXPECT_EQ(navigations->asked, std::vector<std::string>{"https://m.example.cn/goods?id=7"});
}

TEST_F(WebViewTest, ThePageIsLaidOutOncePerWidthAndAgainWhenAPictureOfUnknownSizeComesIn) {
    std::vector<std::pair<std::string, ImageCache::LoaderCompletion>> held;
    ImageCache::setLoader([&](const std::string& url, ImageCache::LoaderCompletion done, ImageCache::Progress) {
        held.emplace_back(url, std::move(done));
    });
    files[std::string(kSite) + "pictures.html"] =
        "<p>上</p><p><img src='/sized.png' width='200' height='100'></p><p><img src='/unsized.png'></p><p>下</p>"
        "<p><img src='/wide.png' width='750' height='640' style='width: 100%; height: auto'></p>";
    open("pictures.html");
    EXPECT_EQ(web->layoutCount(), 1);
    // A picture whose style sets only its width takes its height from the proportions its
    // attributes give, before it is in.
    bool wide = false;
    for (const auto& picture : findAll<ImageView>(web))
        wide = wide || (picture->frame().width() == 304 && std::abs(picture->frame().height() - 304.0 * 640 / 750) < 1);
    EXPECT_TRUE(wide);
    auto below = findViewByText(web, "下");
    ASSERT_TRUE(below);
    const double before = below->frame().y();
    // Scrolling and drawing lay nothing out again.
    web->scrollView()->setContentOffset({0, 20});
    window->layoutIfNeeded();
    EXPECT_EQ(web->layoutCount(), 1);
    // The picture without a size comes in: the page is placed again around it.
    runUntil([&] { return held.size() >= 3; });
    const std::string png = Image::solid(Color::red(), {80, 40})->pngData();
    for (auto& [url, done] : held) done(png, "");
    held.clear();
    runUntil([&] { return web->layoutCount() == 2; });
    runUntilIdle();
    EXPECT_EQ(web->layoutCount(), 2);
    below = findViewByText(web, "下");
    ASSERT_TRUE(below);
    EXPECT_GT(below->frame().y(), before);
    std::shared_ptr<ImageView> placed;
    for (const auto& picture : findAll<ImageView>(web))
        if (picture->frame().size == Size{80, 40}) placed = picture;
    ASSERT_TRUE(placed);
    EXPECT_GE(below->frame().y(), placed->frame().maxY());
    // A new width lays it out once more; the same width does not.
    web->setFrame({0, 0, 300, 480});
    window->layoutIfNeeded();
    web->setFrame({0, 0, 300, 480});
    window->layoutIfNeeded();
    runUntilComputed();
    EXPECT_EQ(web->layoutCount(), 3);
    ImageCache::setLoader(nullptr);
}

// A page of n paragraphs, each long enough to take a few lines at the test's widths, the last a
// link.
std::string longPage(int n) {
    std::string html;
    for (int i = 0; i < n; ++i) html += "<p>" + paragraph(i) + "</p>";
    return html + "<p><a href='/end'>到底了</a></p>";
}

TEST_F(WebViewTest, ViewsAreMadeNearWhatShowsAndReusedAsThePageScrolls) {
    files[std::string(kSite) + "long.html"] = longPage(300);
    open("long.html");
    auto scroll = web->scrollView();
    // Every text of the page is listed; views are made only for the screens around what shows.
    EXPECT_EQ(web->pageTexts().size(), 301u);
    EXPECT_EQ(web->pageTexts()[299], paragraph(299));
    const size_t first = shownOfClass("WebText").size();
    EXPECT_GT(first, 5u);
    EXPECT_LT(first, 60u);
    EXPECT_TRUE(isShown(web, paragraph(0)));
    EXPECT_TRUE(findAllByTextContaining(web, paragraph(299)).empty());
    // A little scrolling keeps the views that still show.
    const auto shown = findViewByText(web, paragraph(1));
    ASSERT_TRUE(shown);
    scroll->setContentOffset({0, 30});
    window->layoutIfNeeded();
    EXPECT_EQ(findViewByText(web, paragraph(1)), shown);
    // Down at the end: its texts are there, the top's gone, as many views as before or so; its
    // link is tapped.
    scroll->setContentOffset(scroll->maximumContentOffset());
    window->layoutIfNeeded();
    EXPECT_TRUE(isShown(web, paragraph(299)));
    EXPECT_TRUE(findAllByTextContaining(web, paragraph(0)).empty());
    EXPECT_LT(shownOfClass("WebText").size(), 60u);
    auto navigations = std::make_shared<Navigations>();
    web->setDelegate(navigations);
    auto end = findViewByText(web, "到底了");
    ASSERT_TRUE(end);
    tap(end);
    EXPECT_EQ(navigations->asked, std::vector<std::string>{std::string(kSite) + "end"});
}

TEST_F(WebViewTest, ANewWidthLaysThePageOutAgainAtTheReadersPlace) {
    files[std::string(kSite) + "long.html"] = longPage(300);
    open("long.html");
    auto scroll = web->scrollView();
    // The reader scrolls down until the 150th paragraph is at the top, its first line cut.
    std::shared_ptr<View> text;
    for (double y = 0; !text && y < scroll->maximumContentOffset().y; y += 400) {
        scroll->setContentOffset({0, y});
        window->layoutIfNeeded();
        text = findViewByText(web, paragraph(150));
    }
    ASSERT_TRUE(text);
    scroll->setContentOffset({0, text->frame().minY() + 4});
    window->layoutIfNeeded();
    const double before = scroll->contentSize().height;
    // Narrower, the page is longer once laid out again; the paragraph is still the one at the top.
    web->setFrame({0, 0, 200, 480});
    window->layoutIfNeeded();
    runUntilComputed();
    EXPECT_GT(scroll->contentSize().height, before * 1.2);
    text = findViewByText(web, paragraph(150));
    ASSERT_TRUE(text);
    const double top = scroll->contentOffset().y;
    EXPECT_LT(text->frame().minY(), top);
    EXPECT_GT(text->frame().maxY(), top + 4);
}

TEST_F(WebViewTest, PicturesComeThroughTheCacheTheViewIsHanded) {
    // A cache of its own holds the picture; the app's shared one does not.
    auto own = std::make_shared<ImageCache>(ImageCache::shared()->directory().parent_path() / "OwnImageCache");
    ASSERT_TRUE(own->storeImageData(std::string(kSite) + "own.png", Image::solid(Color::red(), {80, 40})->pngData()));
    web->removeFromSuperview();
    web = std::make_shared<WebView>(Rect{0, 0, 320, 480}, own);
    page->view()->addSubview(web);
    files[std::string(kSite) + "own.html"] = "<p><img src='/own.png'></p><p>下</p>";
    open("own.html");
    // Placed at its size by the first layout, and shown.
    EXPECT_EQ(web->layoutCount(), 1);
    auto pictures = findAll<ImageView>(web);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0]->frame().size, (Size{80, 40}));
    EXPECT_FALSE(pictures[0]->isAwaitingURLImage());
    EXPECT_FALSE(ImageCache::shared()->imageFromMemory(std::string(kSite) + "own.png"));
}

// A page can place a great many large pictures where they show (here eight points each, twice
// each): the views hold no more pixels than the limit, a picture shown twice counting once, and a
// view taken away holds none, so that the pictures further down show once those above have gone.
TEST_F(WebViewTest, ThePicturesShownHoldNoMoreThanTheirLimit) {
    auto own = std::make_shared<ImageCache>(ImageCache::shared()->directory().parent_path() / "HeldImageCache");
    auto img = [](int i) { return "<img src='/p" + std::to_string(i) + ".png' width='8' height='8'>"; };
    std::string html;
    for (int i = 0; i < 9; ++i) {
        ASSERT_TRUE(own->storeImageData(std::string(kSite) + "p" + std::to_string(i) + ".png",
                                        Image::solid(Color::red(), {64, 64})->pngData()));
        if (i < 6) html += img(i) + img(i);
    }
    html += "<div style='height: 3000px'></div>" + img(6) + img(7) + img(8);
    files[std::string(kSite) + "held.html"] = html;
    own->clearMemory();  // the first screen's come from the disk, on the cache's worker
    WebView::Hooks hooks = WebView::currentHooks();
    hooks.limits.pictureBytes = 3 * 64 * 64 * 4;
    web->removeFromSuperview();
    web = std::make_shared<WebView>(Rect{0, 0, 320, 480}, own, hooks);
    page->view()->addSubview(web);
    open("held.html");
    runUntilComputed();
    // The views showing a picture, and the pictures they show.
    auto shown = [&] {
        std::vector<std::string> views;
        for (const auto& picture : findAll<ImageView>(web))
            if (picture->image()) views.push_back(picture->imageURL());
        std::sort(views.begin(), views.end());
        const auto distinct = static_cast<size_t>(std::unique(views.begin(), views.end()) - views.begin());
        return std::pair{views.size(), distinct};
    };
    EXPECT_EQ(shown(), (std::pair<size_t, size_t>{6, 3}));

    // Further down the first screen's views are taken away: the three below show.
    auto scroll = web->scrollView();
    scroll->setContentOffset({0, scroll->contentSize().height - 480});
    window->layoutIfNeeded();
    runUntilComputed();
    EXPECT_EQ(shown(), (std::pair<size_t, size_t>{3, 3}));
    // And back at the top, three of the six show again, straight from memory.
    scroll->setContentOffset({0, 0});
    window->layoutIfNeeded();
    runUntilComputed();
    EXPECT_EQ(shown(), (std::pair<size_t, size_t>{6, 3}));
}

std::string repeated(const std::string& piece, size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i) out += piece;
    return out;
}

WebPageTally tallied(const std::string& html, const WebPageLimits& limits = {}) {
    WebPageBudget budget(limits.engineTime);
    return WebPageTally::of(html, kSite, limits, budget);
}

TEST_F(WebViewTest, APageIsCountedOnTheTreeTheParserBuilds) {
    const struct {
        std::string html;
        size_t depth, elements, textPieces;
    } cases[] = {
        // html, head and body are there in every page
        {repeated("<div></b>", 10), 12, 13, 0},                      // a stray end tag closes nothing
        {"<div><div></div></div><div></div>", 4, 6, 0},
        {"<p>一<p>二<p>三", 3, 6, 3},                                 // a paragraph closes the one before
        {repeated("<table><tr><td>", 3) + "字", 14, 15, 1},          // each table opens its body, a row and a cell
        {repeated("<ul><li>", 3), 8, 9, 0},                          // each list and its item
        {"<p><b>粗</p><p>体", 4, 7, 2},                             // the parser opens <b> again in the next paragraph
        {"<script>if (a < b) '<div><div>'</script>", 3, 4, 0},       // a script's text is no element and no text
        {"<!-- <div><div> --><div>", 3, 4, 0},
        {"<br><img src='a.png'><hr/><div/>字", 3, 7, 1},            // void and self-closing elements hold nothing
        {"<p>冬日 清单, a quick fox.</p>", 3, 4, 11},               // CJK characters one by one, Latin words whole
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.html.substr(0, 60));
        const WebPageTally tally = tallied(c.html);
        EXPECT_EQ(tally.depth, c.depth);
        EXPECT_EQ(tally.elements, c.elements);
        EXPECT_EQ(tally.textPieces, c.textPieces);
        EXPECT_EQ(tally.failure, "");
    }

    // What a page asks for before it is laid out: its stylesheets (linked and imported, against its
    // base) and its pictures; a picture may not claim more than the limits' side.
    const WebPageTally page = tallied(
        "<html><head><title> 冬日\n清单 </title><base href='/shop/'><link rel='stylesheet' href='a.css'>"
        "<link rel='Alternate StyleSheet' href='b.css'><link rel='icon' href='i.png'>"
        "<style>@import url(\"c.css\"); @import 'd.css' screen; p { color: red }</style></head>"
        "<body><img src='p.png' width='750' height='100000px'><img src='p.png'></body></html>");
    EXPECT_EQ(page.title, "冬日 清单");
    EXPECT_EQ(page.stylesheets, (std::vector<std::string>{"https://m.example.cn/shop/a.css", "https://m.example.cn/shop/b.css",
                                                          "https://m.example.cn/shop/c.css", "https://m.example.cn/shop/d.css"}));
    EXPECT_EQ(page.pictures, 2u);
    EXPECT_EQ(page.pictureAddresses, std::vector<std::string>{"https://m.example.cn/shop/p.png"});
    EXPECT_NE(page.failure.find("100000, more than 10000 pixels a side"), std::string::npos) << page.failure;
    // A table's grid: its rows (and those a rowspan reaches) times its widest row's columns.
    EXPECT_EQ(tallied("<table><tr><td colspan=3><td><tr><td rowspan='4x'></table><table><td></table>").tableCells, 4 * 5 + 1);

    const struct {
        std::string css;
        std::vector<std::string> imports;
    } sheets[] = {
        {"@import url(a.css); p { color: red }", {"a.css"}},
        {"@charset 'utf-8'; @import \"b.css\" screen;", {"b.css"}},
        {"/* @import 'x.css'; */ @IMPORT url( 'c.css' );", {"c.css"}},
        {"@media print { @import 'no.css'; } p::after { content: \"@import 'no2.css'\" }", {}},
    };
    for (const auto& c : sheets) EXPECT_EQ(WebPageTally::importsOf(c.css), c.imports) << c.css;
}

TEST_F(WebViewTest, ALongPageLaysOutItsBeginningFirst) {
    auto textsOf = [](const WebLayout& layout) {
        std::vector<std::string> texts;
        for (const auto& item : layout.items)
            if (const auto* text = std::get_if<WebLayout::Text>(&item)) texts.push_back(text->text);
        return texts;
    };
    WebDocument page("<p>开头</p>" + repeated("<p>一段文字</p>", 3000) + "<p>结尾</p>", kSite, {});
    const WebLayout first = page.firstScreen({320, 480});
    const auto firstTexts = textsOf(first);
    ASSERT_GT(firstTexts.size(), 20u);
    EXPECT_EQ(firstTexts.front(), "开头");
    EXPECT_EQ(std::count(firstTexts.begin(), firstTexts.end(), "结尾"), 0);
    EXPECT_GT(first.size.height, 480 * 4);
    // The whole page places its beginning where its first screen did.
    const WebLayout whole = page.layout({320, 480});
    const auto wholeTexts = textsOf(whole);
    EXPECT_EQ(wholeTexts.size(), 3002u);
    EXPECT_EQ(wholeTexts.back(), "结尾");
    EXPECT_EQ(std::get<WebLayout::Text>(whole.items[10]).frame(), std::get<WebLayout::Text>(first.items[10]).frame());
    // Once it is laid out, and for a short page, there is no first screen apart.
    EXPECT_TRUE(page.firstScreen({320, 480}).items.empty());
    WebDocument shortPage("<p>短</p>", kSite, {});
    EXPECT_TRUE(shortPage.firstScreen({320, 480}).items.empty());
}

// The failures a delegate is told of.
struct Failures : WebViewDelegate {
    std::vector<std::string> errors;
    std::vector<std::string> asked;
    void didFailLoad(WebView&, const std::string& error) override { errors.push_back(error); }
    bool shouldStartLoadWithURL(WebView&, const std::string& url, WebViewNavigationType type) override {
        asked.push_back(url);
        return type != WebViewNavigationType::LinkClicked;
    }
};

TEST_F(WebViewTest, APagePastTheLimitsShowsTheFailurePageInItsPlace) {
    files[std::string(kSite) + "ok.html"] = "<p>上一页</p>";
    files[std::string(kSite) + "big.css"] = "p { color: red }\n" + repeated(".c { margin: 1px }\n", 2 << 20 >> 4);
    files[std::string(kSite) + "loop-a.css"] = "@import 'loop-b.css'; p { color: red }";
    files[std::string(kSite) + "loop-b.css"] = "@import url(loop-a.css); p { color: blue }";
    files[std::string(kSite) + "self.css"] = "@import 'self.css'; p { margin: 0 }";
    std::string pictures, fontSizes;
    for (int i = 0; i < 10000; ++i) pictures += "<img src='/p/" + std::to_string(i) + ".png' width='8' height='8'>";
    for (int i = 0; i < 200; ++i) fontSizes += "<span style='font-size: " + std::to_string(10 + i) + "px'>字</span>";
    const struct {
        std::string name, html, why;
    } cases[] = {
        {"stray-end-tags", repeated("<div></b>", 100000), "nest"},
        {"paragraphs", repeated("<p>短短一段</p>", 100000), "elements are 100003"},
        {"tables", repeated("<table><tr><td>", 64) + "字", "nest 258"},
        {"lists", repeated("<ul><li>", 128) + "字", "nest 258"},
        {"text", "<p>" + repeated("字", 10 << 20 >> 1) + "</p>", "bytes"},
        {"pictures", pictures, "pictures are 10000"},
        {"claim", "<img src='/big.png' width='100000' height='100000'>", "pixels a side"},
        {"stylesheet", "<link rel='stylesheet' href='big.css'><p>字</p>", "styles are"},
        {"floats", repeated("<div style='float: left'>字</div>", 5000), "floats are 5000"},
        {"cells", repeated("<div style='display: table-cell'>", 20) + "字", "tables nest too deeply"},
        {"colspan", "<table><tr><td colspan='100000000'>字</td></tr></table>", "grids have 100000000, more than 100000 places"},
        {"rowspan", "<table>" + repeated("<tr><td rowspan='65534'>字<td colspan='1000'>字", 3) + "</table>", "grids have"},
        {"fonts", fontSizes, "fonts are 200, more than 64"},
        // each part of the selector tries every ancestor of every div in turn: the engine's time runs out
        {"selectors", "<style>x " + repeated("div ", 8) + "{ color: red }</style>" + repeated("<div>", 200) + "字", "takes more than its time"},
        // within the limits, they show
        {"tables-within", repeated("<table><tr><td>", 5) + "深表", ""},
        {"lists-within", repeated("<ul><li>", 100) + "深列表", ""},
        {"import-loop", "<link rel='stylesheet' href='loop-a.css'><style>@import 'self.css';</style><p>循环导入</p>", ""},
    };
    auto failures = std::make_shared<Failures>();
    web->setDelegate(failures);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        files[std::string(kSite) + c.name + ".html"] = c.html;
        open("ok.html");
        failures->errors.clear();
        open(c.name + ".html");
        EXPECT_EQ(web->currentURL(), std::string(kSite) + c.name + ".html");
        if (c.why.empty()) {
            EXPECT_TRUE(failures->errors.empty());
            EXPECT_FALSE(isShown(web, WebView::kFailureText));
            continue;
        }
        ASSERT_EQ(failures->errors.size(), 1u);
        EXPECT_NE(failures->errors[0].find(c.why), std::string::npos) << failures->errors[0];
        EXPECT_TRUE(isShown(web, WebView::kFailureText));
        EXPECT_EQ(web->pageTitle(), WebView::kFailureTitle);
        EXPECT_FALSE(isShown(web, "上一页"));
        // Back is the page before it.
        web->goBack();
        runUntil([&] { return !web->isLoading(); });
        EXPECT_TRUE(isShown(web, "上一页"));
    }

    // A word of a hundred thousand letters is set in pieces, its lines shown a view's worth at a
    // time, and a line that does not wrap is set only as far as the view's edge: neither is
    // measured and drawn whole.
    const std::string word = repeated("a", 100000), line = repeated("b", 100000);
    files[std::string(kSite) + "word.html"] = "<pre>" + line + "</pre><p>" + word + "</p>";
    open("word.html");
    EXPECT_EQ(web->pageTexts(), (std::vector<std::string>{line, word}));
    const auto wrapped = linesOf(word);
    EXPECT_EQ(wrapped.size(), WebPageViews::kLinesPerView);
    for (const auto& l : wrapped) ASSERT_LE(textOf(l).size(), WebPageTally::kLongestWord);
    size_t drawn = 0;
    for (const auto& l : linesOf(line)) drawn += textOf(l).size();
    EXPECT_GT(drawn, 20u);
    EXPECT_LT(drawn, 1000u);
}

TEST_F(WebViewTest, APageIsReadAwayFromTheMainThreadAndALaterLoadDropsIt) {
    files[std::string(kSite) + "ok.html"] = "<p>看看<a href='next.html'>下一页</a></p>";
    files[std::string(kSite) + "later.html"] = "<p>后来的页</p>";
    files[std::string(kSite) + "heavy.html"] = repeated("<p>短短一段</p>", 100000);
    auto failures = std::make_shared<Failures>();
    open("ok.html");
    web->setDelegate(failures);

    // While the worker reads the heavy page, the page shown answers taps.
    web->loadRequest(std::string(kSite) + "heavy.html");
    runUntilIdle();
    EXPECT_TRUE(web->isLoading());
    tap(findViewByText(web, "下一页"));
    EXPECT_EQ(failures->asked.back(), std::string(kSite) + "next.html");
    EXPECT_TRUE(web->isLoading());

    // A load started meanwhile drops it: its failure never shows.
    open("later.html");
    runUntilComputed();
    EXPECT_TRUE(isShown(web, "后来的页"));
    EXPECT_TRUE(failures->errors.empty());
    EXPECT_EQ(web->currentURL(), std::string(kSite) + "later.html");

    // Nor does it once the view is gone.
    web->loadRequest(std::string(kSite) + "heavy.html");
    runUntilIdle();
    web->removeFromSuperview();
    web.reset();
    runUntilComputed();
    EXPECT_TRUE(failures->errors.empty());
}

TEST_F(WebViewTest, APageThatNeverArrivesLeavesTheViewToThePerson) {
    std::vector<std::pair<std::string, WebView::PageLoaded>> held;
    WebView::Hooks hooks;
    hooks.pageLoader = [&](const std::string& url, WebView::PageLoaded done) {
        if (url.find("never") != std::string::npos) held.emplace_back(url, std::move(done));
        else done(WebView::Page{"", "<p>看看<a href='next.html'>" + url.substr(url.rfind('/') + 1) + "</a></p>", "", ""});
    };
    auto slow = std::make_shared<WebView>(Rect{0, 0, 320, 480}, ImageCache::shared(), hooks);
    page->view()->addSubview(slow);
    auto failures = std::make_shared<Failures>();
    slow->setDelegate(failures);
    slow->loadRequest(std::string(kSite) + "a.html");
    runUntil([&] { return !slow->isLoading(); });
    slow->loadRequest(std::string(kSite) + "never.html");
    advance(std::chrono::minutes(5));
    EXPECT_TRUE(slow->isLoading());
    tap(findViewByText(slow, "a.html"));
    EXPECT_EQ(failures->asked.back(), std::string(kSite) + "next.html");
    // Another page loads; the one that never came is dropped when it comes after all.
    slow->loadRequest(std::string(kSite) + "b.html");
    runUntil([&] { return !slow->isLoading(); });
    EXPECT_TRUE(isShown(slow, "b.html"));
    ASSERT_EQ(held.size(), 1u);
    held[0].second(WebView::Page{"", "<p>迟到的页</p>", "", ""});
    runUntilComputed();
    EXPECT_TRUE(isShown(slow, "b.html"));
    EXPECT_FALSE(isShown(slow, "迟到的页"));
    EXPECT_EQ(slow->currentURL(), std::string(kSite) + "b.html");
    EXPECT_TRUE(failures->errors.empty());
    slow->removeFromSuperview();
}

TEST_F(WebViewTest, AViewHoldsItsPagesToTheLimitsItIsHanded) {
    files[std::string(kSite) + "thirty.html"] = repeated("<p>一段</p>", 30);
    struct Case {
        std::string name;
        std::function<void(WebPageLimits&)> set;
        std::string why;
    };
    const Case cases[] = {
        {"usual", [](WebPageLimits&) {}, ""},
        {"twenty elements", [](WebPageLimits& l) { l.elements = 20; }, "elements are 33, more than 20"},
        {"no time", [](WebPageLimits& l) { l.engineTime = std::chrono::milliseconds(0); }, "takes more than its time"},
        {"few pieces", [](WebPageLimits& l) { l.textPieces = 59; }, "60, more than 59"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WebView::Hooks hooks = WebView::currentHooks();
        c.set(hooks.limits);
        auto limited = std::make_shared<WebView>(Rect{0, 0, 320, 480}, ImageCache::shared(), hooks);
        page->view()->addSubview(limited);
        auto failures = std::make_shared<Failures>();
        limited->setDelegate(failures);
        limited->loadRequest(std::string(kSite) + "thirty.html");
        runUntil([&] { return !limited->isLoading(); });
        if (c.why.empty()) {
            EXPECT_TRUE(failures->errors.empty());
            EXPECT_EQ(limited->pageTexts().size(), 30u);
        } else {
            ASSERT_EQ(failures->errors.size(), 1u);
            EXPECT_NE(failures->errors[0].find(c.why), std::string::npos) << failures->errors[0];
            EXPECT_TRUE(isShown(limited, WebView::kFailureText));
        }
        limited->removeFromSuperview();
    }
}

TEST_F(WebViewTest, StylesheetsAndTheSheetsTheyImportAreFetchedOnceBeforeThePageIsRead) {
    files[std::string(kSite) + "css/a.css"] = "@import 'b.css'; .a { color: #ff0000 }";
    files[std::string(kSite) + "css/b.css"] = "@import url(c.css); .b { color: #00ff00 }";
    files[std::string(kSite) + "css/c.css"] = ".c { color: #0000ff }";
    files[std::string(kSite) + "sheets.html"] =
        "<link rel='stylesheet' href='css/a.css'><p class='a'>红</p><p class='b'>绿</p><p class='c'>蓝</p>";
    open("sheets.html");
    for (const auto& [text, colour] : {std::pair{"红", "#ff0000ff"}, {"绿", "#00ff00ff"}, {"蓝", "#0000ffff"}}) {
        const auto lines = linesOf(text);
        ASSERT_EQ(lines.size(), 1u) << text;
        EXPECT_NE(lines[0].find(colour), std::string::npos) << lines[0];
    }
    for (const char* sheet : {"css/a.css", "css/b.css", "css/c.css"}) EXPECT_EQ(asked[std::string(kSite) + sheet], 1) << sheet;
}

TEST_F(WebViewTest, APageIsLaidOutToTheFractionsOfAPixelItsStyleGives) {
    // Lengths in pixels from a style element, a style attribute and an img's attributes; a line
    // height of 22px at 1.4 (30.8, not cut to 30); a word the width of what holds it stays on its
    // line.
    const std::string html =
        "<html><head><style>p { margin: 0; font-size: 22px; line-height: 1.4; } .in { margin-left: 2.5px; }</style></head>"
        "<body style='margin: 0.5px'><p>一</p><p class='in'>二</p>"
        "<img src='a.png' width='10' height='12' style='margin-left: 1.25px; display: block'></body></html>";
    WebDocument document(html, kSite, {});
    const WebLayout layout = document.layout({320, 480});
    std::map<std::string, Rect> lines;
    std::vector<Rect> pictures;
    for (const auto& item : layout.items) {
        if (const auto* text = std::get_if<WebLayout::Text>(&item))
            for (const auto& line : text->lines) lines[line.text] = line.frame;
        if (const auto* picture = std::get_if<WebLayout::Picture>(&item)) pictures.push_back(picture->frame);
    }
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NEAR(lines["一"].x(), 0.5, 0.01);
    EXPECT_NEAR(lines["二"].x(), 3, 0.01);
    EXPECT_NEAR(lines["二"].y() - lines["一"].y(), 30.8, 0.1);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_NEAR(pictures[0].x(), 1.75, 0.01);
    EXPECT_NEAR(pictures[0].width(), 10, 0.01);
    EXPECT_NEAR(pictures[0].height(), 12, 0.01);
    EXPECT_NEAR(pictures[0].y(), 0.5 + 2 * 30.8, 0.1);

    // Words set a line as wide as they measure (widths are not rounded up to whole pixels word
    // by word, which would wrap the last one).
    const std::string words = "il il il il il il il il";
    const double width = TextMeasurer::boundingSize(words, Font::systemFont(15), {0, 0}).width;
    WebDocument snug("<div style='margin: 0; font-size: 15px; width: " + std::to_string(width + 0.5) + "px'>" + words + "</div>",
                     kSite, {});
    size_t setIn = 0;
    for (const auto& item : snug.layout({320, 480}).items)
        if (const auto* text = std::get_if<WebLayout::Text>(&item)) setIn += text->lines.size();
    EXPECT_EQ(setIn, 1u) << width;

    // Margins wider than the page leave a box no width (the engine's is negative), as a browser
    // shows it: nothing.
    WebDocument squeezed("<div style='background: #ff0000; margin: 0 216px; height: 48px'></div>", kSite, {});
    const WebLayout narrow = squeezed.layout({375, 480});
    ASSERT_EQ(narrow.items.size(), 1u);
    EXPECT_EQ(std::get<WebLayout::Box>(narrow.items[0]).frame.width(), 0);
}

}  // namespace
}  // namespace zarv::test
