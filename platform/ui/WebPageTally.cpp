#include "ui/WebPageTally.h"

#include <gumbo.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <optional>
#include <set>
#include <string_view>

#include "ui/WebDocument.h"

namespace ui {

namespace {

// The parser's memory: every block it holds sits in one list, so that a parse stopped midway (the
// parser has no way to stop but its allocator's) gives all of it back. Past the pool's bytes, or
// once the budget is spent, the next allocation leaves the parse for the point parse() set.
class ParserPool {
public:
    enum class Stop { None, Memory, Time };

    ParserPool(size_t limit, WebPageBudget& budget) : limit_(limit), budget_(budget) {}
    // Everything the parser still holds goes with the pool (its tree too).
    ~ParserPool() {
        while (head_) {
            Block* next = head_->next;
            std::free(head_);
            head_ = next;
        }
    }
    ParserPool(const ParserPool&) = delete;
    ParserPool& operator=(const ParserPool&) = delete;

    // The page's tree, or nothing when the parse was stopped (stop() tells why). The jump out of
    // the parser passes only its own C frames and allocate()'s, which hold nothing to destroy.
    GumboOutput* parse(std::string_view html) {
        GumboOptions options = kGumboDefaultOptions;
        options.allocator = &ParserPool::allocate;
        options.deallocator = &ParserPool::deallocate;
        options.userdata = this;
        options.max_errors = 0;  // its errors are not kept: a broken page would keep one a tag
        if (setjmp(escape_) != 0) return nullptr;
        return gumbo_parse_with_options(&options, html.data(), html.size());
    }
    Stop stop() const { return stop_; }
    size_t held() const { return held_; }

private:
    struct alignas(16) Block {
        Block* prev;
        Block* next;
        size_t size;
    };

    [[noreturn]] void leave(Stop why) {
        stop_ = why;
        std::longjmp(escape_, 1);
    }
    static void* allocate(void* self, size_t size) {
        auto* pool = static_cast<ParserPool*>(self);
        if (size > pool->limit_ - std::min(pool->held_, pool->limit_)) pool->leave(Stop::Memory);
        // The clock is read now and then: a look costs a system call.
        if ((++pool->calls_ & 255) == 0 && pool->budget_.spent()) pool->leave(Stop::Time);
        auto* block = static_cast<Block*>(std::malloc(sizeof(Block) + size));
        if (!block) pool->leave(Stop::Memory);
        block->prev = nullptr;
        block->next = pool->head_;
        block->size = size;
        if (pool->head_) pool->head_->prev = block;
        pool->head_ = block;
        pool->held_ += size;
        return block + 1;
    }
    static void deallocate(void* self, void* pointer) {
        if (!pointer) return;
        auto* pool = static_cast<ParserPool*>(self);
        Block* block = static_cast<Block*>(pointer) - 1;
        if (block->prev) block->prev->next = block->next;
        else pool->head_ = block->next;
        if (block->next) block->next->prev = block->prev;
        pool->held_ -= block->size;
        std::free(block);
    }

    Block* head_ = nullptr;
    size_t held_ = 0;
    const size_t limit_;
    WebPageBudget& budget_;
    size_t calls_ = 0;
    Stop stop_ = Stop::None;
    std::jmp_buf escape_;
};

// The UTF-8 sequence at i: its code point and length (a broken byte stands alone).
std::pair<uint32_t, size_t> codePointAt(std::string_view s, size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    if (i + n > s.size()) n = 1;
    uint32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    return {cp, n};
}

// Characters set one by one: a line may break before and after each (CJK ideographs, kana,
// Hangul, full-width forms and CJK punctuation).
bool breaksAround(uint32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x2FFFF);
}

// Punctuation that never starts a line (it stays with the character before it) ...
bool closesPhrase(uint32_t cp) {
    static const std::u32string marks = U"，。、；：？！）】』」》〉〕］｝”’…—％·～";
    return marks.find(static_cast<char32_t>(cp)) != std::u32string::npos || cp == ',' || cp == '.' || cp == ';' ||
           cp == ':' || cp == '!' || cp == '?' || cp == ')' || cp == '%';
}
// ... and punctuation that never ends one (it stays with the character after it).
bool opensPhrase(uint32_t cp) {
    static const std::u32string marks = U"（【『「《〈〔［｛“‘￥¥";
    return marks.find(static_cast<char32_t>(cp)) != std::u32string::npos;
}

bool isSpace(uint32_t cp) { return cp == ' ' || cp == '\t' || cp == '\n' || cp == '\r' || cp == '\f'; }


bool isWebOrFile(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0 || url.rfind("file:", 0) == 0;
}

const char* attribute(const GumboElement& element, const char* name) {
    const GumboAttribute* a = gumbo_get_attribute(&element.attributes, name);
    return a ? a->value : nullptr;
}

// A number attribute (a dimension in pixels, a cell's span) as a browser reads it: its leading digits.
int pixelsOf(const char* value) {
    if (!value) return 0;
    while (*value == ' ' || *value == '\t' || *value == '\n') ++value;
    long long n = 0;
    for (; *value >= '0' && *value <= '9'; ++value) n = std::min<long long>(n * 10 + (*value - '0'), 1LL << 30);
    return static_cast<int>(n);
}

bool relHasStylesheet(const char* rel) {
    if (!rel) return false;
    std::string word;
    for (const char* p = rel;; ++p) {
        if (*p && !isSpace(static_cast<unsigned char>(*p))) {
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
            continue;
        }
        if (word == "stylesheet") return true;
        word.clear();
        if (!*p) return false;
    }
}

// The text an element holds directly (a title's, a style's).
std::string textOf(const GumboElement& element) {
    std::string text;
    for (unsigned i = 0; i < element.children.length; ++i) {
        const auto* child = static_cast<const GumboNode*>(element.children.data[i]);
        if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE || child->type == GUMBO_NODE_CDATA)
            text += child->v.text.text;
    }
    return text;
}

