/*
 * Answers the app's requests about posts: the feed, a post's page, lists by item, goods or tag,
 * likes and favourites, publishing and deleting. Handlers read their parameters from the Call,
 * work on the shared database through Records, Items and the catalogue, and wrap the result in a
 * Reply. publish() turns the app's marked-up text into JSON blocks, which builtPage() reads back;
 * pageOf() then lays the current counts and the viewer's own marks over that page. The feed's
 * first page also records the viewer's visit, from which missed() later works out its list.
 */
#include "PostsArea.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "ApiError.h"
#include "Call.h"
#include "ListPages.h"
#include "MediaUses.h"
#include "PeopleArea.h"
#include "StateRouter.h"
#include "TextLimits.h"
#include "WebPagesArea.h"
#include "TagsArea.h"
#include "ThemesArea.h"
#include "WriteBudget.h"

namespace demo {

using json = nlohmann::json;

namespace {

constexpr int64_t kFirstPostId = 90001;
constexpr int64_t kRepliesOnPage = 20;
constexpr int64_t kLikersOnPage = 20;
constexpr size_t kSummaryLength = 120;  // bytes of the first paragraph kept for the cards

// A post's text from the app is a run of blocks parted by kBlockEnd, each holding a kind and its
// values parted by kField. Neither marker contains the other, so cutting into blocks first and
// fields second is unambiguous.
const std::string kBlockEnd = "_ZARVTC_";
const std::string kField = "_ZARVT_";

// Gives one part more than there are separators, empty ones included: "a,b," by "," gives "a", "b"
// and "". The separator must not be empty, or the search would never advance.
std::vector<std::string> split(const std::string& text, const std::string& by) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t at = text.find(by); at != std::string::npos; at = text.find(by, from)) {
        parts.push_back(text.substr(from, at - from));
        from = at + by.size();
    }
    parts.push_back(text.substr(from));
    return parts;
}

// The first `limit` bytes of text, cut at a character boundary.
std::string cut(const std::string& text, size_t limit) {
    if (text.size() <= limit) return text;
    // A UTF-8 continuation byte has the form 10xxxxxx, so the cut steps back until it stands on a
    // character's first byte. Two characters of three bytes cut at 4 give end = 3, which keeps the
    // first one whole.
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

// Blocks marked "title" are passed over, so a summary made from this does not repeat the post's
// title. Without a paragraph the result is empty.
std::string firstText(const json& blocks) {
    for (const auto& b : blocks)
        if (b.value("t", 0) == 1 && !b.contains("title")) return b.value("c", std::string());
    return {};
}

// One malformed or non-positive id refuses the whole list, so callers never act on part of it.
std::vector<int64_t> idList(const std::string& text) {
    std::vector<int64_t> ids;
    for (const auto& part : split(text, ",")) {
        auto id = Call::parseInteger(part);
        if (!id || *id <= 0) throw ApiError::badParameter();
        ids.push_back(*id);
    }
    return ids;
}

// The feed's posts, newest first.
const ListQuery& feedPosts() {
    // Counting and paging share this one query, so the total and the offsets into the list refer
    // to the same set of posts.
    static const ListQuery list{"posts", "feed = 1 AND deleted = 0", {}, {{"time"}, {"id"}}, {"posts"}};
    return list;
}

}  // namespace

// The handlers capture this object by pointer, so it must outlive the router's use of them. Two
// paths lead to postsAboutItem(), and detail() serves both kinds of post page by its flag.
void PostsArea::install(StateRouter& router) {
    router.add("home/home101.json", [this](Call& c) { return feed(c); });
    router.add("home/miss.json", [this](Call& c) { return missed(c); });
    router.add("topic/info.json", [this](Call& c) { return detail(c, false); });
    router.add("topic/vInfo.json", [this](Call& c) { return detail(c, true); });
    router.add("topic/myTopic.json", [this](Call& c) { return myPosts(c); });
    router.add("topic/edit.json", [this](Call& c) { return publish(c); });
    router.add("topic/video.json", [this](Call& c) { return publishVideo(c); });
    router.add("topic/del.json", [this](Call& c) { return remove(c); });
    router.add("topic/praise.json", [this](Call& c) { return like(c); });
    router.add("topic/collect.json", [this](Call& c) { return favourite(c); });
    router.add("topic/myCollOrPar.json", [this](Call& c) { return likedOrFavoured(c); });
    router.add("topic/listByArticle.json", [this](Call& c) { return postsAboutItem(c); });
    router.add("topic/list.json", [this](Call& c) { return postsAboutItem(c); });
    router.add("topic/listbyProduct.json", [this](Call& c) { return postsAboutGoods(c); });
    router.add("topic/getByArticleWord.json", [this](Call& c) { return postsAboutItemWithWord(c); });
}

// ---- the feed

