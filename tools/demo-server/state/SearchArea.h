#pragma once

#include <string>

#include "Catalogue.h"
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