std::string tooLarge(const std::string& what) { return "the page cannot be shown: " + what; }

}  // namespace

void WebPageTally::splitText(const std::string& text, const std::function<void(const std::string&)>& onWord,
                             const std::function<void(const std::string&)>& onSpace) {
    std::string word, piece;
    bool breakAfter = false;  // a line may break after the word so far
    bool opensOnly = false;   // the word so far only opens a phrase
    auto flush = [&] {
        if (!word.empty()) onWord(word);
        word.clear();
        breakAfter = opensOnly = false;
    };
    for (size_t i = 0; i < text.size();) {
        const auto [cp, n] = codePointAt(text, i);
        piece.assign(text, i, n);
        i += n;
        if (isSpace(cp)) {
            flush();
            onSpace(piece);
        } else if (closesPhrase(cp)) {
            word += piece;
            breakAfter = breakAfter || breaksAround(cp);
            opensOnly = false;
        } else if (opensPhrase(cp)) {
            if (!opensOnly) flush();
            word += piece;
            opensOnly = true;
        } else if (breaksAround(cp)) {
            if (!opensOnly) flush();
            word += piece;
            breakAfter = true;
            opensOnly = false;
        } else {
            if (breakAfter) flush();
            word += piece;
            opensOnly = false;
        }
        if (word.size() >= kLongestWord) flush();
    }
    flush();
}

std::vector<std::string> WebPageTally::importsOf(const std::string& css) {
    std::vector<std::string> found;
    const size_t n = css.size();
    int depth = 0;
    auto skipSpace = [&](size_t at) {
        while (at < n && isSpace(static_cast<unsigned char>(css[at]))) ++at;
        return at;
    };
    // A quoted string starting at at: its text and the place after it.
    auto quoted = [&](size_t at) {
        const char quote = css[at];
        size_t end = at + 1;
        while (end < n && css[end] != quote && css[end] != '\n') end += css[end] == '\\' && end + 1 < n ? 2 : 1;
        return std::make_pair(css.substr(at + 1, std::min(end, n) - at - 1), std::min(end + 1, n));
    };
    for (size_t i = 0; i < n;) {
        const char c = css[i];
        if (c == '/' && i + 1 < n && css[i + 1] == '*') {
            const size_t end = css.find("*/", i + 2);
            i = end == std::string::npos ? n : end + 2;
        } else if (c == '"' || c == '\'') {
            i = quoted(i).second;
        } else if (c == '{') {
            ++depth, ++i;
        } else if (c == '}') {
            depth = std::max(0, depth - 1), ++i;
        } else if (c == '@' && depth == 0 && n - i > 7 &&
                   std::equal(css.begin() + static_cast<long>(i) + 1, css.begin() + static_cast<long>(i) + 7, "import",
                              [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; })) {
            size_t at = skipSpace(i + 7);
            std::string address;
            if (at < n && (css[at] == '"' || css[at] == '\'')) {
                std::tie(address, at) = quoted(at);
            } else if (n - at > 4 && (css.compare(at, 4, "url(") == 0 || css.compare(at, 4, "URL(") == 0)) {
                at = skipSpace(at + 4);
                if (at < n && (css[at] == '"' || css[at] == '\'')) {
                    std::tie(address, at) = quoted(at);
                } else {
                    const size_t end = css.find(')', at);
                    address = css.substr(at, (end == std::string::npos ? n : end) - at);
                    while (!address.empty() && isSpace(static_cast<unsigned char>(address.back()))) address.pop_back();
                    at = end == std::string::npos ? n : end;
                }
            }
            if (!address.empty()) found.push_back(address);
            i = std::max(at, i + 1);
        } else {
            ++i;
        }
    }
    return found;
}