json PostsArea::feedPage(int64_t start, int64_t size, int64_t* total) {
    auto& db = context_.db;
    // Parsed on first use and kept in the object afterwards, so a later change to the stored rows
    // is not seen here. Text that does not parse gives a value that is no array, and the feed is
    // then posts alone.
    if (!feedRows_) feedRows_ = json::parse(db.meta("feedRows"), nullptr, false);
    const json& inserts = *feedRows_;
    const int64_t postCount = db.lists().count(feedPosts());
    // The rows of other kinds at their places, as long as posts reach that far.
    std::vector<std::pair<int64_t, json>> placed;
    if (inserts.is_array())
        for (const auto& insert : inserts) {
            // "at" is a position in the finished feed, inserts counted, and the rows must come in
            // ascending order of it. With 5 posts and inserts at 3, 6 and 8: 3 - 0 and 6 - 1 are
            // within 5, so both are placed; 8 - 2 = 6 is not, and the loop stops. The total is
            // then 7.
            const int64_t at = insert.value("at", int64_t{0});
            if (at - static_cast<int64_t>(placed.size()) > postCount) break;
            placed.emplace_back(at, insert.value("row", json::object()));
        }
    *total = postCount + static_cast<int64_t>(placed.size());
    const int64_t end = std::min(start + size, *total);
    json rows = json::array();
    if (start >= end) return rows;
    // Turns a feed position into an index among the posts alone by taking off the inserts before
    // it. With inserts at 3 and 6, position 4 is post 3.
    auto postIndex = [&](int64_t position) {
        int64_t before = 0;
        for (const auto& p : placed)
            if (p.first < position) ++before;
        return position - before;
    };
    const int64_t first = postIndex(start);
    auto insertAt = [&](int64_t position) {
        return std::find_if(placed.begin(), placed.end(), [&](const auto& p) { return p.first == position; });
    };
    // Inserts use up places on the page, so fewer posts than its size may be needed. Positions 4
    // to 6 with an insert at 6 need two posts, starting at index 3.
    int64_t postsOnPage = 0;
    for (int64_t position = start; position < end; ++position)
        if (insertAt(position) == placed.end()) ++postsOnPage;
    // The page's posts are found on the index alone; only they are read whole.
    StateDatabase::Args args;
    const std::string ids = ListPages::placeholders(db.lists().ids(feedPosts(), first, postsOnPage), args);
    std::vector<json> posts = records_.posts(std::string("SELECT ") + Records::kPostColumns + Records::kPostsFrom +
                                                 " WHERE p.id IN (" + ids + ") ORDER BY p.time DESC, p.id DESC",
                                             args);
    // The posts were read in the same order as the index lists them, so handing them out one after
    // another fills the free positions correctly.
    size_t next = 0;
    for (int64_t position = start; position < end; ++position) {
        auto insert = insertAt(position);
        if (insert != placed.end()) {
            rows.push_back(feedRow(insert->second));
        } else if (next < posts.size()) {
            rows.push_back({{"f", 1}, {"topic", std::move(posts[next++])}});
        }
    }
    return rows;
}

// Stored rows mostly name things by id; this fills in their present data when the feed is read. A
// row of another kind, or one whose goods or theme cannot be found, goes out as it was stored.
json PostsArea::feedRow(json row) {
    if (!row.is_object()) return row;
    switch (row.value("f", 0)) {
    case kGoodsRow: {
        const json named = row.value("product", json::object());
        const int64_t goodsId = named.is_object() ? named.value("id", int64_t{0}) : 0;
        auto card = catalogue_.goodsLink(goodsId);
        if (!card) return row;
        (*card)["productid"] = goodsId;
        if (const std::string former = catalogue_.formerPrice(goodsId); !former.empty()) (*card)["yprice"] = former;
        // Under it, what people say of the item it offers: the face of the newest post about it.
        if (const auto item = items_.ofGoods(goodsId)) {
            // The condition from postIdsAbout() takes the item at three places, hence the same id
            // three times in the arguments.
            const auto newest = records_.newestPostAmong(Items::postIdsAbout("?"), {*item, *item, *item});
            if (const auto brief = items_.brief(*item); brief && newest)
                (*card)["article"] = {{"id", *item},
                                      {"tc", "“" + (*brief)["name"].get<std::string>() + "”的真实使用感受，看看大家怎么说"},
                                      {"head", (*newest)["user"]["head"]}};
        }
        row["product"] = *card;
        return row;
    }
    case kGoodsStripRow: {
        const json named = row.value("ptheme", json::object());
        const int64_t themeId = named.is_object() && named.contains("pt") ? named["pt"].value("id", int64_t{0}) : 0;
        const json theme = json::parse(context_.db.meta("goodsTheme." + std::to_string(themeId)), nullptr, false);
        // A missing or unreadable theme parses to something other than an object, and the row
        // keeps its stored content.
        if (!theme.is_object()) return row;
        json tiles = json::array();
        for (const auto& chosen : theme.value("goods", json::array())) {
            // The limit counts tiles made, not goods tried: goods without a link are skipped and
            // leave their place to the next ones.
            if (tiles.size() >= kStripGoods) break;
            const int64_t goodsId = chosen.is_object() ? chosen.value("id", int64_t{0}) : 0;
            if (auto tile = catalogue_.goodsLink(goodsId)) {
                (*tile)["productid"] = goodsId;
                tiles.push_back(std::move(*tile));
            }
        }
        row["ptheme"] = {{"pt", {{"id", themeId}, {"title", theme.value("title", "")}}}, {"ps", tiles}};
        return row;
    }
    case kPostsStripRow: {
        // An entry of "ts" is either a bare post id or an object with an "id". Posts that are not
        // found drop out, so the strip may be shorter than the stored list.
        json posts = json::array();
        for (const auto& named : row.value("ts", json::array()))
            if (auto post = records_.postById(named.is_number_integer() ? named.get<int64_t>() : named.value("id", int64_t{0})))
                posts.push_back(std::move(*post));
        row["ts"] = posts;
        return row;
    }
    default: return row;
    }
}

