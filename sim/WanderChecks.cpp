#include "WanderChecks.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>

#include "foundation/Files.h"
#include "net/RequestRecorder.h"
#include "foundation/Value.h"

namespace sim {

namespace {

using Path = std::vector<const ScreenNode*>;

// Calls visit(node, ancestors) for every node, the screen's root first.
void walk(const ScreenNode& node, Path& ancestors, const std::function<void(const ScreenNode&, const Path&)>& visit) {
    visit(node, ancestors);
    ancestors.push_back(&node);
    for (const auto& child : node.children) walk(child, ancestors, visit);
    ancestors.pop_back();
}

void walk(const ScreenNode& screen, const std::function<void(const ScreenNode&, const Path&)>& visit) {
    Path ancestors;
    walk(screen, ancestors, visit);
}

std::string inQuotes(const std::string& text) { return "\"" + text + "\""; }

// The innermost page a node is on.
std::string pageOf(const ScreenNode& node, const Path& ancestors) {
    if (!node.page.empty()) return node.page;
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it)
        if (!(*it)->page.empty()) return (*it)->page;
    return "the window";
}

// "Page: Class "text"", the same wherever the view has scrolled to.
std::string describeNode(const ScreenNode& node, const Path& ancestors) {
    std::string said = pageOf(node, ancestors) + ": " + node.className;
    if (!node.text.empty()) said += " " + inQuotes(node.text);
    return said;
}

bool isAsciiLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The broken word a text shows, if any.
std::optional<std::string> brokenWordIn(const std::string& text) {
    if (text.find('{') != std::string::npos || text.find('}') != std::string::npos) return "a brace of JSON";
    const std::string folded = lower(text);
    for (const char* word : {"null", "nan", "undefined"}) {
        const std::string w = word;
        for (size_t at = folded.find(w); at != std::string::npos; at = folded.find(w, at + 1)) {
            const bool startsWord = at == 0 || !isAsciiLetter(folded[at - 1]);
            const bool endsWord = at + w.size() == folded.size() || !isAsciiLetter(folded[at + w.size()]);
            if (startsWord && endsWord) return inQuotes(w);
        }
    }
    return std::nullopt;
}

// The texts a node shows, itself and below, in tree order.
void shownTexts(const ScreenNode& node, std::vector<std::string>& out) {
    if (!node.isShown()) return;
    if (!node.text.empty()) out.push_back(node.text);
    for (const auto& child : node.children) shownTexts(child, out);
}

// Whether a text holds a word: a letter, or a character beyond ASCII (Chinese).
bool holdsWord(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return isAsciiLetter(c) || (static_cast<unsigned char>(c) & 0x80); });
}

std::string joined(const std::vector<std::string>& texts) {
    std::string out;
    for (const auto& t : texts) out += (out.empty() ? "" : " | ") + t;
    return out;
}

std::string trimmed(const std::string& text) {
    const auto begin = text.find_first_not_of(" \t\n");
    if (begin == std::string::npos) return "";
    return text.substr(begin, text.find_last_not_of(" \t\n") - begin + 1);
}

std::string yuan(int64_t fen) {
    std::string s = std::to_string(fen / 100);
    if (fen % 100) {
        char cents[8];
        std::snprintf(cents, sizeof cents, ".%02d", static_cast<int>(fen % 100));
        s += cents;
    }
    return "¥" + s;
}

}  // namespace

std::optional<SeedRecords> SeedRecords::read(const std::filesystem::path& dataDir, std::string* error) {
    std::string failure;
    auto load = [&](const char* name) {
        const auto file = dataDir / "seed" / name;
        auto text = fnd::Files::readFile(file);
        std::string why;
        fnd::Value records = text ? fnd::Value::fromJSON(*text, &why) : fnd::Value();
        if (!records.isArray() && failure.empty())
            failure = "cannot read the records of " + file.string() + (why.empty() ? "" : ": " + why);
        return records;
    };
    const fnd::Value goods = load("goods.json");
    const fnd::Value posts = load("posts.json");
    if (!failure.empty()) {
        if (error) *error = failure;
        return std::nullopt;
    }
    SeedRecords seed;
    for (const auto& item : goods.items()) {
        const std::string title = trimmed(item.get("title").stringValue());
        if (title.empty()) continue;
        seed.addTitle(title);
        for (const char* key : {"price", "yprice"})
            if (item.get(key).isNumber()) seed.addPrice(title, item.get(key).intValue());
        for (const auto& sku : item.get("skus").items())
            if (sku.get("price").isNumber()) seed.addPrice(title, sku.get("price").intValue());
    }
    for (const auto& post : posts.items())
        if (const std::string title = trimmed(post.get("title").stringValue()); !title.empty()) seed.addTitle(title);
    return seed;
}

