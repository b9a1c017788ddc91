#include "ui/WebDocument.h"

#include <litehtml.h>
#include <litehtml/el_anchor.h>
#include <litehtml/el_base.h>
#include <litehtml/el_body.h>
#include <litehtml/el_break.h>
#include <litehtml/el_div.h>
#include <litehtml/el_font.h>
#include <litehtml/el_image.h>
#include <litehtml/el_link.h>
#include <litehtml/el_para.h>
#include <litehtml/el_table.h>
#include <litehtml/el_td.h>
#include <litehtml/el_text.h>
#include <litehtml/el_title.h>
#include <litehtml/el_tr.h>
#include <libxml/uri.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <type_traits>
#include <unordered_map>

#include "ui/TextMeasurer.h"
#include "ui/WebPageTally.h"

namespace ui {

namespace {

// What a page gets before its own stylesheets: the usual defaults of HTML's elements, in the
// app's fonts and colours.
constexpr const char* kDefaultStyle = R"css(
html, address, blockquote, body, dd, div, dl, dt, fieldset, form, frame, frameset, h1, h2, h3, h4, h5, h6,
noframes, ol, p, ul, center, dir, hr, menu, pre, header, footer, section, article, nav, main, aside, figure,
figcaption { display: block; }
li { display: list-item; }
head, script, style, title, meta, link, template, noscript { display: none; }
table { display: table; border-spacing: 2px; }
tr { display: table-row; }
thead { display: table-header-group; }
tbody { display: table-row-group; }
tfoot { display: table-footer-group; }
col { display: table-column; }
colgroup { display: table-column-group; }
td, th { display: table-cell; padding: 1px; }
caption { display: table-caption; text-align: center; }
img { display: inline-block; }
html { color: #333333; font-size: 16px; line-height: 1.5; }
body { margin: 8px; }
h1 { font-size: 2em; margin: 0.67em 0; }
h2 { font-size: 1.5em; margin: 0.75em 0; }
h3 { font-size: 1.17em; margin: 0.83em 0; }
h4, p, blockquote, ul, fieldset, form, ol, dl, dir, menu { margin: 1em 0; }
h5 { font-size: 0.83em; margin: 1.5em 0; }
h6 { font-size: 0.75em; margin: 1.67em 0; }
h1, h2, h3, h4, h5, h6, b, strong, th { font-weight: bold; }
blockquote { margin-left: 40px; margin-right: 40px; }
i, cite, em, var, address { font-style: italic; }
pre { white-space: pre; }
big { font-size: 1.17em; }
small, sub, sup { font-size: 0.83em; }
s, strike, del { text-decoration: line-through; }
hr { border: 1px inset; }
ol, ul, dir, menu, dd { padding-left: 40px; }
ul { list-style-type: disc; }
ol { list-style-type: decimal; }
ol ul, ul ol, ul ul, ol ol { margin-top: 0; margin-bottom: 0; }
u, ins { text-decoration: underline; }
center { text-align: center; }
a { color: #1a73d9; text-decoration: underline; }
br { display: block; }
)css";

// The engine places everything at whole units: the page is laid out in units of a 64th of a CSS
// pixel, so that text widths, line heights and what follows from them keep the fractions a
// browser keeps. Lengths in pixels a page's style gives are read in these units.
constexpr int kUnitsPerPixel = 64;

bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; }

// A length in units written as the engine reads it.
std::string unitsText(double pixels) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.10g", pixels * kUnitsPerPixel);
    return buffer;
}

// CSS with each length in pixels ("12px", "-0.5px") given in units; numbers that are part of a
// name ("w-12px") stay as they are.
std::string cssInUnits(const std::string& css) {
    std::string out;
    out.reserve(css.size() + css.size() / 8);
    const size_t n = css.size();
    size_t i = 0;
    while (i < n) {
        const char c = css[i];
        const bool startsNumber = std::isdigit(static_cast<unsigned char>(c)) ||
                                  (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(css[i + 1])));
        const bool inName = i > 0 && (isNameChar(css[i - 1]) && !(css[i - 1] == '-' && (i < 2 || !isNameChar(css[i - 2]))));
        if (!startsNumber || inName) {
            out += c;
            ++i;
            continue;
        }
        size_t end = i;
        while (end < n && (std::isdigit(static_cast<unsigned char>(css[end])) || css[end] == '.')) ++end;
        const bool pixels = end + 1 < n && std::tolower(static_cast<unsigned char>(css[end])) == 'p' &&
                            std::tolower(static_cast<unsigned char>(css[end + 1])) == 'x' && (end + 2 >= n || !isNameChar(css[end + 2]));
        if (pixels) {
            out += unitsText(std::strtod(css.substr(i, end - i).c_str(), nullptr));
            out += "px";
            end += 2;
        } else {
            out.append(css, i, end - i);
        }
        i = end;
    }
    return out;
}

