#include "ItemsArea.h"

#include <nlohmann/json.hpp>

#include "ApiError.h"
#include "Call.h"
#include "SearchArea.h"
#include "StateRouter.h"
#include "TagsArea.h"
#include "WriteBudget.h"

namespace demo {

using json = nlohmann::json;

namespace {

constexpr int64_t kFirstAddedItemId = 6001;
// The rows of each list of the item page a request asks for.
constexpr int64_t kItemPageSize = 10;
// What the item page's `type` asks for: its first page (both lists), or a page of one list.
constexpr int64_t kPostsPage = 1;
constexpr int64_t kGoodsPage = 2;
// The records a related word's group shows on the item page (its more button opens the rest).
constexpr int64_t kWordGroupRows = 3;

}  // namespace

void ItemsArea::install(StateRouter& router) {
    router.add("article/articlePage.json", [this](Call& c) { return itemPage(c); });
    router.add("article/push.json", [this](Call& c) { return recommended(c); });
    router.add("article/toxicallrank.json", [this](Call& c) { return ranking(c, false); });
    router.add("article/toxicrank.json", [this](Call& c) { return ranking(c, true); });
    router.add("article/getByProduct", [this](Call& c) { return itemOfGoods(c); });
    router.add("topic/topicAllArticle.json", [this](Call& c) { return itemsOfPost(c); });
    router.add("article/addArticle.json", [this](Call& c) { return addItem(c); });
    router.add("topic/rzappend.json", [this](Call& c) { return circleCard(c); });
}

json ItemsArea::card(int64_t itemId) {
    json card = items_.brief(itemId).value_or(json::object());
    card["attention"] = items_.hookedCount(itemId);
    return card;
}

// ---- an item's page

Reply ItemsArea::itemPage(Call& call) {
    const int64_t item = call.id("articleid");
    const int64_t type = call.integerOr("type", 0);
    const int64_t start = call.start();
    const int64_t size = call.size(kItemPageSize);
    const int64_t viewer = call.viewerOrNobody();
    if (!items_.brief(item)) throw ApiError::notFound("物品不存在");

    json page = {{"flag", viewer > 0 && items_.isHooked(viewer, item) ? 2 : 1}};
    json am = card(item);
    am["rz"] = items_.verifiedCount(item);
    page["am"] = am;
    if (const auto circle = items_.circle(item))
        if (auto found = records_.circle(*circle, 0)) {
            found->erase("users");
            page["community"] = *found;
        }

    // The list asked for at its start; the other one's first page, as the app reads its total.
    const json posts = records_.newestPosts(Items::postsAbout(item), type == kPostsPage ? start : 0, size);
    page["totalt"] = posts["total"];
    page["thm"] = posts["topics"];

    const std::vector<int64_t> offering = items_.goodsOffering(item);
    const auto goodsStart = static_cast<size_t>(type == kGoodsPage ? start : 0);
    json goods = json::array();
    for (size_t i = goodsStart; i < offering.size() && i < goodsStart + static_cast<size_t>(size); ++i)
        if (auto record = catalogue_.goodsListRecord(offering[i])) {
            // The item page's goods rows strike the former price through beside the price, when
            // there is one above it.
            if ((*record)["oprice"].get<int64_t>() > (*record)["price"].get<int64_t>()) (*record)["yprice"] = (*record)["oprice"];
            goods.push_back(std::move(*record));
        }
    page["totalp"] = offering.size();
    page["phm"] = goods;
    wordGroups(item, page);
    return ok(page);
}

void ItemsArea::wordGroups(int64_t item, json& page) {
    json othert = json::array();
    json otherp = json::array();
    for (const json& word : items_.words(item)) {
        const int64_t tag = word["id"].get<int64_t>();
        const json posts = records_.newestPosts(Items::postsAbout(item) && TagsArea::postsOfTag(tag), 0, kWordGroupRows);
        if (!posts["topics"].empty()) othert.push_back({{"word", word}, {"thm", posts["topics"]}, {"totalt", posts["total"]}});
        const ListQuery ofWord = Items::goodsOfWord(tag);
        json goods = json::array();
        for (int64_t id : context_.db.lists().ids(ofWord, 0, kWordGroupRows))
            if (auto record = catalogue_.goodsListRecord(id)) {
                if ((*record)["oprice"].get<int64_t>() > (*record)["price"].get<int64_t>()) (*record)["yprice"] = (*record)["oprice"];
                goods.push_back(std::move(*record));
            }
        if (!goods.empty()) otherp.push_back({{"word", word}, {"phm", goods}, {"totalp", context_.db.lists().count(ofWord)}});
    }
    page["othert"] = othert;
    page["otherp"] = otherp;
}

// ---- the recommended items and the rankings

Reply ItemsArea::recommended(Call& call) {
    // The items most posted about first, then the most hooked.
    ListQuery list = Items::mostHooked();
    const std::string postsAbout = "(SELECT COUNT(*) FROM posts p WHERE p.deleted = 0 AND " + Items::postsAbout("i.id") + ")";
    list.order.insert(list.order.begin(), ListQuery::Key{postsAbout});
    list.tables.insert(list.tables.end(), {"posts", "post_items", "post_tags", "tags"});
    json rows = json::array();
    for (int64_t id : call.db().lists().ids(list, call.start(), call.size(20))) rows.push_back(card(id));
    return ok({{"as", rows}, {"total", call.db().lists().count(list)}});
}

Reply ItemsArea::ranking(Call& call, bool ofCircle) {
    ListQuery ranked = Items::mostHooked();
    if (ofCircle) {
        const int64_t circle = call.id("commid");
        if (!records_.circle(circle, 0)) throw ApiError::notFound("圈子不存在");
        ranked.narrow({"i.category IN (SELECT id FROM categories WHERE circle = ?)", {circle}, {"categories"}});
    }
    const int64_t total = context_.db.lists().count(ranked);
    json list = json::array();
    for (int64_t id : context_.db.lists().ids(ranked, call.start(), call.size(20))) {
        json row = items_.brief(id).value_or(json::object());
        row["n"] = items_.hookedCount(id);
        // Its move since the last ranking, as the data gives it (1 up, 2 down).
        row["ud"] = context_.db.integer("SELECT COALESCE(json_extract(doc, '$.trend'), 0) FROM items WHERE id = ?", {id}).value_or(0);
        list.push_back(std::move(row));
    }
    return ok({{"toxic", list}, {"dwtotal", total}});
}

// ---- the item of a goods item, the items of a post, an item added

Reply ItemsArea::itemOfGoods(Call& call) {
    const int64_t goods = call.id("productid");
    const int64_t viewer = call.viewerOrNobody();
    if (!catalogue_.goodsExists(goods)) throw ApiError::notFound("商品不存在");
    // The item whose goods it is, else the first its tags name.
    auto item = context_.db.integer("SELECT id FROM items WHERE json_extract(doc, '$.goods') = ? ORDER BY id LIMIT 1", {goods});
    if (!item)
        item = context_.db.integer("SELECT t.item FROM goods_tags gt JOIN tags t ON t.id = gt.tagid"
                                   " WHERE gt.goodsid = ? AND t.item > 0 ORDER BY gt.rowid LIMIT 1",
                                   {goods});
    json article = item ? items_.brief(*item).value_or(json()) : json();
    return ok({{"article", article}, {"isattention", item && viewer > 0 && items_.isHooked(viewer, *item) ? 1 : 0}});
}

Reply ItemsArea::itemsOfPost(Call& call) {
    const int64_t tid = call.id("tid");
    if (!records_.postAlive(tid)) throw ApiError::notFound("帖子不存在");
    std::vector<int64_t> ids;
    call.db().each("SELECT itemid FROM post_items WHERE tid = ? ORDER BY place", {tid},
                   [&](const StateDatabase::Row& row) { ids.push_back(row.integer(0)); });
    json list = json::array();
    for (int64_t id : ids)
        if (auto brief = items_.brief(id)) list.push_back(std::move(*brief));
    return ok(list);
}

Reply ItemsArea::addItem(Call& call) {
    const int64_t viewer = call.viewer();
    std::string name = call.text("name", TextKind::itemName);
    const auto first = name.find_first_not_of(" \t\r\n");
    const auto last = name.find_last_not_of(" \t\r\n");
    if (first == std::string::npos) throw ApiError::badParameter();
    name = name.substr(first, last - first + 1);
    auto& db = call.db();
    // An item of that name is the one meant.
    // Looked up in the names' index, as a search is, then matched whole.
    const ListCondition named = SearchArea::holding(name, "id", "items_search", {"json_extract(doc, '$.name')"}) &&
                                ListCondition{"json_extract(doc, '$.name') = ?", {name}, {}};
    if (const auto known = db.integer("SELECT id FROM items WHERE " + named.sql + " ORDER BY id LIMIT 1", named.args))
        return ok({{"id", *known}, {"articleid", *known}, {"name", name}, {"c", "已有这个物品"}});
    WriteBudget::spend(call);
    const int64_t id = std::max(kFirstAddedItemId, db.integer("SELECT MAX(id) + 1 FROM items").value_or(kFirstAddedItemId));
    const json doc = {{"name", name}, {"head", ""}, {"hooked", 0}, {"trend", 0}, {"by", viewer}};
    db.run("INSERT INTO items VALUES(?, 0, ?)", {id, doc.dump()});
    return ok({{"id", id}, {"articleid", id}, {"name", name}, {"c", "添加成功"}});
}

// ---- a circle's card

Reply ItemsArea::circleCard(Call& call) {
    const int64_t id = call.id("commid");
    const auto circle = records_.circle(id, 0);
    if (!circle) throw ApiError::notFound("圈子不存在");
    return ok({{"commid", id}, {"name", (*circle)["name"]}, {"pic", (*circle)["head"]}});
}

}  // namespace demo