namespace {

// The places of a table's grid: its rows (those its cells' rowspans reach too) times its columns
// (the widest row, a cell counting its colspan). Only the table's own rows and cells are looked at.
double gridOf(const GumboElement& table) {
    double rows = 0, reach = 0, columns = 0;
    auto row = [&](const GumboElement& tr) {
        double width = 0;
        for (unsigned i = 0; i < tr.children.length; ++i) {
            const auto* cell = static_cast<const GumboNode*>(tr.children.data[i]);
            if (cell->type != GUMBO_NODE_ELEMENT || (cell->v.element.tag != GUMBO_TAG_TD && cell->v.element.tag != GUMBO_TAG_TH)) continue;
            width += std::max(1, pixelsOf(attribute(cell->v.element, "colspan")));
            reach = std::max(reach, rows + std::max(1, pixelsOf(attribute(cell->v.element, "rowspan"))));
        }
        columns = std::max(columns, width);
        ++rows;
    };
    for (unsigned i = 0; i < table.children.length; ++i) {
        const auto* child = static_cast<const GumboNode*>(table.children.data[i]);
        if (child->type != GUMBO_NODE_ELEMENT) continue;
        const GumboElement& element = child->v.element;
        if (element.tag == GUMBO_TAG_TR) row(element);
        if (element.tag != GUMBO_TAG_TBODY && element.tag != GUMBO_TAG_THEAD && element.tag != GUMBO_TAG_TFOOT) continue;
        for (unsigned k = 0; k < element.children.length; ++k)
            if (const auto* tr = static_cast<const GumboNode*>(element.children.data[k]);
                tr->type == GUMBO_NODE_ELEMENT && tr->v.element.tag == GUMBO_TAG_TR)
                row(tr->v.element);
    }
    return std::max(rows, reach) * columns;
}

// What the walk over the tree finds besides the counts, resolved once the base is known.
struct Found {
    std::vector<std::string> linked, imported;
    std::set<std::string> pictures;
    std::string base;
};

// Counts the tree under document into tally (its counts, title and style bytes) and found.
void countTree(const GumboNode* document, WebPageTally& tally, Found& found) {
    struct Open {
        const GumboNode* node;
        size_t depth;
        bool rawText;  // inside a script or a style: its text is no text of the page
    };
    const auto piece = [&](const std::string&) { ++tally.textPieces; };
    std::optional<size_t> body;  // where the body starts
    std::vector<Open> open{{document, 0, false}};
    while (!open.empty()) {
        const Open at = open.back();
        open.pop_back();
        const GumboNode* node = at.node;
        if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE || node->type == GUMBO_NODE_CDATA) {
            if (!at.rawText) WebPageTally::splitText(node->v.text.text, piece, piece);
            continue;
        }
        const GumboVector* children = nullptr;
        bool rawText = at.rawText;
        if (node->type == GUMBO_NODE_DOCUMENT) {
            children = &node->v.document.children;
        } else if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE) {
            const GumboElement& element = node->v.element;
            ++tally.elements;
            tally.depth = std::max(tally.depth, at.depth);
            children = &element.children;
            // Elements come in the order they stand in the page.
            if (element.tag == GUMBO_TAG_BODY) body = element.start_pos.offset;
            else if (body && tally.firstScreenBytes == 0 && element.original_tag.length > 0 &&
                     element.start_pos.offset >= *body + WebPageTally::kFirstScreenBytes)
                tally.firstScreenBytes = element.start_pos.offset;
            switch (element.tag) {
                case GUMBO_TAG_TITLE:
                    if (tally.title.empty()) tally.title = WebPageTally::collapsed(textOf(element));
                    break;
                case GUMBO_TAG_BASE:
                    if (const char* href = attribute(element, "href"); href && found.base.empty()) found.base = href;
                    break;
                case GUMBO_TAG_LINK:
                    if (const char* href = attribute(element, "href"); href && *href && relHasStylesheet(attribute(element, "rel")))
                        found.linked.emplace_back(href);
                    break;
                case GUMBO_TAG_STYLE: {
                    const std::string css = textOf(element);
                    tally.styleBytes += css.size();
                    for (auto& address : WebPageTally::importsOf(css)) found.imported.push_back(std::move(address));
                    rawText = true;
                    break;
                }
                case GUMBO_TAG_SCRIPT:
                    rawText = true;
                    break;
                case GUMBO_TAG_TABLE:
                    tally.tableCells += gridOf(element);
                    break;
                case GUMBO_TAG_IMG:
                    ++tally.pictures;
                    tally.largestPictureSide = std::max({tally.largestPictureSide, pixelsOf(attribute(element, "width")),
                                                         pixelsOf(attribute(element, "height"))});
                    if (const char* src = attribute(element, "src"); src && *src) found.pictures.insert(src);
                    break;
                default:
                    break;
            }
        }
        if (children)
            for (unsigned i = children->length; i-- > 0;)
                open.push_back({static_cast<const GumboNode*>(children->data[i]), at.depth + 1, rawText});
    }
}