// The page's markup with the lengths it gives in pixels in units: those of its style elements
// and style attributes, and width and height attributes in pixels. Text and the rest of the
// markup stay as they are.
std::string htmlInUnits(const std::string& html) {
    std::string out;
    out.reserve(html.size() + html.size() / 16);
    const size_t n = html.size();
    size_t i = 0;
    auto lower = [](std::string s) {
        for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    while (i < n) {
        const size_t open = html.find('<', i);
        if (open == std::string::npos || open + 1 >= n) break;
        out.append(html, i, open - i);
        i = open;
        if (html.compare(i, 4, "<!--") == 0) {
            const size_t end = html.find("-->", i + 4);
            const size_t stop = end == std::string::npos ? n : end + 3;
            out.append(html, i, stop - i);
            i = stop;
            continue;
        }
        if (!std::isalpha(static_cast<unsigned char>(html[i + 1]))) {
            out += html[i++];
            continue;
        }
        // A start tag: its name, then its attributes one by one.
        size_t at = i + 1;
        while (at < n && isNameChar(html[at])) ++at;
        const std::string tag = lower(html.substr(i + 1, at - i - 1));
        out.append(html, i, at - i);
        while (at < n && html[at] != '>') {
            if (!isNameChar(html[at])) {
                out += html[at++];
                continue;
            }
            size_t nameEnd = at;
            while (nameEnd < n && html[nameEnd] != '=' && html[nameEnd] != '>' && html[nameEnd] != '/' &&
                   !std::isspace(static_cast<unsigned char>(html[nameEnd])))
                ++nameEnd;
            const std::string name = lower(html.substr(at, nameEnd - at));
            out.append(html, at, nameEnd - at);
            at = nameEnd;
            size_t eq = at;
            while (eq < n && std::isspace(static_cast<unsigned char>(html[eq]))) ++eq;
            if (eq >= n || html[eq] != '=') continue;
            size_t valueStart = eq + 1;
            while (valueStart < n && std::isspace(static_cast<unsigned char>(html[valueStart]))) ++valueStart;
            out.append(html, at, valueStart - at);
            at = valueStart;
            if (at >= n) break;
            const char quote = html[at] == '"' || html[at] == '\'' ? html[at] : 0;
            size_t valueEnd = quote ? html.find(quote, at + 1) : at;
            if (quote && valueEnd == std::string::npos) valueEnd = n;
            if (!quote)
                while (valueEnd < n && html[valueEnd] != '>' && !std::isspace(static_cast<unsigned char>(html[valueEnd]))) ++valueEnd;
            const size_t from = quote ? at + 1 : at;
            std::string value = html.substr(from, valueEnd - from);
            if (name == "style") {
                value = cssInUnits(value);
            } else if (name == "width" || name == "height") {
                char* rest = nullptr;
                const double number = std::strtod(value.c_str(), &rest);
                const std::string unit = lower(rest ? rest : "");
                if (rest != value.c_str() && (unit.empty() || unit == "px")) value = unitsText(number);
            }
            if (quote) out += quote;
            out += value;
            if (quote && valueEnd < n) out += quote;
            at = quote ? std::min(n, valueEnd + 1) : valueEnd;
        }
        if (at < n) out += html[at++];
        i = at;
        // A style element's text is CSS up to its end tag.
        if (tag == "style") {
            size_t end = i;
            while ((end = html.find("</", end)) != std::string::npos && lower(html.substr(end + 2, 5)) != "style") end += 2;
            if (end == std::string::npos) end = n;
            out += cssInUnits(html.substr(i, end - i));
            i = end;
        }
    }
    if (i < n) out.append(html, i, n - i);
    return out;
}

Color colorOf(const litehtml::web_color& c) {
    return Color::rgba(c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0);
}

bool isWeb(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

// A font's ascent and descent as pango sets it (points), on the calling thread's font map.
std::pair<double, double> fontExtents(const Font& font) {
    thread_local std::map<std::pair<double, bool>, std::pair<double, double>> known;
    const auto key = std::make_pair(font.pointSize(), font.isBold());
    if (auto it = known.find(key); it != known.end()) return it->second;
    PangoFontMap* map = pango_cairo_font_map_get_default();
    PangoContext* context = pango_font_map_create_context(map);
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, Font::drawingFamily());
    pango_font_description_set_absolute_size(description, font.pointSize() * PANGO_SCALE);
    PangoFontMetrics* metrics = pango_context_get_metrics(context, description, nullptr);
    const double ascent = pango_font_metrics_get_ascent(metrics) / double(PANGO_SCALE);
    const double descent = pango_font_metrics_get_descent(metrics) / double(PANGO_SCALE);
    pango_font_metrics_unref(metrics);
    pango_font_description_free(description);
    g_object_unref(context);
    return known[key] = {ascent, descent};
}

// The address of an @import rule as the engine hands it over: in quotes or url(...) as written.
std::string importAddress(std::string address) {
    auto trim = [&] {
        while (!address.empty() && std::isspace(static_cast<unsigned char>(address.back()))) address.pop_back();
        address.erase(0, std::min(address.size(), address.find_first_not_of(" \t\r\n\f")));
    };
    trim();
    if (address.size() >= 5 && (address.rfind("url(", 0) == 0 || address.rfind("URL(", 0) == 0) && address.back() == ')') {
        address = address.substr(4, address.size() - 5);
        trim();
    }
    if (address.size() >= 2 && (address.front() == '"' || address.front() == '\'') && address.back() == address.front())
        address = address.substr(1, address.size() - 2);
    return address;
}

Rect unionOf(const Rect& a, const Rect& b) {
    const double x0 = std::min(a.minX(), b.minX()), y0 = std::min(a.minY(), b.minY());
    return {x0, y0, std::max(a.maxX(), b.maxX()) - x0, std::max(a.maxY(), b.maxY()) - y0};
}

// The protected text of a text element, whose address the engine hands draw_text(): what tells
// which element a drawn text is.
struct TextOf : litehtml::el_text {
    using el_text::m_text;
    using el_text::m_transformed_text;
};

// How often the engine's matching of selectors looks at the budget (a look costs a system call).
class SelectorWatch {
public:
    explicit SelectorWatch(const WebPageBudget& budget) : budget_(budget) {}
    bool spent() {
        if ((++calls_ & 1023) == 0) spent_ = budget_.spent();
        return spent_;
    }

private:
    const WebPageBudget& budget_;
    size_t calls_ = 0;
    bool spent_ = false;
};

// An element of the engine's own kind whose selector matching stops once the page's time is
// spent. The engine matches a selector's combinators by trying every ancestor in turn for each
// part, which takes time as the page's nesting to the power of the parts ("x div div div div"
// against deep divs never ends); every step of that goes through select(), so a spent budget
// makes the rest of the matching end at once, and the page fails when it is read.
template <class Element>
class Watched final : public Element {
public:
    Watched(const std::shared_ptr<litehtml::document>& doc, SelectorWatch& watch) : Element(doc), watch_(watch) {}
    using Element::select;
    int select(const litehtml::css_selector& selector, bool applyPseudo) override {
        return watch_.spent() ? litehtml::select_no_match : Element::select(selector, applyPseudo);
    }

private:
    SelectorWatch& watch_;
};

// The engine's element for a tag, as it would make it itself, watched (scripts' and styles'
// elements match no selector the page's layout needs; list items' kind is the engine's alone).
std::shared_ptr<litehtml::element> watchedElement(const std::string& tag, const std::shared_ptr<litehtml::document>& doc,
                                                  SelectorWatch& watch) {
    if (tag == "br") return std::make_shared<Watched<litehtml::el_break>>(doc, watch);
    if (tag == "p") return std::make_shared<Watched<litehtml::el_para>>(doc, watch);
    if (tag == "img") return std::make_shared<Watched<litehtml::el_image>>(doc, watch);
    if (tag == "table") return std::make_shared<Watched<litehtml::el_table>>(doc, watch);
    if (tag == "td" || tag == "th") return std::make_shared<Watched<litehtml::el_td>>(doc, watch);
    if (tag == "link") return std::make_shared<Watched<litehtml::el_link>>(doc, watch);
    if (tag == "title") return std::make_shared<Watched<litehtml::el_title>>(doc, watch);
    if (tag == "a") return std::make_shared<Watched<litehtml::el_anchor>>(doc, watch);
    if (tag == "tr") return std::make_shared<Watched<litehtml::el_tr>>(doc, watch);
    if (tag == "base") return std::make_shared<Watched<litehtml::el_base>>(doc, watch);
    if (tag == "body") return std::make_shared<Watched<litehtml::el_body>>(doc, watch);
    if (tag == "div") return std::make_shared<Watched<litehtml::el_div>>(doc, watch);
    if (tag == "font") return std::make_shared<Watched<litehtml::el_font>>(doc, watch);
    if (tag == "style" || tag == "script" || tag == "li") return nullptr;
    return std::make_shared<Watched<litehtml::html_tag>>(doc, watch);
}

}  // namespace

