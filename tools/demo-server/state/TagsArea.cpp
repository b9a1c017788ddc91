#include "TagsArea.h"

#include <nlohmann/json.hpp>

#include "ApiError.h"
#include "Call.h"
#include "MediaUses.h"
#include "StateRouter.h"
#include "TextLimits.h"
#include "WriteBudget.h"

namespace demo {

using json = nlohmann::json;

namespace {
constexpr int64_t kCircleFaces = 3;
}  // namespace

void TagsArea::install(StateRouter& router) {
    router.add("tag/editPicTag.json", [this](Call& c) { return tagPicture(c); });
    router.add("topic/listbyhcid.json", [this](Call& c) { return categoryPage(c); });
    router.add("tab/list.json", [this](Call& c) { return categories(c); });
    router.add("tag/top.json", [this](Call& c) { return topTags(c); });
    router.add("tag/seachTag.json", [this](Call& c) { return hotTags(c); });
    router.add("tag/son.json", [this](Call& c) { return subTags(c); });
    router.add("topic/listbytagid.json", [this](Call& c) { return postsTagged(c); });
    router.add("product/byClassly.json", [this](Call& c) { return goodsTagged(c); });
}

void TagsArea::requireTag(StateDatabase& db, int64_t tag) {
    if (!db.integer("SELECT 1 FROM tags WHERE id = ?", {tag})) throw ApiError::notFound("标签不存在");
}

ListCondition TagsArea::postsOfTag(int64_t tag) {
    return {"p.id IN (SELECT tid FROM post_tags WHERE tagid = ?)", {tag}, {"post_tags"}};
}

ListCondition TagsArea::goodsOfTag(int64_t tag) {
    return {"g.id IN (SELECT goodsid FROM goods_tags WHERE tagid = ?)", {tag}, {"goods_tags"}};
}

Reply TagsArea::categories(Call& call) {
    json tabs = json::array();
    call.db().each("SELECT id, name FROM categories ORDER BY id", {},
                   [&](const StateDatabase::Row& row) { tabs.push_back({{"id", row.integer(0)}, {"name", row.text(1)}}); });
    return ok(tabs);
}

// The categories as the top of the tags, with their pictures.
Reply TagsArea::topTags(Call& call) {
    json list = json::array();
    call.db().each("SELECT id, name, pic FROM categories ORDER BY id", {}, [&](const StateDatabase::Row& row) {
        list.push_back({{"tagid", row.integer(0)}, {"name", row.text(1)}, {"pic", row.text(2)}});
    });
    return ok({{"list", list}});
}

// The screening page's hot tags, in their rank, with the data's picture of the weekly ranking.
Reply TagsArea::hotTags(Call& call) {
    json envelope = call.fileEnvelope();
    json tags = json::array();
    call.db().each("SELECT id, name FROM tags WHERE hot > 0 ORDER BY hot, id", {},
                   [&](const StateDatabase::Row& row) { tags.push_back({{"id", row.integer(0)}, {"name", row.text(1)}}); });
    envelope["attachment"]["tags"] = tags;
    return Reply::json(envelope);
}

// A tag's sub-tags in their groups (in the order of their first tag), and the circle of its category.
Reply TagsArea::subTags(Call& call) {
    const int64_t tag = call.id("tagid");
    auto& db = call.db();
    requireTag(db, tag);
    json groups = json::array();
    db.each("SELECT id, name, grp FROM tags WHERE parent = ? ORDER BY id", {tag}, [&](const StateDatabase::Row& row) {
        const std::string group = row.text(2);
        if (groups.empty() || groups.back()["second"]["name"] != group) groups.push_back({{"second", {{"name", group}}}, {"tags", json::array()}});
        groups.back()["tags"].push_back({{"id", row.integer(0)}, {"name", row.text(1)}});
    });
    json attachment = {{"son", groups}};
    const auto circle = db.integer("SELECT k.circle FROM tags t JOIN categories k ON k.id = t.category WHERE t.id = ?", {tag});
    if (circle)
        if (auto card = records_.circle(*circle, kCircleFaces)) {
            card->erase("name");
            attachment["sq"] = *card;
        }
    return ok(attachment);
}

// The posts carrying a tag, newest first.
Reply TagsArea::postsTagged(Call& call) {
    const int64_t tag = call.id("tagid");
    requireTag(call.db(), tag);
    return ok(records_.newestPosts(postsOfTag(tag), call.start(), call.size(10)));
}

// The goods carrying a tag (all goods without one), with the tags that narrow it: the tag's
// sub-tags, or a sub-tag's siblings.
Reply TagsArea::goodsTagged(Call& call) {
    const int64_t tag = call.integerOr("tagid", 0);
    auto& db = call.db();
    if (tag > 0) requireTag(db, tag);
    ListQuery list{"goods g", "g.online = 1", {}, {{"g.id", false}}, {"goods"}};
    if (tag > 0) list.narrow(goodsOfTag(tag));
    const int64_t total = db.lists().count(list);
    json goods = json::array();
    for (int64_t id : db.lists().ids(list, call.start(), call.size(10)))
        if (auto record = catalogue_.goodsListRecord(id)) goods.push_back(std::move(*record));
    json chips = json::array();
    const int64_t parent = db.integer("SELECT parent FROM tags WHERE id = ?", {tag}).value_or(0);
    db.each("SELECT id, name FROM tags WHERE parent = ? AND ? > 0 ORDER BY id", {parent > 0 ? parent : tag, tag},
            [&](const StateDatabase::Row& row) { chips.push_back({{"id", row.integer(0)}, {"name", row.text(1)}}); });
    return ok({{"ptotal", total}, {"ps", goods}, {"tags", chips}});
}

// A category's page on the home tab: its posts, newest first, under the head the data gives it
// (grading levels, a goods theme).
Reply TagsArea::categoryPage(Call& call) {
    const int64_t category = call.id("hcid");
    if (!call.db().integer("SELECT 1 FROM categories WHERE id = ?", {category})) throw ApiError::notFound("分类不存在");
    json head = json::parse(call.db().meta("categoryHead." + std::to_string(category)), nullptr, false);
    if (!head.is_object()) head = json::object();
    const json page = records_.newestPosts({"p.category = ?", {category}, {}}, call.start(), call.size(10));
    json rows = json::array();
    for (const auto& post : page["topics"]) rows.push_back({{"f", 1}, {"topic", post}});
    json answer = {{"total", page["total"]}, {"datas", rows}, {"grading", head.value("grading", json::array())}};
    if (head.contains("ptheme")) answer["ptheme"] = head["ptheme"];
    return ok(answer);
}

// The tags the app puts on an uploaded picture before it publishes the post it heads:
// "name_left_top_type" pieces joined by ",". A name the state knows as a tag takes that tag's id.
Reply TagsArea::tagPicture(Call& call) {
    call.viewer();  // a visitor tags nothing
    const int64_t mid = call.id("mid");
    // The asker's own picture, or one anyone may see.
    if (!MediaUses::mayRead(call, mid)) throw ApiError::notFound("图片不存在");
    WriteBudget::spend(call);
    const std::string text = call.textOr("tags", "");
    json tags = json::array();
    size_t from = 0;
    while (from < text.size()) {
        size_t end = text.find(',', from);
        if (end == std::string::npos) end = text.size();
        const std::string piece = text.substr(from, end - from);
        from = end + 1;
        // The name may hold anything but the last three fields' separators.
        std::vector<int64_t> numbers;
        size_t cut = piece.size();
        for (int field = 0; field < 3; ++field) {
            const size_t at = cut == 0 ? std::string::npos : piece.rfind('_', cut - 1);
            if (at == std::string::npos) throw ApiError::badParameter();
            const auto number = Call::parseInteger(piece.substr(at + 1, cut - at - 1));
            if (!number) throw ApiError::badParameter();
            numbers.insert(numbers.begin(), *number);
            cut = at;
        }
        const std::string name = TextLimits::checked(TextKind::pictureTagName, piece.substr(0, cut));
        if (name.empty()) throw ApiError::badParameter();
        json tag = {{"name", name}, {"left", numbers[0]}, {"top", numbers[1]}, {"type", numbers[2]}};
        if (const auto id = call.db().integer("SELECT id FROM tags WHERE name = ? ORDER BY parent, id LIMIT 1", {name})) tag["id"] = *id;
        tags.push_back(std::move(tag));
    }
    call.db().setMeta("pictureTags." + std::to_string(mid), tags.dump());
    return ok(nullptr);
}

json TagsArea::pictureTags(StateDatabase& db, int64_t mid) {
    json tags = json::parse(db.meta("pictureTags." + std::to_string(mid)), nullptr, false);
    return tags.is_array() ? tags : json::array();
}

}  // namespace demo
