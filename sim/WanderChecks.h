#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ScreenSnapshot.h"

namespace sim {

// What the wanderer found wrong on a screen: the check that failed and what it saw, in words that
// stay the same every step the same fault shows (the page, the view's class, the texts).
struct Finding {
    std::string check;
    std::string detail;
    bool operator==(const Finding&) const = default;
};

// What the demo data's seed (DATA/seed) says of its records: the prices a person may see for each
// goods (its price, its price before the discount, its SKUs' prices, in fen), and the titles that
// name a post or a goods in a row.
class SeedRecords {
public:
    static std::optional<SeedRecords> read(const std::filesystem::path& dataDir, std::string* error);
    void addPrice(const std::string& goodsTitle, int64_t fen);
    void addTitle(const std::string& title) { titles_.insert(title); }
    // Nothing for a text that is no goods' title.
    const std::set<int64_t>* pricesOf(const std::string& title) const;
    bool isTitle(const std::string& text) const;

private:
    std::map<std::string, std::set<int64_t>> prices_;
    std::set<std::string> titles_;
};

// The checks of a screen that the app has settled on. Each looks at what is shown (on the screen,
// not hidden) and answers one finding per fault.

// A text that reads "null", "(null)", "nan" or "undefined" (as a word, any case), or a raw brace
// of JSON.
std::vector<Finding> findBrokenTexts(const ScreenNode& screen);
// A spinner, a loading footer or header, or a placeholder or missing picture.
std::vector<Finding> findWaits(const ScreenNode& screen);
// Two rows of one list that read the same: the same post, goods, person or reply twice. A row is
// told by its texts (in order); a row of one text (a heading, a paragraph of a post's body, a
// setting) or whose texts hold no word (only numbers and signs) tells no record.
std::vector<Finding> findRecordsTwice(const ScreenNode& screen);
// A price beside a goods' title (in its row or card, with no other goods' title there) that is
// none of the seed's prices for it.
std::vector<Finding> findWrongPrices(const ScreenNode& screen, const SeedRecords& seed);
// A count over a list that holds all its rows that is not the number of records it shows. A count
// is a text with one number ("共12条", "全部评论(12)", "（12）") or the selected tab's ("晒物 · 12"; a
// tab not selected counts nothing); it is over the list when it is right above the list, or in
// its header or a section's header (then it counts that section) right above a shown row. A row shows as many records as
// the most seed titles a shown row of its section holds (posts two to a row), at least one.
std::vector<Finding> findWrongCounts(const ScreenNode& screen, const SeedRecords& seed);

// The price a text shows in fen ("¥1299", "￥1,299.00", "¥ 99.5起", "1399.00元"); nothing for any
// other text.
std::optional<int64_t> priceIn(const std::string& text);

}  // namespace sim
