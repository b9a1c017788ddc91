#include "WanderChecks.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>

#include "foundation/Files.h"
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

std::vector<Finding> findRecordsTwice(const ScreenNode& screen) {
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

}  // namespace sim
