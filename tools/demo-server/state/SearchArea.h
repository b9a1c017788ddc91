#pragma once

#include <string>

#include "Catalogue.h"
#include "ListPages.h"
#include "Records.h"
#include "StateContext.h"

namespace demo {

class Call;
class StateRouter;

// Searches over what the state holds: posts (title or text) and goods (title) by keyword, by tag or
// both (a tag the state does not hold is refused), and people (nickname) by keyword; a search for
// nothing finds nothing. The official item and tag names are the state's items and tags, narrowed
// to the names holding the text typed.
class SearchArea {
public:
    SearchArea(StateContext& context, Records& records, Catalogue& catalogue)
        : context_(context), records_(records), catalogue_(catalogue) {}
    void install(StateRouter& router);

    // "%keyword%" for LIKE … ESCAPE '\', with the keyword's own % _ and \ taken literally.
    static std::string pattern(const std::string& keyword);
    // The rows (by their key column) one of whose texts holds the keyword as LIKE '%keyword%'
    // finds it (Latin letters in either case), the keyword within its length (TextLimits). A
    // keyword of three characters or more is looked up in the texts' search index (StateDatabase:
    // the rows holding its runs of three characters) and only the rows found are matched; a
    // shorter one, which holds no run of three, is matched over the rows, each text within its
    // own length.
    static ListCondition holding(const std::string& keyword, const std::string& key, const std::string& index,
                                 const std::vector<std::string>& texts);

private:
    Reply everything(Call& call);
    Reply goods(Call& call);
    Reply people(Call& call);
    Reply posts(Call& call);
    static Reply officialNames(Call& call, bool items);
    // The posts and the goods holding the keyword (if any) and carrying the tag (if any).
    nlohmann::json postPage(const std::string& keyword, int64_t tag, int64_t start, int64_t size, int64_t* total);
    nlohmann::json goodsPage(const std::string& keyword, int64_t tag, int64_t start, int64_t size, int64_t* total);

    StateContext& context_;
    Records& records_;
    Catalogue& catalogue_;
};

}  // namespace demo