void SeedRecords::addPrice(const std::string& goodsTitle, int64_t fen) {
    prices_[goodsTitle].insert(fen);
    titles_.insert(goodsTitle);
}

const std::set<int64_t>* SeedRecords::pricesOf(const std::string& title) const {
    auto it = prices_.find(trimmed(title));
    return it == prices_.end() ? nullptr : &it->second;
}

bool SeedRecords::isTitle(const std::string& text) const { return titles_.count(trimmed(text)) > 0; }

std::optional<int64_t> priceIn(const std::string& text) {
    std::string t = trimmed(text);
    bool signed_ = false;
    for (const std::string sign : {"¥", "￥"}) {
        if (!t.starts_with(sign)) continue;
        t = trimmed(t.substr(sign.size()));
        signed_ = true;
        break;
    }
    // "1399.00元" as well as "¥1399".
    if (!signed_ && t.ends_with("元")) {
        t = trimmed(t.substr(0, t.size() - std::string("元").size()));
        signed_ = !t.empty() && std::isdigit(static_cast<unsigned char>(t[0]));
    }
    if (!signed_) return std::nullopt;
    if (t.ends_with("起")) t = trimmed(t.substr(0, t.size() - std::string("起").size()));
    int64_t yuanPart = 0, fen = 0;
    int digits = 0, decimals = -1;
    for (char c : t) {
        if (c == ',' && decimals < 0 && digits > 0) continue;
        if (c == '.' && decimals < 0 && digits > 0) {
            decimals = 0;
            continue;
        }
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        if (decimals >= 0) {
            if (++decimals > 2) return std::nullopt;
            fen = fen * 10 + (c - '0');
        } else {
            if (++digits > 12) return std::nullopt;
            yuanPart = yuanPart * 10 + (c - '0');
        }
    }
    if (digits == 0 || decimals == 0) return std::nullopt;
    if (decimals == 1) fen *= 10;
    return yuanPart * 100 + fen;
}

std::vector<Finding> findBrokenTexts(const ScreenNode& screen) {
    std::vector<Finding> found;
    walk(screen, [&](const ScreenNode& node, const Path& ancestors) {
        if (!node.isShown() || node.text.empty()) return;
        if (auto word = brokenWordIn(node.text)) found.push_back({"broken text", describeNode(node, ancestors) + " reads " + *word});
    });
    return found;
}

std::vector<Finding> findWaits(const ScreenNode& screen) {
    std::vector<Finding> found;
    walk(screen, [&](const ScreenNode& node, const Path& ancestors) {
        if (node.isShown() && !node.waitingFor.empty())
            found.push_back({"still loading", pageOf(node, ancestors) + " shows " + node.waitingFor + " (" + node.className + ")"});
    });
    return found;
}

namespace {

// Whether one of the texts shows a text the walk typed, whole or cut short with an ellipsis.
bool showsTyped(const std::vector<std::string>& texts, const std::vector<std::string>& typed) {
    return std::any_of(texts.begin(), texts.end(), [&](const std::string& text) {
        std::string shown = trimmed(text);
        for (const char* ellipsis : {"…", "..."})
            if (shown.ends_with(ellipsis)) shown.resize(shown.size() - std::string(ellipsis).size());
        return std::any_of(typed.begin(), typed.end(), [&](const std::string& t) {
            return !t.empty() && (shown.find(t) != std::string::npos || (shown.size() >= 6 && t.starts_with(shown)));
        });
    });
}

}  // namespace