Reply PostsArea::feed(Call& call) {
    json envelope = call.fileEnvelope();
    int64_t total = 0;
    envelope["attachment"]["datas"] = feedPage(call.start(), call.size(20), &total);
    envelope["attachment"]["total"] = total;
    // The category cards above the feed are the state's categories.
    json cards = json::array();
    call.db().each("SELECT id, name, pic FROM categories ORDER BY id", {}, [&](const StateDatabase::Row& row) {
        cards.push_back({{"id", row.integer(0)}, {"name", row.text(1)}, {"pic", row.text(2)}});
    });
    envelope["attachment"]["cards"] = cards;
    // Later pages must not count as a visit: scrolling on would otherwise move the visit time and
    // empty the list of missed posts.
    if (call.start() == 0) missedSinceLastVisit(call, envelope["attachment"]);
    return Reply::json(envelope);
}

namespace {

// The others' feed posts published after `since` (and up to `until`, when above 0), for a query
// over posts p.
ListCondition missedPosts(int64_t viewer, int64_t since, int64_t until) {
    // The upper bound is bound twice, once to test whether it applies and once to compare. Deleted
    // posts are not excluded here; the query that uses the condition has to do that.
    return {"p.feed = 1 AND p.time > ? AND p.uid != ? AND (? <= 0 OR p.time <= ?)", {since, viewer, until, until}, {}};
}

}  // namespace

// The second argument is a key prefix that ends in a dot, to which the viewer's id is added.
// Without a readable time of the viewer's own, the data's shared "feedVisit" is used, and failing
// that 0.
int64_t PostsArea::lastVisit(int64_t viewer, const char* which) {
    auto& db = context_.db;
    if (viewer > 0)
        if (const auto time = Call::parseInteger(db.meta(std::string(which) + std::to_string(viewer)))) return *time;
    return Call::parseInteger(db.meta("feedVisit")).value_or(0);
}

// The counts are those since the viewer's last first page (for a viewer who never opened one,
// since the data's visit): the whole days gone and the others' posts published meanwhile, so that
// a reload does not greet them again with what they have just seen. The visit before this one is
// kept for the missed posts' list (home/miss.json).
void PostsArea::missedSinceLastVisit(const Call& call, json& attachment) {
    const int64_t viewer = call.viewerOrNobody();
    auto& db = context_.db;
    const int64_t now = call.now();
    const int64_t last = lastVisit(viewer, "feedVisit.");
    const ListCondition missed = missedPosts(viewer, last, now);
    // Times are in milliseconds and the division drops part days: 30 hours are 108000000 /
    // 86400000 = 1 day. A visit time ahead of the clock gives 0, not a negative number.
    attachment["missdate"] = std::max<int64_t>(0, (now - last) / 86400000);
    // At most the newest kMissedPicked are picked: a first page costs the same however many
    // posts came since (for a visitor, whose visit is never kept, since the data's).
    StateDatabase::Args args = missed.args;
    args.push_back(kMissedPicked);
    attachment["misstopic"] =
        db.integer("SELECT COUNT(*) FROM (SELECT 1 FROM posts p WHERE p.deleted = 0 AND " + missed.sql + " LIMIT ?)", args).value_or(0);
    if (viewer <= 0) return;  // a visitor's read leaves no visit
    // Both keys are written together, and the earlier time was read before it is replaced. After
    // visits at 1000 and 5000, "before" holds 1000 and the visit 5000, so missed() lists posts
    // later than 1000 and up to 5000.
    db.setMeta("feedVisitBefore." + std::to_string(viewer), std::to_string(last));
    db.setMeta("feedVisit." + std::to_string(viewer), std::to_string(now));
}

// What the last first feed page counted as missed: the others' posts between the visit before it
// and it, newest first (the newest kMissedPicked of them).
Reply PostsArea::missed(Call& call) {
    const int64_t viewer = call.viewerOrNobody();
    // Without a recorded visit the upper bound is 0, which missedPosts() takes as none: a visitor
    // gets the others' posts since the data's visit, up to the newest.
    const bool visited = viewer > 0 && Call::parseInteger(call.db().meta("feedVisit." + std::to_string(viewer)));
    const ListCondition missed =
        missedPosts(viewer, lastVisit(viewer, "feedVisitBefore."), visited ? lastVisit(viewer, "feedVisit.") : 0);
    const json page = records_.newestPosts(missed, call.start(), call.size(10), kMissedPicked);
    json rows = json::array();
    for (const auto& post : page["topics"]) rows.push_back({{"f", 1}, {"topic", post}});
    return ok({{"total", page["total"]}, {"datas", rows}});
}

