/*
 * Answers the community's requests from the state database: lists of posts, a circle's page, and
 * the users with most fans. Each post list starts as a query from postsInOrder, which fixes the
 * order and drops deleted posts, is narrowed by the handler's own condition where it has one, and
 * goes through postPage for its count and one page of rows. The main tab fills live lists into an
 * envelope read from the data, while the other handlers build their replies whole. The handlers
 * only read the database.
 */
#include "CommunityArea.h"

#include <nlohmann/json.hpp>

#include "ApiError.h"
#include "Call.h"
#include "StateRouter.h"
#include "TagsArea.h"

namespace demo {

using json = nlohmann::json;

namespace {

constexpr int64_t kHeadTags = 8;
constexpr int64_t kHeadExperts = 6;

// What `type` asks for of the community's posts.
constexpr int64_t kMostTalkedAbout = 0;
constexpr int64_t kNewest = 1;
constexpr int64_t kMostHookedOn = 2;

// The posts not deleted, in the order `type` asks for: the most liked, replied and favoured, the
// newest, or those most people got hooked through and most favoured; the newest first among equals.
ListQuery postsInOrder(int64_t type) {
    // The last field names the tables the query reads. A case whose order counts rows elsewhere
    // adds those tables to it, and so must any new subquery.
    ListQuery list{"posts p", "p.deleted = 0", {}, {}, {"posts"}};
    switch (type) {
    case kMostTalkedAbout:
        // Each figure is a stored base plus the rows kept in the state. A post with bases 10, 4
        // and 0, two likes, one reply not deleted and three favourites ranks by 12 + 5 + 3 = 20.
        list.order = {{"(p.praise_base + (SELECT COUNT(*) FROM likes l WHERE l.tid = p.id)"
                       " + p.reply_base + (SELECT COUNT(*) FROM replies r WHERE r.tid = p.id AND r.deleted = 0)"
                       " + p.collect_base + (SELECT COUNT(*) FROM favourites f WHERE f.tid = p.id))"},
                      {"p.time"},
                      {"p.id"}};
        list.tables.insert(list.tables.end(), {"likes", "replies", "favourites"});
        break;
    case kNewest: list.order = {{"p.time"}, {"p.id"}}; break;
    case kMostHookedOn:
        // Only hooks recorded with this post's id count here; favourites merely settle ties
        // between posts with as many hooks.
        list.order = {{"(SELECT COUNT(*) FROM hooks h WHERE h.tid = p.id)"},
                      {"(p.collect_base + (SELECT COUNT(*) FROM favourites f WHERE f.tid = p.id))"},
                      {"p.time"},
                      {"p.id"}};
        list.tables.insert(list.tables.end(), {"hooks", "favourites"});
        break;
    // community() hands the request's `type` straight in, so this is where an unknown order is
    // refused.
    default: throw ApiError::badParameter();
    }
    return list;
}

// The users with posts (not the visitor's kind), those with most fans first.
ListQuery expertsByFans() {
    // With no visitor row in meta the first subquery is empty and nobody is excluded. Users with
    // equally many fans come by ascending uid, which keeps pages stable.
    return {"users u",
            "u.uid NOT IN (SELECT CAST(value AS INTEGER) FROM meta WHERE key = 'visitor')"
            " AND EXISTS (SELECT 1 FROM posts p WHERE p.uid = u.uid AND p.deleted = 0)",
            {},
            {{"(SELECT COUNT(*) FROM follows f WHERE f.touid = u.uid)"}, {"u.uid", false}},
            {"users", "meta", "posts", "follows"}};
}

}  // namespace

// The handlers capture this object's address, so it must outlive the router's use of them.
void CommunityArea::install(StateRouter& router) {
    router.add("tab/home2160.json", [this](Call& c) { return community(c); });
    router.add("tab/home.json", [this](Call& c) { return categoryPosts(c); });
    router.add("tab/cares.json", [this](Call& c) { return followed(c); });
    router.add("tab/darenList.json", [this](Call& c) { return experts(c); });
    router.add("comm/home.json", [this](Call& c) { return circleTab(c); });
    router.add("comm/info.json", [this](Call& c) { return circlePage(c); });
}

// The uid is bound twice, once for each half of the union. A post that both links a hooked item
// and carries its tag comes out of UNION ALL twice, but IN still matches it once. A uid with no
// hooks matches no posts.
ListCondition CommunityArea::postsAboutHookedItems(int64_t uid) {
    // One list of ids, as Items::postsAbout: ORed lists would make SQLite scan every post.
    return {"p.id IN (SELECT tid FROM post_items WHERE itemid IN (SELECT itemid FROM hooks WHERE uid = ?)"
            " UNION ALL SELECT pt.tid FROM post_tags pt JOIN tags t ON t.id = pt.tagid"
            "  WHERE t.item IN (SELECT itemid FROM hooks WHERE uid = ?))",
            {uid, uid},
            {"post_items", "hooks", "post_tags", "tags"}};
}

Reply CommunityArea::circleTab(Call& call) {
    // Here `type` picks the half of the tab, not an order as in community(); both halves list the
    // newest first.
    const int64_t type = call.integerOr("type", 1);
    int64_t total = 0;
    if (type == 2) {
        json rows = postPage(postsInOrder(kNewest).narrow(postsAboutHookedItems(call.viewerOrNobody())), call.start(), call.size(10),
                             &total);
        return ok({{"ttotal", total}, {"tdatas", rows}});
    }
    if (type != 1) throw ApiError::badParameter();
    json circles = json::array();
    // A circle the records can't give is skipped, and the directory goes out without each circle's
    // users.
    call.db().each("SELECT id FROM circles ORDER BY id", {}, [&](const StateDatabase::Row& row) {
        if (auto circle = records_.circle(row.integer(0), 0)) {
            circle->erase("users");
            circles.push_back(std::move(*circle));
        }
    });
    json rows = postPage(postsInOrder(kNewest).narrow({"p.community > 0", {}, {}}), call.start(), call.size(10), &total);
    return ok({{"comm", circles}, {"ttotal", total}, {"tdatas", rows}});
}

Reply CommunityArea::circlePage(Call& call) {
    const int64_t id = call.id("commid");
    auto& db = call.db();
    if (!db.integer("SELECT 1 FROM circles WHERE id = ?", {id})) throw ApiError::notFound("圈子不存在");
    // The pinned posts still there, as notices (置顶).
    std::vector<int64_t> pinned;
    // With exceptions turned off, text that doesn't parse gives a value that is not an array, so
    // the circle simply shows no pins.
    const json pins = json::parse(db.meta("pinned." + std::to_string(id)), nullptr, false);
    json top = json::array();
    if (pins.is_array())
        for (const auto& pin : pins) {
            if (!pin.is_number_integer()) continue;
            // One query for each pin keeps the stored order of the pins. A post since deleted or
            // moved to another circle gives no row.
            db.each("SELECT id, title FROM posts WHERE id = ? AND community = ? AND deleted = 0", {pin.get<int64_t>(), id},
                    [&](const StateDatabase::Row& row) {
                        pinned.push_back(row.integer(0));
                        top.push_back({{"id", row.integer(0)}, {"identity", 1}, {"title", row.text(1)}});
                    });
        }
    ListCondition inCircle{"p.community = ?", {id}, {}};
    // Pins shown at the top are kept out of the list below, and so out of `total` as well. Only
    // those actually shown are excluded.
    if (!pinned.empty()) {
        ListCondition notPinned{"", {}, {}};
        notPinned.sql = "p.id NOT IN (" + ListPages::placeholders(pinned, notPinned.args) + ")";
        inCircle = std::move(inCircle) && notPinned;
    }
    int64_t total = 0;
    json rows = postPage(postsInOrder(kNewest).narrow(inCircle), call.start(), call.size(10), &total);

    // The items talked about in the circle (those of its categories, and those its posts are about,
    // as an item's posts are: Items::postsAbout), and how many people are hooked on each.
    const std::string items =
        "SELECT i.id, i.doc, COALESCE(json_extract(i.doc, '$.hooked'), 0) + (SELECT COUNT(*) FROM hooks h WHERE h.itemid = i.id) AS n FROM items i"
        " WHERE i.category IN (SELECT id FROM categories WHERE circle = ?1)"
        " OR i.id IN (SELECT pi.itemid FROM post_items pi JOIN posts p ON p.id = pi.tid WHERE p.community = ?1 AND p.deleted = 0)"
        " OR i.id IN (SELECT h.itemid FROM hooks h JOIN posts p ON p.id = h.tid WHERE p.community = ?1 AND p.deleted = 0)"
        " OR i.id IN (SELECT t.item FROM post_tags pt JOIN tags t ON t.id = pt.tagid JOIN posts p ON p.id = pt.tid"
        "  WHERE p.community = ?1 AND p.deleted = 0)";
    // The conditions are ORed on items rather than joined, so an item reached in several ways
    // counts once. ?1 stands for the circle in every branch, hence the single argument.
    const int64_t itemCount = db.integer("SELECT COUNT(*) FROM (" + items + ")", {id}).value_or(0);
    // Someone hooked on two of the items counts twice in this sum, as it adds up the items' own
    // figures.
    const int64_t hookedOnAny = db.integer("SELECT COALESCE(SUM(n), 0) FROM (" + items + ")", {id}).value_or(0);
    json ranked = json::array();
    db.each(items + " ORDER BY n DESC, i.id LIMIT 3", {id}, [&](const StateDatabase::Row& row) {
        const json item = json::parse(row.text(1), nullptr, false);
        // Adding half the divisor rounds to the nearest percent: 5 of 8 gives (500 + 4) / 8 = 63.
        // The shares are of all the circle's items, so the three shown need not reach 100. With no
        // hooks at all the share is 0.
        const int64_t share = hookedOnAny > 0 ? (row.integer(2) * 100 + hookedOnAny / 2) / hookedOnAny : 0;
        ranked.push_back({{"id", row.integer(0)}, {"head", item.is_object() ? item.value("head", "") : ""},
                          {"ratio", std::to_string(share) + "%"}});
    });
    json owners = json::array();
    // Owners of any of the circle's items count, not just of the three ranked, and each user comes
    // once however many they own.
    db.each("SELECT u.uid, u.head FROM users u WHERE u.uid IN (SELECT o.uid FROM owned o WHERE o.itemid IN (SELECT id FROM (" + items +
                "))) ORDER BY u.uid",
            {id}, [&](const StateDatabase::Row& row) { owners.push_back({{"uid", row.integer(0)}, {"head", row.text(1)}}); });
    return ok({{"dwtotal", itemCount},
               {"toxic", ranked},
               {"rztotal", owners.size()},
               {"users", owners},
               {"top", top},
               {"total", total},
               {"topics", rows}});
}

// Fills `total` with the size of the whole list, not of the page. Callers run it in a statement of
// its own before building the reply, which would otherwise read `total` too early.
json CommunityArea::postPage(const ListQuery& list, int64_t start, int64_t size, int64_t* total) {
    *total = context_.db.lists().count(list);
    json rows = json::array();
    for (auto& post : records_.postPage(list, start, size)) {
        // The community's cards show the post's words as its description.
        if (!post.contains("des")) post["des"] = post["c"];
        rows.push_back(std::move(post));
    }
    return rows;
}

Reply CommunityArea::community(Call& call) {
    // One of the head's tags (the community search's buttons), or 0 for every post.
    const int64_t tag = call.integerOr("tabid", 0);
    // Both the order and the tag are checked before the envelope is read, so a bad request fails
    // early.
    ListQuery posts = postsInOrder(call.integerOr("type", kMostTalkedAbout));
    auto& db = call.db();
    if (tag > 0) {
        TagsArea::requireTag(db, tag);
        posts.narrow(TagsArea::postsOfTag(tag));
    }
    json envelope = call.fileEnvelope();
    // A reference into the envelope: what is set through it goes out in the reply, and the
    // attachment's other entries stay as the data has them.
    json& page = envelope["attachment"];
    json tags = json::array();
    // Only top-level tags are offered, ranked by their posts not deleted; a tag without posts can
    // still fill a free place, and ties go to the lower id.
    db.each("SELECT t.id, t.name FROM tags t WHERE t.parent = 0"
            " ORDER BY (SELECT COUNT(*) FROM post_tags p JOIN posts q ON q.id = p.tid WHERE p.tagid = t.id AND q.deleted = 0) DESC, t.id"
            " LIMIT ?",
            {kHeadTags}, [&](const StateDatabase::Row& row) { tags.push_back({{"id", row.integer(0)}, {"name", row.text(1)}}); });
    page["tabs"] = tags;
    json experts = json::array();
    // The start of the same list experts() pages through, so the two agree on the order.
    for (int64_t uid : db.lists().ids(expertsByFans(), 0, kHeadExperts)) experts.push_back(records_.user(uid));
    page["daren"] = experts;
    int64_t total = 0;
    page["datas"] = postPage(posts, call.start(), call.size(10), &total);
    page["total"] = total;
    return Reply::json(envelope);
}

Reply CommunityArea::categoryPosts(Call& call) {
    const int64_t category = call.id("tabid");
    if (!call.db().integer("SELECT 1 FROM categories WHERE id = ?", {category})) throw ApiError::notFound("分类不存在");
    int64_t total = 0;
    json rows = postPage(postsInOrder(kNewest).narrow({"p.category = ?", {category}, {}}), call.start(), call.size(10), &total);
    return ok({{"total", total}, {"list", rows}});
}

Reply CommunityArea::followed(Call& call) {
    const int64_t viewer = call.viewer();
    int64_t total = 0;
    // Names `follows` as a table read, since postsInOrder lists only `posts` for this order.
    json rows = postPage(postsInOrder(kNewest).narrow({"p.uid IN (SELECT touid FROM follows WHERE uid = ?)", {viewer}, {"follows"}}),
                         call.start(), call.size(10), &total);
    return ok({{"total", total}, {"datas", rows}});
}

Reply CommunityArea::experts(Call& call) {
    const int64_t viewer = call.viewerOrNobody();
    const ListQuery list = expertsByFans();
    json rows = json::array();
    for (int64_t uid : call.db().lists().ids(list, call.start(), call.size(20))) rows.push_back(records_.userCard(uid, viewer));
    // The count uses the same query as the page, so the total covers exactly the users being
    // paged.
    return ok({{"total", call.db().lists().count(list)}, {"datas", rows}});
}

}  // namespace demo