std::vector<Finding> findRecordsTwice(const ScreenNode& screen, const std::vector<std::string>& typed) {
    std::vector<Finding> found;
    walk(screen, [&](const ScreenNode& list, const Path& ancestors) {
        if (!list.isList || !list.isShown()) return;
        std::map<std::string, int> seen;
        for (const auto& row : list.children) {
            if (!row.isRow || !row.isShown()) continue;
            std::vector<std::string> texts;
            shownTexts(row, texts);
            // A record's row shows it by more than one text (a title and its author, a name and a
            // price); a row of one text is a heading, a paragraph or a setting.
            if (texts.size() < 2 || std::none_of(texts.begin(), texts.end(), holdsWord)) continue;
            if (showsTyped(texts, typed)) continue;
            if (++seen[joined(texts)] == 2)
                found.push_back({"record twice", pageOf(list, ancestors) + ": two rows of " + list.className + " read " + inQuotes(joined(texts))});
        }
    });
    return found;
}

namespace {

bool namesASum(const std::string& label) {
    for (const char* word : {"合计", "总计", "运费", "实付", "应付"})
        if (label.find(word) != std::string::npos) return true;
    return false;
}

}  // namespace

std::vector<Finding> findWrongPrices(const ScreenNode& screen, const SeedRecords& goods) {
    std::vector<Finding> found;
    walk(screen, [&](const ScreenNode& title, const Path& ancestors) {
        if (!title.isShown() || title.text.empty()) return;
        const auto* prices = goods.pricesOf(title.text);
        if (!prices) return;
        // The smallest card around the title that shows a price: within its row, or its page.
        for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) {
            const ScreenNode& card = **it;
            if (card.isList) return;
            std::vector<std::string> texts;
            shownTexts(card, texts);
            const bool otherGoods = std::any_of(texts.begin(), texts.end(), [&](const std::string& t) {
                return t != title.text && goods.pricesOf(t);
            });
            if (otherGoods) return;
            bool priced = false;
            for (size_t i = 0; i < texts.size(); ++i) {
                const std::string& t = texts[i];
                auto fen = priceIn(t);
                if (!fen) continue;
                // A sum named by the label before it ("商品合计", "运费") is an order's, not the goods' price.
                if (i > 0 && namesASum(texts[i - 1])) continue;
                priced = true;
                if (!prices->count(*fen)) {
                    std::string seed;
                    for (int64_t p : *prices) seed += (seed.empty() ? "" : ", ") + yuan(p);
                    found.push_back({"wrong price", pageOf(title, ancestors) + ": " + inQuotes(title.text) + " shows " + inQuotes(trimmed(t)) +
                                                        ", the seed's prices are " + seed});
                }
            }
            if (priced || card.isRow || !card.page.empty()) return;
        }
    });
    return found;
}

namespace {

// The count a text gives for a list: one number, after "共" or inside brackets ("共12条",
// "共搜索出12个", "全部评论(12)", "（12）"), or after " · " ("晒物 · 12"); nothing for a text with no such
// count or with more than one number.
std::optional<int64_t> countIn(const std::string& text) {
    std::vector<int64_t> numbers;
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size();) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        starts.push_back(i);
        int64_t n = 0;
        for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && n < 1'000'000'000; ++i) n = n * 10 + (text[i] - '0');
        numbers.push_back(n);
    }
    if (numbers.size() != 1) return std::nullopt;
    const std::string before = text.substr(0, starts[0]);
    const bool counted = before.find("共") != std::string::npos || before.ends_with("(") || before.ends_with("（") ||
                         before.ends_with(" · ");
    return counted ? std::optional<int64_t>(numbers[0]) : std::nullopt;
}

// The rows of a list's section (every section for -1) and the most records a row of it shows (the
// most seed titles a shown row holds, at least one).
struct RecordsShown {
    int64_t rows = 0;
    int64_t perRow = 1;
    // Whether n records fill these rows (the last row of several may be partly filled).
    bool matches(int64_t n) const { return perRow == 1 ? n == rows : (n + perRow - 1) / perRow == rows; }
    std::string toString() const {
        std::string said = std::to_string(rows) + (rows == 1 ? " row" : " rows");
        if (perRow > 1) said += " of " + std::to_string(perRow);
        return said;
    }
};