Rect WebLayout::clipRect(int clip) const {
    Rect out{-1e9, -1e9, 2e9, 2e9};
    for (int at = clip; at >= 0 && at < static_cast<int>(clips.size()); at = clips[static_cast<size_t>(at)].outer) {
        out = out.intersection(clips[static_cast<size_t>(at)].rect);
        if (out.isEmpty()) return {};
    }
    return out;
}

Rect WebLayout::extent(const Item& item) const {
    return std::visit(
        [this](const auto& it) {
            using T = std::decay_t<decltype(it)>;
            Rect frame;
            if constexpr (std::is_same_v<T, Text>) frame = it.frame();
            else if constexpr (std::is_same_v<T, Background>) frame = it.area;
            else frame = it.frame;
            return it.clip < 0 ? frame : frame.intersection(clipRect(it.clip));
        },
        item);
}

Rect WebLayout::Text::frame() const {
    Rect out;
    for (size_t i = 0; i < lines.size(); ++i) out = i == 0 ? lines[i].frame : unionOf(out, lines[i].frame);
    return out;
}

std::string WebDocument::resolve(const std::string& address, const std::string& base) {
    const auto colon = address.find(':');
    if (colon != std::string::npos && address.find_first_of("/?#") > colon) return address;
    xmlChar* uri = xmlBuildURI(reinterpret_cast<const xmlChar*>(address.c_str()), reinterpret_cast<const xmlChar*>(base.c_str()));
    if (!uri) return {};
    std::string out(reinterpret_cast<const char*>(uri));
    xmlFree(uri);
    return out;
}

// The document container: the engine's calls for fonts, text, pictures and painting, answered
// with the app's fonts and image cache. Painting is recorded into a WebLayout.
struct WebDocument::Impl final : litehtml::document_container {
    struct FontEntry {
        Font font;
        bool underline = false;
    };

    Impl(const WebPageLimits& pageLimits, WebPageBudget pageBudget) : limits(pageLimits), budget(std::move(pageBudget)) {}

