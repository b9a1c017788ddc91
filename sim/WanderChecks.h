#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ScreenSnapshot.h"
#include "net/RequestRecorder.h"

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
// setting) or whose texts hold no word (only numbers and signs) tells no record. Rows that show a
// text the walk typed (`typed`: its replies, its posts) may be records of its own that read alike;
// whether they are one record is for the server's answers to tell (LoadedLists).
std::vector<Finding> findRecordsTwice(const ScreenNode& screen, const std::vector<std::string>& typed = {});
// A page on the screen that shows nothing of its own: no text, no text input (a page that takes
// text, a conversation, is there to be written in), no picture beyond its bars (a strip at most 64
// points high across its top or its bottom), its buttons and the app's own pictures (the words of
// an empty list are text). A page that
// still shows a wait is left to findWaits; while a notice is over the screen (the overlay that
// says why a page could not load) none is empty, and the pages in `told` (by pageId) showed one
// before (emptyPagesUnderNotice).
std::vector<Finding> findEmptyPages(const ScreenNode& screen, const std::set<uintptr_t>& told = {});
// The pages that show nothing of their own while a notice with a text is over the screen.
std::set<uintptr_t> emptyPagesUnderNotice(const ScreenNode& screen);

// What the app asked of the server and what it was answered: the answer is a success when its
// HTTP status is and its envelope's `status` is 200, 201 or 202 (403 too where a payment waits for
// the server's confirmation, "order/finishPay.json"). Any other answer of the server (`server`, its
// base URL) is a fault, unless the walk provoked it: a request that carries a text the walk typed
// (`typed`: a made-up code, a word in a form) refused with a 4xx status other than 401 (not
// signed in) and 404 (no such record), or a refusal the app leaves to the server by design
// (following oneself). A request that got no answer (cancelled, cut off) is none.
std::vector<Finding> findRefusals(const std::vector<net::SentRequest>& answered, const std::string& server,
                                  const std::vector<std::string>& typed = {});

// The records each list of the app loaded, page by page, from the server's answers. A request
// with a `start` is a page of the list named by its path and its other parameters; its records
// are the elements of the arrays of records in its answer's attachment (the attachment itself or
// an array member of it); a first page (start 0) begins the list again, and an array of a next
// page half or more of whose records the list holds already is what every page carries beside its
// rows, no page of them. One record twice in a list (every field the same: the same record, not
// two that read alike) is a fault, on screen or not.
class LoadedLists {
public:
    std::vector<Finding> take(const net::SentRequest& answered);

private:
    // Each list's records (their JSON text) so far.
    std::map<std::string, std::set<std::string>> lists_;
};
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