RecordsShown recordsShown(const ScreenNode& list, int64_t section, const SeedRecords& seed) {
    RecordsShown shown;
    for (size_t s = 0; s < list.sectionRows.size(); ++s)
        if (section < 0 || static_cast<int64_t>(s) == section) shown.rows += list.sectionRows[s];
    for (const auto& row : list.children) {
        if (!row.isRow || !row.isShown() || (section >= 0 && row.section != section)) continue;
        std::vector<std::string> texts;
        shownTexts(row, texts);
        const auto titles = std::count_if(texts.begin(), texts.end(), [&](const std::string& t) { return seed.isTitle(t); });
        shown.perRow = std::max<int64_t>(shown.perRow, titles);
    }
    return shown;
}

}  // namespace

std::vector<Finding> findWrongCounts(const ScreenNode& screen, const SeedRecords& seed) {
    std::vector<Finding> found;
    walk(screen, [&](const ScreenNode& list, const Path& ancestors) {
        if (!list.isList || !list.isShown() || !list.loadedToEnd) return;
        const std::string page = pageOf(list, ancestors);
        // The counts over this list: its own (in its header, a section's header), and right above it.
        struct Over {
            const ScreenNode* node;
            int64_t n;
            int64_t section;
            bool inList;
        };
        std::vector<Over> counts;
        std::function<void(const ScreenNode&, int64_t, bool)> collect = [&](const ScreenNode& node, int64_t section, bool unselected) {
            if (!node.isShown() || node.isRow || node.isList) return;
            if (node.headerOfSection >= 0) section = node.headerOfSection;
            if (node.isControl) unselected = !node.selected;
            if (!unselected && !node.text.empty())
                if (auto n = countIn(node.text)) counts.push_back({&node, *n, section, true});
            for (const auto& child : node.children) collect(child, section, unselected);
        };
        for (const auto& child : list.children) collect(child, -1, false);
        const ui::Rect& l = list.shownRect;
        walk(screen, [&](const ScreenNode& node, const Path& nodeAncestors) {
            if (!node.isShown() || node.text.empty() || pageOf(node, nodeAncestors) != page) return;
            // Not a text of the list itself (a row scrolled up to its top edge).
            if (std::find(nodeAncestors.begin(), nodeAncestors.end(), &list) != nodeAncestors.end()) return;
            const ui::Rect& r = node.shownRect;
            const bool above = r.maxY() <= l.minY() + 1 && r.maxY() >= l.minY() - 44 && r.maxX() > l.minX() && r.minX() < l.maxX();
            if (!above) return;
            for (auto it = nodeAncestors.rbegin(); it != nodeAncestors.rend(); ++it)
                if ((*it)->isControl && !(*it)->selected) return;
            if (node.isControl && !node.selected) return;
            if (auto n = countIn(node.text)) counts.push_back({&node, *n, -1, false});
        });
        // A count in the list stands right above a shown row of what it counts (a header's other
        // counts, of a circle's members or its items, are no count of the rows).
        auto overRows = [&](const ScreenNode& count, int64_t section) {
            const ui::Rect& c = count.shownRect;
            return std::any_of(list.children.begin(), list.children.end(), [&](const ScreenNode& row) {
                if (!row.isRow || !row.isShown() || (section >= 0 && row.section != section)) return false;
                const ui::Rect& r = row.shownRect;
                return c.minY() < r.minY() && std::abs(r.minY() - c.maxY()) <= 44;
            });
        };
        for (const auto& c : counts) {
            if (c.inList && !overRows(*c.node, c.section)) continue;
            const auto shown = recordsShown(list, c.section, seed);
            if (shown.matches(c.n)) continue;
            Finding f{"wrong count", page + ": " + inQuotes(c.node->text) + " over " + list.className + " of " + shown.toString()};
            // A button's title shows in its label too: one finding.
            if (std::find(found.begin(), found.end(), f) == found.end()) found.push_back(std::move(f));
        }
    });
    return found;
}