    WebPageLimits limits;
    WebPageBudget budget;
    SelectorWatch selectorWatch{budget};
    std::string failure;
    std::string html;  // until the engine has read it
    size_t firstScreenBytes = 0;
    std::string base;
    std::string title;
    std::set<std::string> pictures;
    // The stylesheets the page wants (those it links, then those they import), and the ones given.
    std::vector<std::string> wanted;
    Stylesheets sheets;
    size_t sheetBytes = 0;
    // The sheets the engine was handed while it read the page: each once, so that sheets that
    // import each other (or themselves) end.
    std::set<std::string> handed;
    std::vector<std::string> missing;
    PictureSizes pictureSizes;
    std::set<std::string> unknownSizes;
    // The sizes pictures' width and height attributes give, by address: a picture not loaded yet
    // is laid out in those proportions (and where its style sets only its width, at its width).
    std::map<std::string, std::pair<int, int>> declaredSizes;
    std::vector<FontEntry> fonts;  // handle = index + 1
    size_t fontsPast = 0;          // fonts asked for past the limits' number
    std::unordered_map<std::string, int> widths;  // font handle and text -> width
    litehtml::context context;
    litehtml::document::ptr document;
    Size viewport;
    double scale = 1;  // points per unit (kUnitsPerPixel units a CSS pixel)

    // What the painting records.
    WebLayout* out = nullptr;
    std::unordered_map<const litehtml::element*, size_t> runOf;  // a block's or link's run
    std::unordered_map<const char*, const litehtml::element*> textOwner;  // a text element's text -> its owner
    std::unordered_map<const litehtml::element*, std::string> runText;
    std::unordered_map<const litehtml::element*, std::string> runHref;
    std::vector<int> clipStack;  // the clips set and not yet taken away

    // A box whose margins take more than its container's width has none left (the engine leaves it
    // a negative one).
    Rect rect(const litehtml::position& p) const {
        return {p.x * scale, p.y * scale, std::max(0, p.width) * scale, std::max(0, p.height) * scale};
    }
    // A corner's radius: the smaller of its two (an elliptic corner drawn round).
    CornerRadii radii(const litehtml::border_radiuses& r) const {
        return {std::min(r.top_left_x, r.top_left_y) * scale, std::min(r.top_right_x, r.top_right_y) * scale,
                std::min(r.bottom_right_x, r.bottom_right_y) * scale, std::min(r.bottom_left_x, r.bottom_left_y) * scale};
    }
    int clip() const { return clipStack.empty() ? -1 : clipStack.back(); }