// ---- a post's page

json PostsArea::circleOf(int64_t category) {
    // The default stands when the category is 0, unknown or tied to no existing circle, so callers
    // can read "id" and "name" without a check.
    json found = {{"id", 0}, {"name", ""}};
    context_.db.each("SELECT c.id, c.name FROM categories k JOIN circles c ON c.id = k.circle WHERE k.id = ?", {category},
                     [&](const StateDatabase::Row& row) { found = {{"id", row.integer(0)}, {"name", row.text(1)}}; });
    return found;
}

// Collects the items a post has to do with from four sources in a fixed order: photo tags, linked
// items, hooks, then the post's other tags. An item found in several keeps the place of the first.
std::vector<int64_t> PostsArea::relatedItems(int64_t tid) {
    auto& db = context_.db;
    std::vector<int64_t> items;
    const auto add = [&](int64_t item) {
        // Drops ids of 0 or less, repeats, and items that have no brief. The sources below can
        // therefore pass on what they find unchecked.
        if (item > 0 && std::find(items.begin(), items.end(), item) == items.end() && items_.brief(item)) items.push_back(item);
    };
    // Its photo tags' items first, as the picture shows them.
    std::vector<int64_t> photoTags;
    if (auto card = db.text("SELECT card FROM posts WHERE id = ?", {tid})) {
        const json parsed = json::parse(*card, nullptr, false);
        if (parsed.is_object())
            for (const auto& tag : parsed.value("imagetags", json::array()))
                if (tag.is_object() && tag.contains("id") && tag["id"].is_number_integer()) photoTags.push_back(tag["id"].get<int64_t>());
    }
    // A tag that no longer exists gives 0 here, which add() discards.
    for (int64_t tag : photoTags) add(db.integer("SELECT item FROM tags WHERE id = ?", {tag}).value_or(0));
    db.each("SELECT itemid FROM post_items WHERE tid = ? ORDER BY place", {tid}, [&](const StateDatabase::Row& row) { add(row.integer(0)); });
    db.each("SELECT itemid FROM hooks WHERE tid = ? ORDER BY time, itemid", {tid}, [&](const StateDatabase::Row& row) { add(row.integer(0)); });
    db.each("SELECT t.item FROM post_tags p JOIN tags t ON t.id = p.tagid WHERE p.tid = ? ORDER BY p.rowid", {tid},
            [&](const StateDatabase::Row& row) { add(row.integer(0)); });
    return items;
}

// Goods tied to the given items come first and the category's online goods fill the places left,
// up to kRelatedGoods. The category's rows are read to the end, but add() takes no more once the
// list is full.
json PostsArea::relatedGoods(const std::vector<int64_t>& items, int64_t category) {
    std::vector<int64_t> ids;
    const auto add = [&](int64_t goods) {
        if (ids.size() < kRelatedGoods && std::find(ids.begin(), ids.end(), goods) == ids.end()) ids.push_back(goods);
    };
    for (int64_t item : items)
        if (auto goods = items_.goodsId(item)) add(*goods);
    if (category > 0)
        context_.db.each("SELECT id FROM goods WHERE category = ? AND online = 1 ORDER BY id", {category},
                         [&](const StateDatabase::Row& row) { add(row.integer(0)); });
    json list = json::array();
    // The limit was applied to ids, so goods without a link make the list shorter rather than
    // letting others move up.
    for (int64_t id : ids)
        if (auto link = catalogue_.goodsLink(id)) list.push_back(*link);
    return list;
}

json PostsArea::relatedPosts(int64_t tid, int64_t category) {
    // Other posts by how many tags they share with it, then those of its category; newest first.
    const std::string sql = std::string("SELECT ") + Records::kPostColumns + Records::kPostsFrom +
                            " WHERE p.deleted = 0 AND p.id != ? AND ((SELECT COUNT(*) FROM post_tags a JOIN post_tags b ON b.tagid = a.tagid"
                            "   WHERE a.tid = ? AND b.tid = p.id) > 0 OR (? > 0 AND p.category = ?))"
                            " ORDER BY (SELECT COUNT(*) FROM post_tags a JOIN post_tags b ON b.tagid = a.tagid WHERE a.tid = ? AND b.tid = p.id) DESC,"
                            " p.time DESC, p.id DESC LIMIT ?";
    json list = json::array();
    // The arguments follow the question marks: the post itself, its tags, the category test twice,
    // the tags again for the order, the limit. Category 0 matches nothing by category. A post
    // sharing two tags precedes one that shares none but has the same category.
    for (auto& post : records_.posts(sql, {tid, tid, category, category, tid, static_cast<int64_t>(kRelatedPosts)}))
        list.push_back(std::move(post));
    return list;
}