namespace {

// The most a bar of a page is high: a strip along its top or its bottom edge, across it.
constexpr double kBarHeight = 64;

// A strip across the page along its top or its bottom edge (a head bar of the page's own, a bar of
// actions below), which is no list and no row of one.
bool isStrip(const ScreenNode& node, const ui::Rect& page) {
    if (node.isList || node.isRow) return false;
    const ui::Rect& r = node.shownRect;
    if (r.width() < page.width() * 0.9 || r.height() > kBarHeight) return false;
    return r.minY() <= page.minY() + 1 || r.maxY() >= page.maxY() - 1;
}

// Whether the node or a node below it shows something of the page's own: a text, a text input,
// a picture; a bar, a control, a notice and what is in them are not the page's content.
bool showsContent(const ScreenNode& node, const ui::Rect& page) {
    if (!node.isShown() || node.isBar || node.isControl || node.isNotice || isStrip(node, page)) return false;
    if (node.isInput || node.takesText || node.showsPicture || !trimmed(node.text).empty()) return true;
    return std::any_of(node.children.begin(), node.children.end(), [&](const ScreenNode& child) { return showsContent(child, page); });
}

bool showsWait(const ScreenNode& node) {
    if (!node.isShown()) return false;
    if (!node.waitingFor.empty()) return true;
    return std::any_of(node.children.begin(), node.children.end(), showsWait);
}

bool holdsPage(const ScreenNode& node) {
    return std::any_of(node.children.begin(), node.children.end(),
                       [](const ScreenNode& child) { return (!child.page.empty() && child.isShown()) || holdsPage(child); });
}

// A page too little of which shows (a page sliding in, one of a pager at its edge) is not judged.
constexpr double kLeastPageSide = 100;

// The pages that show (the innermost pages: a navigation or a tab bar controller holds the
// pages it shows) and show nothing of their own and no wait.
std::vector<const ScreenNode*> emptyPages(const ScreenNode& screen) {
    std::vector<const ScreenNode*> pages;
    walk(screen, [&](const ScreenNode& node, const Path&) {
        if (node.page.empty() || !node.isShown() || holdsPage(node)) return;
        if (node.shownRect.width() < kLeastPageSide || node.shownRect.height() < kLeastPageSide) return;
        const bool content = node.takesText || std::any_of(node.children.begin(), node.children.end(), [&](const ScreenNode& child) {
                                 return showsContent(child, node.shownRect);
                             });
        if (!content && !showsWait(node)) pages.push_back(&node);
    });
    return pages;
}

bool noticeShown(const ScreenNode& screen) {
    bool shown = false;
    walk(screen, [&](const ScreenNode& node, const Path& ancestors) {
        if (shown || !node.isShown() || trimmed(node.text).empty()) return;
        shown = node.isNotice || std::any_of(ancestors.begin(), ancestors.end(), [](const ScreenNode* a) { return a->isNotice; });
    });
    return shown;
}

}  // namespace

std::vector<Finding> findEmptyPages(const ScreenNode& screen, const std::set<uintptr_t>& told) {
    std::vector<Finding> found;
    if (noticeShown(screen)) return found;
    for (const ScreenNode* page : emptyPages(screen))
        if (!told.count(page->pageId))
            found.push_back({"page left empty", page->page + " shows nothing of its own (no text, no picture)"});
    return found;
}

std::set<uintptr_t> emptyPagesUnderNotice(const ScreenNode& screen) {
    std::set<uintptr_t> pages;
    if (!noticeShown(screen)) return pages;
    for (const ScreenNode* page : emptyPages(screen)) pages.insert(page->pageId);
    return pages;
}

namespace {

// Parameters every request carries (who asks, the product) or that move with paging.
bool tellsNothing(const std::string& key) { return key == "uid" || key == "pname" || key == "size" || key == "start"; }

// "product/info.json?id=99999": the path and what it asked for.
std::string requestName(const net::SentRequest& request, bool withStart = false) {
    std::map<std::string, std::string> params;
    for (const auto* list : {&request.query, &request.form})
        for (const auto& [key, value] : *list)
            if (!tellsNothing(key) || (withStart && key == "start")) params.emplace(key, value);
    std::string name = request.path;
    char joiner = '?';
    for (const auto& [key, value] : params) {
        name += joiner + key + "=" + value;
        joiner = '&';
    }
    return name;
}

bool carriesTyped(const net::SentRequest& request, const std::vector<std::string>& typed) {
    for (const auto* list : {&request.query, &request.form})
        for (const auto& [key, value] : *list)
            for (const auto& t : typed)
                if (!t.empty() && value.find(t) != std::string::npos) return true;
    return false;
}

// The envelope of a JSON answer; nil for an answer that is none (a page, a picture).
fnd::Value envelopeOf(const net::SentRequest& request) {
    if (request.answerBody.empty() || request.answerBody.front() != '{') return {};
    fnd::Value answer = fnd::Value::fromJSON(request.answerBody);
    return answer.isDictionary() && answer.get("status").isNumber() ? answer : fnd::Value();
}

}  // namespace