    // --- fonts and text
    litehtml::uint_ptr create_font(const char*, int size, int weight, litehtml::font_style, unsigned int decoration,
                                   litehtml::font_metrics* fm) override {
        // The font's size in CSS pixels; its metrics and the widths it sets in units. Past the
        // limits' number the page fails once it is read: the fonts past it are not made (they
        // take the first one's place).
        const bool past = !fonts.empty() && fonts.size() >= limits.fonts;
        if (past) {
            ++fontsPast;
        } else {
            const double pixels = std::max(1, size) / double(kUnitsPerPixel);
            fonts.push_back({weight >= 600 ? Font::boldSystemFont(pixels) : Font::systemFont(pixels),
                             (decoration & litehtml::font_decoration_underline) != 0});
        }
        if (fm) {
            const auto [ascent, descent] = fontExtents(past ? fonts.front().font : fonts.back().font);
            fm->ascent = static_cast<int>(std::lround(ascent * kUnitsPerPixel));
            fm->descent = static_cast<int>(std::lround(descent * kUnitsPerPixel));
            fm->height = fm->ascent + fm->descent;
            fm->x_height = static_cast<int>(std::lround(ascent * 0.55 * kUnitsPerPixel));
            fm->draw_spaces = true;
        }
        return past ? 1 : fonts.size();
    }
    void delete_font(litehtml::uint_ptr) override {}
    const FontEntry& fontOf(litehtml::uint_ptr handle) const {
        static const FontEntry fallback{Font::systemFont(16)};
        return handle >= 1 && handle <= fonts.size() ? fonts[handle - 1] : fallback;
    }
    int text_width(const char* text, litehtml::uint_ptr handle) override {
        std::string key = std::to_string(handle) + '\n' + text;
        if (auto it = widths.find(key); it != widths.end()) return it->second;
        const double width = TextMeasurer::boundingSize(std::string(text), fontOf(handle).font, {0, 0}).width;
        return widths[std::move(key)] = static_cast<int>(std::lround(width * kUnitsPerPixel));
    }
    int pt_to_px(int pt) const override { return pt * kUnitsPerPixel; }
    int get_default_font_size() const override { return 16 * kUnitsPerPixel; }
    const char* get_default_font_name() const override { return "sans-serif"; }
    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override {
        if (tt == litehtml::text_transform_uppercase)
            for (auto& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (tt == litehtml::text_transform_lowercase)
            for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // Words for the line breaker, cut as the page's tally counted them.
    void split_text(const char* text, const std::function<void(const char*)>& onWord,
                    const std::function<void(const char*)>& onSpace) override {
        WebPageTally::splitText(
            text, [&](const std::string& word) { onWord(word.c_str()); }, [&](const std::string& space) { onSpace(space.c_str()); });
    }

    // --- pictures
    void load_image(const char* src, const char* baseurl, bool) override {}
    void get_image_size(const char* src, const char* baseurl, litehtml::size& sz) override {
        const std::string url = resolve(src ? src : "", baseurl && *baseurl ? baseurl : base);
        if (auto it = pictureSizes.find(url); it != pictureSizes.end()) {
            sz.width = static_cast<int>(std::lround(it->second.width * kUnitsPerPixel));
            sz.height = static_cast<int>(std::lround(it->second.height * kUnitsPerPixel));
            return;
        }
        if (auto it = declaredSizes.find(url); it != declaredSizes.end()) {
            sz.width = it->second.first;
            sz.height = it->second.second;
            return;
        }
        sz.width = sz.height = 0;
        if (isWeb(url) || url.rfind("file:", 0) == 0) unknownSizes.insert(url);
    }

    // --- painting, recorded
    void draw_text(litehtml::uint_ptr, const char* text, litehtml::uint_ptr handle, litehtml::web_color color,
                   const litehtml::position& pos) override {
        if (!out) return;
        const auto owner = textOwner.find(text);
        const litehtml::element* key = owner == textOwner.end() ? nullptr : owner->second;
        WebLayout::Text* run = nullptr;
        if (key) {
            // A run's lines under one clip: its text drawn under another starts another run.
            if (auto it = runOf.find(key); it != runOf.end()) {
                run = std::get_if<WebLayout::Text>(&out->items[it->second]);
                if (run && run->clip != clip()) run = nullptr;
            }
            if (!run) {
                runOf[key] = out->items.size();
                out->items.emplace_back(WebLayout::Text{WebPageTally::collapsed(runText[key]), runHref[key], {}, clip(), reinterpret_cast<uintptr_t>(key)});
                run = std::get_if<WebLayout::Text>(&out->items.back());
            }
        }
        if (!run) {  // text no element owns (a list's marker): a run of its own
            out->items.emplace_back(WebLayout::Text{WebPageTally::collapsed(text), "", {}, clip(), 0});
            run = std::get_if<WebLayout::Text>(&out->items.back());
        }
        const FontEntry& entry = fontOf(handle);
        const double pointsPerPixel = scale * kUnitsPerPixel;
        // Text wholly left or right of the viewport is never seen (the page scrolls up and down
        // only): a line that does not wrap is drawn as far as the viewport's edge.
        const Rect frame = rect(pos);
        if (frame.maxX() <= 0 || frame.x() >= viewport.width) return;
        Font font = pointsPerPixel == 1 ? entry.font : entry.font.withSize(entry.font.pointSize() * pointsPerPixel);
        const Color shade = colorOf(color);
        if (!run->lines.empty()) {
            auto& last = run->lines.back();
            if (last.font == font && last.color == shade && last.underline == entry.underline &&
                std::abs(last.frame.y() - frame.y()) < 0.5 && std::abs(last.frame.maxX() - frame.x()) < 1.5 * pointsPerPixel) {
                last.text += text;
                last.frame = {last.frame.x(), last.frame.y(), frame.maxX() - last.frame.x(), std::max(last.frame.height(), frame.height())};
                return;
            }
        }
        // A line does not start with the space the engine placed at its end.
        if (WebPageTally::collapsed(text).empty()) return;
        run->lines.push_back({frame, text, font, shade, entry.underline});
    }
    void draw_list_marker(litehtml::uint_ptr, const litehtml::list_marker& marker) override {
        if (!out || marker.marker_type == litehtml::list_style_type_none) return;
        WebLayout::Box dot;
        const double size = std::max(2.0, marker.pos.width * scale * 0.6);
        const Rect place = rect(marker.pos);
        dot.frame = {place.midX() - size / 2, place.midY() - size / 2, size, size};
        dot.clip = clip();
        if (marker.marker_type == litehtml::list_style_type_circle) {
            dot.radii = CornerRadii::all(size / 2);
            dot.top = dot.right = dot.bottom = dot.left = {1, colorOf(marker.color)};
        } else {
            dot.radii = CornerRadii::all(marker.marker_type == litehtml::list_style_type_square ? 0 : size / 2);
            dot.background = colorOf(marker.color);
        }
        out->items.emplace_back(dot);
    }
    void draw_background(litehtml::uint_ptr, const litehtml::background_paint& bg) override {
        if (!out) return;
        if (bg.is_root) {
            if (bg.color.alpha > 0) out->background = colorOf(bg.color);
            return;
        }
        const Rect area = rect(bg.clip_box);
        if (bg.color.alpha > 0) {
            WebLayout::Box box;
            box.frame = area;
            box.background = colorOf(bg.color);
            box.radii = radii(bg.border_radius);
            box.clip = clip();
            out->items.emplace_back(box);
        }
        if (bg.image.empty()) return;
        // Pictures of the web and of files only: no other address reaches the image cache.
        const std::string url = resolve(bg.image, bg.baseurl.empty() ? base : bg.baseurl);
        if (!isWeb(url) && url.rfind("file:", 0) != 0) return;
        // A picture of no size yet shows once its size is in (the page is laid out again then).
        if (bg.image_size.width <= 0 || bg.image_size.height <= 0) return;
        const Rect tile{bg.position_x * scale, bg.position_y * scale, bg.image_size.width * scale, bg.image_size.height * scale};
        // The engine hands an img element's picture as a background the size of its box.
        if (bg.repeat == litehtml::background_repeat_no_repeat && tile == area && pictures.count(url)) {
            out->items.emplace_back(WebLayout::Picture{area, url, radii(bg.border_radius), clip()});
            return;
        }
        WebLayout::Background picture{area, url, radii(bg.border_radius), tile};
        picture.repeatX = bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_x;
        picture.repeatY = bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_y;
        picture.clip = clip();
        out->items.emplace_back(picture);
    }
    void draw_borders(litehtml::uint_ptr, const litehtml::borders& borders, const litehtml::position& pos, bool root) override {
        if (!out || root) return;
        auto side = [&](const litehtml::border& b) {
            const bool shown = b.width > 0 && b.style != litehtml::border_style_none && b.style != litehtml::border_style_hidden;
            return shown ? WebLayout::Side{b.width * scale, colorOf(b.color)} : WebLayout::Side{};
        };
        const Rect frame = rect(pos);
        WebLayout::Box* box = nullptr;
        // The borders of the element whose background was just painted join its box.
        if (!out->items.empty())
            if (auto* last = std::get_if<WebLayout::Box>(&out->items.back()); last && last->frame == frame && last->clip == clip() &&
                                                                             last->top.width == 0 && last->right.width == 0 &&
                                                                             last->bottom.width == 0 && last->left.width == 0)
                box = last;
        WebLayout::Box fresh;
        fresh.frame = frame;
        fresh.radii = radii(borders.radius);
        fresh.clip = clip();
        if (!box) box = &fresh;
        box->top = side(borders.top);
        box->right = side(borders.right);
        box->bottom = side(borders.bottom);
        box->left = side(borders.left);
        if (box == &fresh && (fresh.top.width > 0 || fresh.right.width > 0 || fresh.bottom.width > 0 || fresh.left.width > 0))
            out->items.emplace_back(fresh);
    }
    // An element whose overflow is hidden clips what it holds; an axis that is not valid is not
    // clipped.
    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses& corners, bool validX, bool validY) override {
        if (!out) return;
        Rect area = rect(pos);
        if (!validX) area = {-1e9, area.y(), 2e9, area.height()};
        if (!validY) area = {area.x(), -1e9, area.width(), 2e9};
        out->clips.push_back({area, validX && validY ? radii(corners) : CornerRadii{}, clip()});
        clipStack.push_back(static_cast<int>(out->clips.size()) - 1);
    }
    void del_clip() override {
        if (!clipStack.empty()) clipStack.pop_back();
    }

    // --- the page
    void set_caption(const char* caption) override {
        if (title.empty()) title = WebPageTally::collapsed(caption ? caption : "");
    }
    void set_base_url(const char* baseURL) override {
        if (baseURL && *baseURL) base = resolve(baseURL, base);
    }
    void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
    void on_anchor_click(const char*, const litehtml::element::ptr&) override {}
    void set_cursor(const char*) override {}
    void import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) override {
        const std::string address = resolve(importAddress(url), baseurl.empty() ? base : baseurl);
        if (!isWeb(address) && address.rfind("file:", 0) != 0) return;
        if (auto it = sheets.find(address); it != sheets.end() && handed.insert(address).second) {
            text = cssInUnits(it->second);
            baseurl = address;
        }
    }
    void get_client_rect(litehtml::position& client) const override {
        client = {0, 0, static_cast<int>(viewport.width / scale), static_cast<int>(viewport.height / scale)};
    }
    std::shared_ptr<litehtml::element> create_element(const char* tag, const litehtml::string_map&,
                                                      const std::shared_ptr<litehtml::document>& doc) override {
        return tag ? watchedElement(tag, doc, selectorWatch) : nullptr;
    }
    void get_media_features(litehtml::media_features& media) const override {
        media.type = litehtml::media_type_screen;
        media.width = media.device_width = static_cast<int>(viewport.width / scale);
        media.height = media.device_height = static_cast<int>(viewport.height / scale);
        media.color = 8;
        media.resolution = 96;
    }
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override {
        language = "zh";
        culture = "zh-CN";
    }