// Turns the app's text into page blocks: kind 1 is a paragraph, 2 a picture, 3 a video with its
// cover. For example "1_ZARVT_Hi_ZARVTC_2_ZARVT_57" gives a paragraph "Hi" and picture 57. An
// unknown kind or a bad media id refuses the whole text.
json PostsArea::blocks(Call& call, const std::string& body) {
    json out = json::array();
    if (body.empty()) return out;
    for (const auto& block : split(body, kBlockEnd)) {
        const auto fields = split(block, kField);
        // A text that ends with the block marker leaves an empty last part, which has one field
        // and is skipped here.
        if (fields.size() < 2) continue;
        if (fields[0] == "1") {
            // The paragraph is everything after the first field marker, not fields[1], so writing
            // that happens to contain the marker is not cut short.
            out.push_back({{"t", 1}, {"c", TextLimits::checked(TextKind::paragraph, block.substr(fields[0].size() + kField.size()))}});
        } else if (fields[0] == "2") {
            const auto mid = Call::parseInteger(fields[1]);
            if (!mid || *mid <= 0) throw ApiError::badParameter();
            MediaUses::use(call, *mid);
            out.push_back({{"t", 2}, {"pic", records_.pictureOrSquare(*mid)}});
        } else if (fields[0] == "3" && fields.size() >= 3) {
            const auto mid = Call::parseInteger(fields[1]);
            const auto cover = Call::parseInteger(fields[2]);
            // The cover must be a number but may be 0, which means a video without a cover
            // picture; the video's own id must be above 0.
            if (!mid || *mid <= 0 || !cover) throw ApiError::badParameter();
            MediaUses::use(call, *mid);
            MediaUses::use(call, *cover);
            json video = {{"url", Records::mediaUrl(*mid)}};
            if (*cover > 0) video["pic"] = records_.pictureOrSquare(*cover);
            out.push_back({{"t", 3}, {"video", video}});
        } else {
            throw ApiError::badParameter();
        }
    }
    return out;
}

// Makes the part of the page that does not depend on who is looking. The viewer's marks, the
// counts, the replies and the related lists are added by pageOf().
json PostsArea::builtPage(int64_t tid, bool video) {
    auto post = records_.postById(tid);
    if (!post) throw ApiError::notFound("帖子不存在");
    json topic = {{"id", tid},
                  {"tid", tid},
                  {"type", (*post)["type"]},
                  {"title", (*post)["title"]},
                  {"showCare", post->value("showCare", 1)},
                  {"community", post->value("community", json::object())},
                  {"tabid", (*post)["tabid"]},
                  {"tabname", (*post)["tabname"]},
                  {"imagetags", post->value("imagetags", json::array())}};
    const auto body = context_.db.text("SELECT body FROM posts WHERE id = ?", {tid});
    // A missing or unreadable body ends up as no array. An ordinary post then gets blocks made
    // from its card below, while a video post, which publishVideo() stores without a body, gets an
    // empty "imageText".
    json blocks = body ? json::parse(*body, nullptr, false) : json();
    if (!blocks.is_array() && !video) {
        // A post without a body of its own: its cover, title and summary.
        blocks = json::array();
        if (post->contains("pic")) blocks.push_back({{"t", 2}, {"pic", (*post)["pic"]}});
        blocks.push_back({{"t", 1}, {"c", (*post)["title"]}, {"title", 1}});
        if (!(*post)["c"].get<std::string>().empty()) blocks.push_back({{"t", 1}, {"c", (*post)["c"]}});
    }
    topic["imageText"] = blocks.is_array() ? catalogue_.linkedGoods(records_.linkedPosts(std::move(blocks))) : json::array();
    if (video) {
        topic["des"] = (*post)["c"];
        topic["video"] = post->value("video", json::object());
    }
    // The writer's card, for an author who wrote about themself.
    const int64_t author = (*post)["user"]["uid"].get<int64_t>();
    const std::string bio = context_.db.meta("bio." + std::to_string(author));
    if (!bio.empty()) {
        json writer = records_.user(author);
        writer["append"] = context_.db.text("SELECT kind FROM users WHERE uid = ?", {author}).value_or("");
        writer["des"] = bio;
        topic["writer"] = writer;
    }
    return {{"share", WebPagesArea::postPage(tid)}, {"topic", topic}};
}