namespace {

// Refusals the app leaves to the server by design: a user's page offers its follow button on the
// person's own page too, and the server says no.
struct DesignedRefusal {
    const char* path;
    const char* message;
};
constexpr DesignedRefusal kDesignedRefusals[] = {{"care/edit.json", "不能关注自己"}};

bool isDesignedRefusal(const net::SentRequest& request, const std::string& message) {
    return std::any_of(std::begin(kDesignedRefusals), std::end(kDesignedRefusals),
                       [&](const DesignedRefusal& r) { return request.path == r.path && message == r.message; });
}

}  // namespace

std::vector<Finding> findRefusals(const std::vector<net::SentRequest>& answered, const std::string& server,
                                  const std::vector<std::string>& typed) {
    std::vector<Finding> found;
    for (const auto& request : answered) {
        if (!request.answered || request.answerStatus == 0 || !request.isTo(server)) continue;
        // An error status of HTTP counts as such; its envelope, if any, says why.
        const fnd::Value envelope = envelopeOf(request);
        const bool httpOK = request.answerStatus >= 200 && request.answerStatus < 300;
        if (httpOK && envelope.isNil()) continue;
        const int64_t status = httpOK ? envelope.get("status").intValue() : request.answerStatus;
        const std::string message = envelope.get("message").stringValue();
        if (httpOK && (status == 200 || status == 201 || status == 202)) continue;
        if (httpOK && status == 403 && request.path == "order/finishPay.json") continue;
        const bool provoked = status >= 400 && status < 500 && status != 401 && status != 404 && carriesTyped(request, typed);
        if (provoked || isDesignedRefusal(request, message)) continue;
        std::string detail = requestName(request) + " answered " + std::to_string(status);
        if (!message.empty()) detail += " " + inQuotes(message);
        found.push_back({"server refused", detail});
    }
    return found;
}

namespace {

// A few fields that name a record for a person: its title or name, and its id.
std::string recordSummary(const fnd::Value& record) {
    std::string said;
    for (const char* key : {"title", "nick", "name", "content", "id", "tid", "pid", "uid"}) {
        const fnd::Value value = record.get(key);
        if (value.isNil() || value.isContainer()) continue;
        const std::string text = value.isString() ? value.stringValue() : value.toJSON();
        said += (said.empty() ? "" : ", ") + std::string(key) + " " + text;
    }
    return said.empty() ? record.toJSON().substr(0, 80) : said;
}

}  // namespace

std::vector<Finding> LoadedLists::take(const net::SentRequest& answered) {
    std::vector<Finding> found;
    if (!answered.answered || !answered.hasParam("start")) return found;
    const fnd::Value envelope = envelopeOf(answered);
    if (envelope.isNil()) return found;
    const fnd::Value attachment = envelope.get("attachment");
    std::vector<std::pair<std::string, fnd::Value>> arrays;
    if (attachment.isArray()) arrays.emplace_back("", attachment);
    else if (attachment.isDictionary())
        for (const auto& [key, value] : attachment.entries())
            if (value.isArray()) arrays.emplace_back(key, value);
    const bool firstPage = answered.param("start") == "0" || answered.param("start").empty();
    for (const auto& [key, array] : arrays) {
        const std::string name = requestName(answered) + (key.empty() ? "" : " " + key);
        auto& held = lists_[name];
        if (firstPage) held.clear();
        std::vector<std::pair<std::string, const fnd::Value*>> records;
        size_t repeated = 0;
        for (const auto& record : array.items())
            if (record.isDictionary()) {
                records.emplace_back(record.toJSON(), &record);
                repeated += held.count(records.back().first);
            }
        // What every page carries beside its rows (a user's verified items, a community's
        // experts), much the same each time, is no page of the list.
        if (!firstPage && !records.empty() && repeated * 2 >= records.size()) continue;
        for (const auto& [text, record] : records)
            if (!held.insert(text).second)
                found.push_back({"record twice", name + " answered one record twice (" + recordSummary(*record) + ")"});
    }
    return found;
}

}  // namespace sim