    // --- who owns each text: the nearest link or block around it
    static bool ownsText(const litehtml::element& el) {
        const auto display = el.get_display();
        if (display != litehtml::display_inline && display != litehtml::display_inline_text) return true;
        return isLink(el);
    }
    static bool isLink(const litehtml::element& el) {
        const char* tag = const_cast<litehtml::element&>(el).get_tagName();
        return tag && std::string(tag) == "a" && el.get_attr("href");
    }
    void collectRuns(const litehtml::element::ptr& el, const litehtml::element* owner, const std::string& href, int depth) {
        if (depth > maxDepth() || el->get_display() == litehtml::display_none) return;
        if (auto* textElement = dynamic_cast<litehtml::el_text*>(el.get())) {
            if (!owner) return;
            std::string text;
            el->get_text(text);
            runText[owner] += el->is_white_space() ? " " : text;
            textOwner[(textElement->*(&TextOf::m_text)).c_str()] = owner;
            textOwner[(textElement->*(&TextOf::m_transformed_text)).c_str()] = owner;
            return;
        }
        std::string link = href;
        if (isLink(*el)) link = resolve(el->get_attr("href", ""), base);
        if (ownsText(*el)) {
            owner = el.get();
            runHref[owner] = link;
        }
        if (const char* tag = el->get_tagName(); tag && std::string(tag) == "br") runText[owner] += " ";
        for (size_t i = 0; i < el->get_children_count(); ++i) collectRuns(el->get_child(static_cast<int>(i)), owner, link, depth + 1);
    }
    // Each link's areas: the lines its text and pictures sit on, or its box when it is a block;
    // what an element with overflow hidden cuts off is no area.
    void collectLinks(const litehtml::element::ptr& el, WebLayout::Link* link, std::optional<Rect> clipped, int depth) {
        if (depth > maxDepth() || el->get_display() == litehtml::display_none) return;
        const bool inlineLevel = el->get_display() == litehtml::display_inline || el->get_display() == litehtml::display_inline_text;
        auto within = [&](const Rect& area) { return clipped ? area.intersection(*clipped) : area; };
        if (isLink(*el)) {
            WebLayout::Link own{resolve(el->get_attr("href", ""), base), {}};
            if (!inlineLevel)
                if (const Rect area = within(rect(el->get_placement())); !area.isEmpty()) own.areas.push_back(area);
            if (!inlineLevel && el->get_overflow() != litehtml::overflow_visible) clipped = within(rect(el->get_placement()));
            for (size_t i = 0; i < el->get_children_count(); ++i)
                collectLinks(el->get_child(static_cast<int>(i)), &own, clipped, depth + 1);
            if (!own.areas.empty()) out->links.push_back(std::move(own));
            return;
        }
        if (link && (dynamic_cast<litehtml::el_text*>(el.get()) || !inlineLevel)) {
            const Rect area = within(rect(el->get_placement()));
            if (area.width() > 0 && area.height() > 0) {
                // One area a line: pieces of one line join.
                if (!link->areas.empty() && std::abs(link->areas.back().y() - area.y()) < 0.5 &&
                    std::abs(link->areas.back().height() - area.height()) < 0.5)
                    link->areas.back() = unionOf(link->areas.back(), area);
                else
                    link->areas.push_back(area);
            }
        }
        if (!inlineLevel && el->get_overflow() != litehtml::overflow_visible) clipped = within(rect(el->get_placement()));
        for (size_t i = 0; i < el->get_children_count(); ++i) collectLinks(el->get_child(static_cast<int>(i)), link, clipped, depth + 1);
    }