// Lays over a built page what changes between requests: counts, likers, replies, related lists and
// the viewer's own marks. A viewer of 0 or less gets 0 for each of those marks.
json PostsArea::pageOf(int64_t tid, int64_t viewer, json page) {
    auto& db = context_.db;
    auto post = records_.postById(tid);
    if (!post) throw ApiError::notFound("帖子不存在");
    // The reference stays valid while keys are added to the page further down, because the JSON
    // library's default object is a std::map, whose elements do not move.
    json& topic = page["topic"];
    if (!topic.is_object()) topic = json::object();
    topic["praise"] = (*post)["praise"];
    topic["reply"] = (*post)["reply"];
    topic["iscoll"] = viewer > 0 && records_.favoured(tid, viewer) ? 1 : 0;
    const int64_t author = (*post)["user"]["uid"].get<int64_t>();
    topic["user"] = records_.user(author);
    json nuser = records_.user(author);
    nuser["isCare"] = viewer > 0 && records_.isFollowing(viewer, author) ? 1 : 0;
    topic["nuser"] = nuser;
    json praise = page["praise"].is_object() ? page["praise"] : json::object();
    // A count already in the given page is kept; a page from builtPage() has none and takes the
    // post's.
    if (!praise.contains("ct")) praise["ct"] = (*post)["praise"];
    praise["ispraise"] = viewer > 0 && records_.liked(tid, viewer) ? 1 : 0;
    praise["users"] = records_.likers(tid, kLikersOnPage);
    page["praise"] = praise;
    page["replytotal"] = (*post)["reply"];
    // The oldest replies come first, at most kRepliesOnPage of them, while "replytotal" above
    // carries the post's whole count.
    json replies = json::array();
    db.each(std::string("SELECT ") + Records::kReplyColumns +
                " FROM replies r WHERE r.tid = ? AND r.deleted = 0 ORDER BY r.time, r.id LIMIT ?",
            {tid, kRepliesOnPage}, [&](const StateDatabase::Row& row) { replies.push_back(records_.reply(row)); });
    page["reply"] = replies;
    const int64_t category = (*post)["tabid"].get<int64_t>();
    json related = json::array();
    for (int64_t item : relatedItems(tid))
        if (auto entry = items_.entry(item, tid, viewer)) related.push_back(std::move(*entry));
    std::vector<int64_t> itemIds;
    // The goods are looked up for the items that gave an entry, so the page offers no goods by way
    // of an item it does not show.
    for (const auto& entry : related) itemIds.push_back(entry["a"]["id"].get<int64_t>());
    page["articleds"] = related;
    page["product"] = relatedGoods(itemIds, category);
    page["ptopic"] = relatedPosts(tid, category);
    return page;
}

Reply PostsArea::detail(Call& call, bool video) {
    const int64_t tid = call.id("tid");
    // No value means there is no such post, and non-zero a deleted one. Both end here, before the
    // view is counted.
    const auto deleted = call.db().integer("SELECT deleted FROM posts WHERE id = ?", {tid});
    if (!deleted || *deleted) throw ApiError::notFound("帖子不存在");
    // An open of its page counts as a view.
    call.db().run("UPDATE posts SET views = views + 1 WHERE id = ?", {tid});
    return ok(pageOf(tid, call.viewerOrNobody(), builtPage(tid, video)));
}

Reply PostsArea::postsAboutItem(Call& call) {
    const int64_t item = call.id("articleid");
    if (!items_.brief(item)) throw ApiError::notFound("Zarv不存在");
    return ok(records_.newestPosts(Items::postsAbout(item), call.start(), call.size(10)));
}

Reply PostsArea::postsAboutItemWithWord(Call& call) {
    const int64_t item = call.id("articleid");
    const int64_t word = call.id("wordid");
    if (!items_.brief(item)) throw ApiError::notFound("Zarv不存在");
    if (!call.db().integer("SELECT 1 FROM tags WHERE id = ?", {word})) throw ApiError::notFound("标签不存在");
    // The overloaded && joins two query conditions into one: the post must be about the item and
    // also carry the tag.
    const json page = records_.newestPosts(Items::postsAbout(item) && TagsArea::postsOfTag(word), call.start(), call.size(10));
    return ok({{"totalt", page["total"]}, {"thm", page["topics"]}});
}

Reply PostsArea::postsAboutGoods(Call& call) {
    const int64_t goods = call.id("productid");
    if (!call.db().integer("SELECT 1 FROM goods WHERE id = ?", {goods})) throw ApiError::notFound("商品不存在");
    return ok(records_.newestPosts(Items::postsAboutGoods(goods), call.start(), call.size(10)));
}

// ---- the signed-in user's posts, likes and favourites

Reply PostsArea::myPosts(Call& call) {
    const int64_t viewer = call.viewer();
    const int64_t total = records_.postCount(viewer);
    return ok({{"total", total}, {"myTopic", records_.postsOf(viewer, call.start(), call.size(10))}});
}

Reply PostsArea::likedOrFavoured(Call& call) {
    const int64_t viewer = call.viewer();
    const int64_t type = call.integerOr("type", 1);
    if (type != 1 && type != 2) throw ApiError::badParameter();
    const std::string table = type == 1 ? "favourites" : "likes";
    // Type 1 reads favourites and 2 likes; both tables have the columns used here, so one query
    // text serves them. The name comes from the two literals above and is put into the SQL
    // directly, as a table name cannot be a bound argument.
    const ListQuery marked{table + " x JOIN posts p ON p.id = x.tid", "x.uid = ? AND p.deleted = 0", {viewer},
                           {{"x.time"}, {"x.tid"}}, {table, "posts"}};
    const int64_t total = call.db().lists().count(marked);
    // The viewer must be the first argument, since placeholders() adds the post ids after it and
    // the query asks for "uid" first. That test is needed again below, because other users may
    // have marked the same posts.
    StateDatabase::Args args{viewer};
    const std::string ids = ListPages::placeholders(call.db().lists().ids(marked, call.start(), call.size(10)), args);
    json list = records_.posts(std::string("SELECT ") + Records::kPostColumns + " FROM " + table +
                                   " x JOIN posts p ON p.id = x.tid LEFT JOIN users u ON u.uid = p.uid"
                                   " WHERE x.uid = ? AND x.tid IN (" + ids + ") ORDER BY x.time DESC, p.id DESC",
                               args);
    return ok({{"total", total}, {type == 1 ? "myColle" : "myPra", list}});
}