// Why the parse stopped, as the page's failure.
std::string stoppedParse(const ParserPool& pool, const WebPageBudget& budget, const WebPageLimits& limits) {
    if (pool.stop() == ParserPool::Stop::Memory)
        return tooLarge("reading it takes more than " + std::to_string(limits.parserBytes >> 20) + " MB");
    return tooLarge(budget.stopped() ? "it is no longer wanted" : "reading it takes more than its time");
}

std::string more(size_t n, size_t limit) { return std::to_string(n) + ", more than " + std::to_string(limit); }

}  // namespace

WebPageTally WebPageTally::of(const std::string& html, const std::string& url, const WebPageLimits& limits, WebPageBudget& budget) {
    WebPageTally tally;
    tally.base = url;
    if (html.size() > limits.pageBytes) {
        tally.failure = tooLarge("its " + more(html.size(), limits.pageBytes) + " bytes");
        return tally;
    }
    budget.start();
    // The parser's time grows as the square of the depth it nests to: a long page is glanced at
    // first, and one whose first bytes already nest too deeply is read no further.
    if (html.size() > kGlanceBytes) {
        ParserPool pool(limits.parserBytes, budget);
        GumboOutput* output = pool.parse(std::string_view(html).substr(0, kGlanceBytes));
        WebPageTally glance;
        Found unused;
        if (output) countTree(output->document, glance, unused);
        if (!output || glance.depth > limits.nesting) {
            budget.finish();
            tally.failure = output ? tooLarge("its elements nest " + more(glance.depth, limits.nesting) + " deep")
                                   : stoppedParse(pool, budget, limits);
            return tally;
        }
    }
    ParserPool pool(limits.parserBytes, budget);
    GumboOutput* output = pool.parse(html);
    Found found;
    if (output) countTree(output->document, tally, found);
    budget.finish();
    if (!output) {
        tally.failure = stoppedParse(pool, budget, limits);
        return tally;
    }

    if (!found.base.empty()) tally.base = WebDocument::resolve(found.base, url);
    std::set<std::string> seen;
    for (const auto* list : {&found.linked, &found.imported})
        for (const auto& address : *list) {
            std::string absolute = WebDocument::resolve(address, tally.base);
            if (isWebOrFile(absolute) && tally.stylesheets.size() < limits.stylesheets && seen.insert(absolute).second)
                tally.stylesheets.push_back(std::move(absolute));
        }
    std::set<std::string> resolved;
    for (const auto& src : found.pictures)
        if (std::string absolute = WebDocument::resolve(src, tally.base); resolved.insert(absolute).second)
            tally.pictureAddresses.push_back(std::move(absolute));

    if (tally.depth > limits.nesting) tally.failure = tooLarge("its elements nest " + more(tally.depth, limits.nesting) + " deep");
    else if (tally.elements > limits.elements) tally.failure = tooLarge("its elements are " + more(tally.elements, limits.elements));
    else if (tally.textPieces > limits.textPieces) tally.failure = tooLarge("its text is set in " + more(tally.textPieces, limits.textPieces) + " pieces");
    else if (tally.pictures > limits.pictures) tally.failure = tooLarge("its pictures are " + more(tally.pictures, limits.pictures));
    else if (tally.largestPictureSide > limits.pictureSide)
        tally.failure = tooLarge("a picture claims " + more(static_cast<size_t>(tally.largestPictureSide), static_cast<size_t>(limits.pictureSide)) + " pixels a side");
    else if (tally.tableCells > static_cast<double>(limits.tableCells))
        tally.failure = tooLarge("its tables' grids have " + more(static_cast<size_t>(std::min(tally.tableCells, 1e18)), limits.tableCells) + " places");
    else if (tally.styleBytes > limits.stylesheetBytes) tally.failure = tooLarge("its styles are " + more(tally.styleBytes, limits.stylesheetBytes) + " bytes");
    else if (budget.spent()) tally.failure = tooLarge(budget.stopped() ? "it is no longer wanted" : "reading it takes more than its time");
    return tally;
}

std::string WebPageTally::collapsed(std::string_view text) {
    std::string out;
    bool space = false;
    for (unsigned char c : text) {
        if (isSpace(c)) {
            space = !out.empty();
            continue;
        }
        if (space) out += ' ';
        space = false;
        out += static_cast<char>(c);
    }
    return out;
}

}  // namespace ui