    void collectDeclaredSizes(const litehtml::element::ptr& el, int depth) {
        if (depth > maxDepth()) return;
        if (const char* tag = el->get_tagName(); tag && std::string(tag) == "img") {
            const int w = std::atoi(el->get_attr("width", "0")), h = std::atoi(el->get_attr("height", "0"));
            const std::string src = resolve(el->get_attr("src", ""), base);
            if (!src.empty()) pictures.insert(src);
            if (w > 0 && h > 0) declaredSizes[src] = {w, h};
        }
        for (size_t i = 0; i < el->get_children_count(); ++i) collectDeclaredSizes(el->get_child(static_cast<int>(i)), depth + 1);
    }

    // How deep the walks over the engine's elements go: the page's nesting, and the boxes the
    // engine adds of itself (a table's rows and cells).
    int maxDepth() const { return static_cast<int>(limits.nesting) + 8; }

    // Takes the wanted stylesheets that sheets holds, and wants those they import in their turn.
    void take(const Stylesheets& given) {
        for (size_t i = 0; i < wanted.size() && failure.empty(); ++i) {
            const std::string& address = wanted[i];
            auto it = given.find(address);
            if (it == given.end() || sheets.count(address)) continue;
            sheetBytes += it->second.size();
            if (sheetBytes > limits.stylesheetBytes) {
                failure = "the page cannot be shown: its styles are " + std::to_string(sheetBytes) + ", more than " +
                          std::to_string(limits.stylesheetBytes) + " bytes";
                return;
            }
            sheets[address] = it->second;
            for (const auto& imported : WebPageTally::importsOf(it->second)) {
                std::string absolute = resolve(imported, address);
                if ((isWeb(absolute) || absolute.rfind("file:", 0) == 0) && wanted.size() < limits.stylesheets &&
                    std::find(wanted.begin(), wanted.end(), absolute) == wanted.end())
                    wanted.push_back(std::move(absolute));
            }
        }
        missing.clear();
        for (const auto& address : wanted)
            if (!sheets.count(address)) missing.push_back(address);
    }

    // The engine reads the page, once, with the stylesheets given so far.
    void read() {
        budget.start();
        context.load_master_stylesheet(cssInUnits(kDefaultStyle).c_str());
        document = litehtml::document::createFromUTF8(htmlInUnits(html).c_str(), this, &context);
        std::string().swap(html);
        if (document) collectDeclaredSizes(document->root(), 0);
        budget.finish();
        if (budget.spent()) fail();
        else if (document) checkLayoutWork();
    }
    // The engine's layout takes time as the square or more of the floats in one flow, and lays
    // out a table's cells several times over for each table around them: a page whose styles ask
    // for more than the limits' share of either is not laid out.
    void checkLayoutWork() {
        size_t floats = 0;
        double work = 0;
        struct Open {
            const litehtml::element* el;
            int cells;  // table cells around it, itself included
        };
        std::vector<Open> open{{document->root().get(), 0}};
        while (!open.empty()) {
            const Open at = open.back();
            open.pop_back();
            const auto display = at.el->get_display();
            const int cells = at.cells + (display == litehtml::display_table_cell ? 1 : 0);
            if (at.el->get_float() != litehtml::float_none) ++floats;
            work += std::pow(3.0, cells);
            for (size_t i = 0; i < at.el->get_children_count(); ++i) open.push_back({at.el->get_child(static_cast<int>(i)).get(), cells});
        }
        if (fonts.size() + fontsPast > limits.fonts)
            failure = "the page cannot be shown: its fonts are " + std::to_string(fonts.size() + fontsPast) + ", more than " +
                      std::to_string(limits.fonts);
        else if (floats > limits.floats)
            failure = "the page cannot be shown: its floats are " + std::to_string(floats) + ", more than " + std::to_string(limits.floats);
        else if (work > static_cast<double>(limits.tableWork))
            failure = "the page cannot be shown: its tables nest too deeply for what they hold";
        if (!failure.empty()) document.reset();
    }
    void fail() {
        failure = budget.stopped() ? "the page cannot be shown: it is no longer wanted"
                                   : "the page cannot be shown: reading and laying it out takes more than its time";
        document.reset();
    }