// Shared by likes and favourites: type 1 sets the mark and 2 takes it away, and the result says
// which was done. The insert names no columns, so both tables must keep the order post, user,
// time.
bool PostsArea::setMark(Call& call, const char* table) {
    const int64_t viewer = call.viewer();
    const int64_t tid = call.id("tid");
    const int64_t type = call.integer("type");
    if (type != 1 && type != 2) throw ApiError::badParameter();
    if (!records_.postAlive(tid)) throw ApiError::notFound("帖子不存在");
    // table is one of this file's own names, never the request's.
    if (type == 1)
        call.db().run(std::string("INSERT OR IGNORE INTO ") + table + " VALUES(?, ?, ?)", {tid, viewer, call.now()});
    else
        call.db().run(std::string("DELETE FROM ") + table + " WHERE tid = ? AND uid = ?", {tid, viewer});
    return type == 1;
}

Reply PostsArea::like(Call& call) {
    setMark(call, "likes");
    return ok(nullptr);
}

Reply PostsArea::favourite(Call& call) {
    const bool set = setMark(call, "favourites");
    return ok(nullptr, set ? "收藏成功" : "取消收藏");
}

// ---- publishing

int64_t PostsArea::categoryOf(const Call& call) {
    // An unknown or missing category is no error; the post is filed under 0, for which circleOf()
    // gives an empty circle.
    const int64_t tab = call.integerOr("tabids", 0);
    return tab > 0 && call.db().integer("SELECT 1 FROM categories WHERE id = ?", {tab}) ? tab : 0;
}

// Malformed ids are refused by idList(), whereas unknown items and repeats are silently dropped.
// With 7 and 9 known, "7,9,7" gives 7 and 9, in the order the user named them.
std::vector<int64_t> PostsArea::linkedItems(const Call& call) {
    std::vector<int64_t> items;
    const std::string named = call.textOr("articleid", "");
    if (named.empty()) return items;
    for (int64_t item : idList(named))
        if (items_.brief(item) && std::find(items.begin(), items.end(), item) == items.end()) items.push_back(item);
    return items;
}

// Old links are removed first, so an edit replaces the list instead of adding to it. Places run
// from 0 and keep the given order, by which relatedItems() reads them.
void PostsArea::linkItems(int64_t tid, const std::vector<int64_t>& items) {
    auto& db = context_.db;
    db.run("DELETE FROM post_items WHERE tid = ?", {tid});
    int64_t place = 0;
    for (int64_t item : items) db.run("INSERT INTO post_items VALUES(?, ?, ?)", {tid, item, place++});
}

// With a highest id of 90007 the next is 90008; below kFirstPostId, or with no posts, it is 90001.
// Deleted posts keep their rows, so they still count and their ids are not given out again.
int64_t PostsArea::nextPostId() {
    return std::max(kFirstPostId, context_.db.integer("SELECT MAX(id) + 1 FROM posts").value_or(kFirstPostId));
}

// The post is already written when this is called; a delay set in the context holds back the reply
// alone.
Reply PostsArea::published(json attachment, const std::string& message) const {
    Reply reply = ok(attachment, message);
    return context_.publishDelay.count() > 0 ? reply.delayed(context_.publishDelay) : reply;
}

