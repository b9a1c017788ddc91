#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>

#include "Catalogue.h"
#include "ListPages.h"
#include "Records.h"
#include "StateContext.h"

namespace demo {

class Call;
class StateRouter;

// Tags and categories, as the state's world holds them: the categories a post can be published in
// (`tab/list.json`, and as the top tags `tag/top.json`), the hot tags of the screening page (their rank), a tag's sub-tags in their
// groups with the circle of its category, a category's page on the home tab (its posts, newest
// first, with its grading levels and goods theme), and what carries a tag: its posts (the tags a post names
// and those of its photos), newest first, and its goods, each list counted. A tag the state does
// not hold is refused.
class TagsArea {
public:
    TagsArea(Records& records, Catalogue& catalogue) : records_(records), catalogue_(catalogue) {}
    void install(StateRouter& router);

    // ApiError 404 "标签不存在" for a tag the state does not hold.
    static void requireTag(StateDatabase& db, int64_t tag);
    // The posts carrying the tag, for a list of posts p.
    static ListCondition postsOfTag(int64_t tag);
    // The goods carrying the tag, for a list of goods g.
    static ListCondition goodsOfTag(int64_t tag);
    // The tags put on the uploaded picture mid (`tag/editPicTag.json`), as a post card's
    // `imagetags`: {id (a tag of the state's), name, left, top, type}.
    static nlohmann::json pictureTags(StateDatabase& db, int64_t mid);

private:
    Reply categories(Call& call);
    Reply categoryPage(Call& call);
    Reply topTags(Call& call);
    Reply hotTags(Call& call);
    Reply subTags(Call& call);
    Reply postsTagged(Call& call);
    Reply goodsTagged(Call& call);
    Reply tagPicture(Call& call);

    Records& records_;
    Catalogue& catalogue_;
};

}  // namespace demo