    // The width the page asks to be laid out at: a meta viewport's width in pixels, if any.
    int viewportWidth() {
        auto meta = document ? document->root()->select_one("meta[name=viewport]") : nullptr;
        if (!meta) return 0;
        const std::string content = meta->get_attr("content", "");
        const auto at = content.find("width=");
        if (at == std::string::npos || (at > 0 && std::isalpha(static_cast<unsigned char>(content[at - 1])))) return 0;
        const int width = std::atoi(content.c_str() + at + 6);
        return width >= 120 && width <= 4096 ? width : 0;
    }
};

WebDocument::WebDocument(const std::string& html, const std::string& baseURL, const WebPageLimits& limits, WebPageBudget budget)
    : impl_(std::make_unique<Impl>(limits, std::move(budget))) {
    Impl& d = *impl_;
    d.base = baseURL;
    const WebPageTally tally = WebPageTally::of(html, baseURL, d.limits, d.budget);
    d.failure = tally.failure;
    d.title = tally.title;
    d.wanted = tally.stylesheets;
    d.missing = tally.stylesheets;
    d.pictures = {tally.pictureAddresses.begin(), tally.pictureAddresses.end()};
    d.sheetBytes = tally.styleBytes;
    d.firstScreenBytes = tally.firstScreenBytes;
    if (d.failure.empty()) d.html = html;
}

WebDocument::WebDocument(const std::string& html, const std::string& baseURL, const Stylesheets& sheets)
    : WebDocument(html, baseURL, WebPageLimits(), WebPageBudget(WebPageLimits().engineTime)) {
    addStylesheets(sheets);
}

WebDocument::~WebDocument() = default;

const std::string& WebDocument::failure() const { return impl_->failure; }
const std::string& WebDocument::title() const { return impl_->title; }
const std::set<std::string>& WebDocument::pictures() const { return impl_->pictures; }
const std::vector<std::string>& WebDocument::missingStylesheets() const { return impl_->missing; }
const std::set<std::string>& WebDocument::picturesOfUnknownSize() const { return impl_->unknownSizes; }

void WebDocument::addStylesheets(const Stylesheets& sheets) {
    if (impl_->failure.empty() && !impl_->document) impl_->take(sheets);
}

void WebDocument::setPictureSizes(PictureSizes sizes) { impl_->pictureSizes = std::move(sizes); }

WebLayout WebDocument::firstScreen(Size viewport) {
    Impl& d = *impl_;
    if (!d.failure.empty() || d.document || d.firstScreenBytes == 0 || d.html.size() < 2 * d.firstScreenBytes) return {};
    WebDocument beginning(d.html.substr(0, d.firstScreenBytes), d.base, d.limits, d.budget);
    beginning.addStylesheets(d.sheets);
    beginning.setPictureSizes(d.pictureSizes);
    return beginning.layout(viewport);
}

WebLayout WebDocument::layout(Size viewport) {
    WebLayout layout;
    Impl& d = *impl_;
    if (!d.failure.empty() || viewport.width <= 0) return layout;
    if (!d.document) {
        d.read();
        if (!d.document) return layout;
    } else {
        // A later layout (another width, a picture's size) has the time the first one had.
        d.budget.renew();
    }
    d.budget.start();
    const int asked = d.viewportWidth();
    d.scale = (asked > 0 ? viewport.width / asked : 1) / kUnitsPerPixel;
    d.viewport = viewport;
    d.unknownSizes.clear();
    const int width = asked > 0 ? asked * kUnitsPerPixel : static_cast<int>(std::floor(viewport.width * kUnitsPerPixel));
    d.document->render(width);
    d.out = &layout;
    d.runOf.clear();
    d.textOwner.clear();
    d.runText.clear();
    d.runHref.clear();
    d.clipStack.clear();
    d.collectRuns(d.document->root(), nullptr, "", 0);
    const litehtml::position clip(0, 0, std::max(width, d.document->width()), d.document->height());
    d.document->draw(0, 0, 0, &clip);
    d.collectLinks(d.document->root(), nullptr, std::nullopt, 0);
    d.out = nullptr;
    d.textOwner.clear();  // the engine's texts may move before the next layout
    // Runs with nothing drawn (their text all spaces) are no runs.
    std::erase_if(layout.items, [](const WebLayout::Item& item) {
        const auto* text = std::get_if<WebLayout::Text>(&item);
        return text && (text->lines.empty() || text->text.empty());
    });
    layout.size = {viewport.width, std::ceil(d.document->height() * d.scale)};
    d.budget.finish();
    if (d.budget.spent()) {
        d.fail();
        return {};
    }
    return layout;
}

}  // namespace ui