// Publishes a new post, or edits the one named by "tid". Everything up to that branch is common to
// both: the text is checked and the cover, page blocks, card and summary are prepared before the
// post's row is touched.
Reply PostsArea::publish(Call& call) {
    auto& db = call.db();
    const int64_t viewer = call.viewer();
    WriteBudget::spend(call);
    const std::string title = call.textOr("title", "", TextKind::postTitle);
    json body = blocks(call, call.textOr("ti", ""));
    if (title.empty() && body.empty()) throw ApiError::badParameter();
    const int64_t type = call.integerOr("type", 1);
    const int64_t category = categoryOf(call);
    const std::vector<int64_t> linked = linkedItems(call);
    const int64_t firstPic = call.integerOr("firstpic", 0);

    // The picture named by "firstpic" is the cover; otherwise the first picture in the body is.
    // With neither, the post has no cover and its "pics" stays empty.
    std::optional<json> cover;
    if (firstPic > 0) {
        MediaUses::use(call, firstPic);
        cover = records_.pictureOrSquare(firstPic);
    }
    for (const auto& b : body)
        if (!cover && b["t"] == 2) cover = b["pic"];
    json page = json::array();
    // A cover taken from the body is already among its blocks, so it is put in front only when it
    // came from "firstpic". Such a cover and two body pictures make "picnum" 3.
    if (cover && firstPic > 0) page.push_back({{"t", 2}, {"pic", *cover}});
    if (!title.empty()) page.push_back({{"t", 1}, {"c", title}, {"title", 1}});
    for (auto& b : body) page.push_back(b);
    // The post's pictures, as its page shows them: the cover among them, as a seeded post counts it.
    const int64_t pictures = std::count_if(page.begin(), page.end(), [](const json& b) { return b["t"] == 2; });
    const json circle = circleOf(category);
    // The tags the app put on the cover, which the post then carries as a seeded post does.
    const json photoTags = firstPic > 0 ? TagsArea::pictureTags(db, firstPic) : json::array();
    json card = {{"community", circle},
                 {"pics", cover ? json::array({*cover}) : json::array()},
                 {"imagetags", photoTags},
                 {"picnum", pictures}};
    // Needs the post's id, which a new post gets only further down, so both branches call it once
    // they have one.
    const auto tagPost = [&](int64_t tid) {
        for (const auto& tag : photoTags)
            if (tag.contains("id")) db.run("INSERT OR IGNORE INTO post_tags VALUES(?, ?)", {tid, tag["id"].get<int64_t>()});
    };
    const std::string summary = cut(firstText(body), kSummaryLength);

    if (call.has("tid")) {
        const int64_t tid = call.id("tid");
        // Someone else's post gets the same answer as one that is missing or deleted.
        const auto owner = db.integer("SELECT uid FROM posts WHERE id = ? AND deleted = 0", {tid});
        if (!owner || *owner != viewer) throw ApiError::notFound("帖子不存在");
        // An edit keeps the post's time, type and place in the feed. It returns before the theme
        // and the coins, so saving a post again earns nothing more.
        db.run("UPDATE posts SET title = ?, summary = ?, community = ?, card = ?, body = ?, edits = edits + 1, category = ?"
               " WHERE id = ?",
               {title, summary, circle["id"].get<int64_t>(), card.dump(), page.dump(), category, tid});
        linkItems(tid, linked);
        tagPost(tid);
        return published({{"tid", tid}}, "发布成功");
    }
    const int64_t tid = nextPostId();
    db.run("INSERT INTO posts(id, uid, type, title, summary, time, feed, community, praise_base, reply_base, collect_base,"
           " card, body, category) VALUES(?, ?, ?, ?, ?, ?, 1, ?, 0, 0, 0, ?, ?, ?)",
           {tid, viewer, type, title, summary, call.now(), circle["id"].get<int64_t>(), card.dump(), page.dump(), category});
    linkItems(tid, linked);
    tagPost(tid);
    // A post written from a photo theme's page joins the theme.
    if (const int64_t theme = call.integerOr("themeid", 0); theme > 0) ThemesArea::addPost(db, theme, tid);
    PeopleArea::earnCoins(db, viewer, PeopleArea::kPostCoinsReason, PeopleArea::kPostCoins, call.now());
    return published({{"tid", tid}}, "发布成功");
}

// A video post is stored as type 4 with its video in the card and no body, which is why
// builtPage() treats it separately. Its title is the first 60 bytes of the description, about 20
// Chinese characters at three bytes each.
Reply PostsArea::publishVideo(Call& call) {
    const int64_t viewer = call.viewer();
    WriteBudget::spend(call);
    const int64_t videoMid = call.id("videomid");
    const int64_t coverMid = call.integerOr("videopic", 0);
    const std::string des = call.textOr("des", "", TextKind::videoDescription);
    const int64_t category = categoryOf(call);
    const std::vector<int64_t> linked = linkedItems(call);
    MediaUses::use(call, videoMid);
    MediaUses::use(call, coverMid);
    json video = {{"url", Records::mediaUrl(videoMid)}};
    std::optional<json> cover;
    if (coverMid > 0) cover = records_.pictureOrSquare(coverMid);
    if (cover) video["pic"] = *cover;
    const json circle = circleOf(category);
    json card = {{"community", circle},
                 {"pics", cover ? json::array({*cover}) : json::array()},
                 {"imagetags", json::array()},
                 {"video", video}};
    const int64_t tid = nextPostId();
    call.db().run("INSERT INTO posts(id, uid, type, title, summary, time, feed, community, praise_base, reply_base,"
                  " collect_base, card, category) VALUES(?, ?, 4, ?, ?, ?, 1, ?, 0, 0, 0, ?, ?)",
                  {tid, viewer, cut(des, 60), des, call.now(), circle["id"].get<int64_t>(), card.dump(), category});
    linkItems(tid, linked);
    PeopleArea::earnCoins(call.db(), viewer, PeopleArea::kPostCoinsReason, PeopleArea::kPostCoins, call.now());
    return published({{"tid", tid}}, "视频发布成功");
}

Reply PostsArea::remove(Call& call) {
    auto& db = call.db();
    const int64_t viewer = call.viewer();
    std::vector<int64_t> ids = call.has("tids") ? idList(call.text("tids")) : std::vector<int64_t>{call.id("tid")};
    // Ownership of the whole list is checked before the first change: if one id is missing,
    // already deleted or another user's, none of the posts is removed.
    for (int64_t tid : ids) {
        const auto owner = db.integer("SELECT uid FROM posts WHERE id = ? AND deleted = 0", {tid});
        if (!owner || *owner != viewer) throw ApiError::notFound("帖子不存在");
    }
    // Rows are only marked, not erased, so queries over posts have to test "deleted" themselves.
    for (int64_t tid : ids) db.run("UPDATE posts SET deleted = 1 WHERE id = ?", {tid});
    return ok(nullptr, "删除成功");
}

}  // namespace demo
