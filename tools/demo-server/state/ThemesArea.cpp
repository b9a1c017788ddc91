/*
 * Serves the theme routes and files newly published posts into photo themes. A theme's own words
 * are a JSON doc in the themes table, while its posts are rows of theme_posts, joined in on each
 * request. Both page handlers go through head() first, so a wrong id ends in its ApiError before
 * posts are read. The list handler and addPost need no instance and work from the database alone.
 */
#include "ThemesArea.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "ApiError.h"
#include "Call.h"
#include "ListPages.h"
#include "StateRouter.h"

namespace demo {

using json = nlohmann::json;

namespace {

// Caps myLast, which is sent whole with the first page instead of being paged.
constexpr int64_t kMyPostsShown = 100;

}  // namespace

void ThemesArea::install(StateRouter& router) {
    router.add("topic/theme.json", [this](Call& c) { return photoTheme(c); });
    router.add("topic/vtheme.json", [this](Call& c) { return videoTheme(c); });
    router.add("topic/themeList.json", [](Call& c) { return themeList(c); });
}

Reply ThemesArea::themeList(Call& call) {
    auto& db = call.db();
    const ListQuery photoThemes{"themes", "video = 0", {}, {{"id", false}}, {"themes"}};
    json list = json::array();
    for (int64_t id : db.lists().ids(photoThemes, call.start(), call.size(20))) {
        // A missing or malformed doc parses to a discarded value rather than throwing, so the row
        // is left out of ts; total still counts it.
        const json doc = json::parse(db.text("SELECT doc FROM themes WHERE id = ?", {id}).value_or(""), nullptr, false);
        if (doc.is_object())
            list.push_back({{"id", id}, {"head", doc.value("head", std::string())}, {"title", doc.value("title", std::string())}});
    }
    return ok({{"total", db.lists().count(photoThemes)}, {"ts", list}});
}

void ThemesArea::addPost(StateDatabase& db, int64_t themeid, int64_t tid) {
    if (!db.integer("SELECT 1 FROM themes WHERE id = ? AND video = 0", {themeid})) return;
    // The new post takes the place after the highest one: 0 in an empty theme, 8 when the last is
    // 7. Its section is always 0, as only video themes are read by section.
    db.run("INSERT OR IGNORE INTO theme_posts VALUES(?, ?, 0,"
           " (SELECT COALESCE(MAX(place) + 1, 0) FROM theme_posts WHERE themeid = ?))",
           {themeid, tid, themeid});
}

json ThemesArea::head(Call& call, bool video) {
    const int64_t id = call.id("themeid");
    const auto doc = call.db().text("SELECT doc FROM themes WHERE id = ? AND video = ?", {id, int64_t{video ? 1 : 0}});
    // No row and an unreadable doc both end as a non-object here, and so in the same 404.
    json theme = doc ? json::parse(*doc, nullptr, false) : json();
    if (!theme.is_object()) throw ApiError::notFound("专题不存在");
    theme["id"] = id;
    return theme;
}

Reply ThemesArea::photoTheme(Call& call) {
    const int64_t viewer = call.viewerOrNobody();
    json theme = head(call, false);
    const int64_t id = theme["id"];
    const ListCondition inTheme{"p.id IN (SELECT tid FROM theme_posts WHERE themeid = ?)", {id}, {"theme_posts"}};
    // The asker's posts are left out on every page, not just the first, so total leaves them out
    // too and paging stays even.
    json page = records_.newestPosts(inTheme && ListCondition{"p.uid != ?", {viewer}, {}}, call.start(), call.size(15));
    json mine = json::array();
    if (viewer > 0 && call.start() == 0)
        mine = records_.newestPosts(inTheme && ListCondition{"p.uid = ?", {viewer}, {}}, 0, kMyPostsShown)["topics"];
    return ok({{"theme", theme}, {"myLast", mine}, {"ts", page["topics"]}, {"total", page["total"]}});
}

Reply ThemesArea::videoTheme(Call& call) {
    json theme = head(call, true);
    json sections = theme.contains("sections") && theme["sections"].is_array() ? theme["sections"] : json::array();
    // The sections are copied out above; dropping them here keeps the head from carrying all of
    // them beside the requested page.
    theme.erase("sections");
    const int64_t total = static_cast<int64_t>(sections.size());
    const int64_t start = call.start();
    // With 25 sections, start 20 and size 20, end is 25 and sections 20 to 24 are sent. A start
    // past the total gives an empty list.
    const int64_t end = std::min(total, start + call.size(20));
    json list = json::array();
    for (int64_t section = start; section < end; ++section) {
        json posts = json::array();
        // A section is known only by its index in the doc's array, which tp.section must match;
        // reordering the array would move posts to other headings.
        for (auto& post : records_.posts(std::string("SELECT ") + Records::kPostColumns + Records::kPostsFrom +
                                             " JOIN theme_posts tp ON tp.tid = p.id AND tp.themeid = ? AND tp.section = ?"
                                             " WHERE p.deleted = 0 ORDER BY tp.place",
                                         {theme["id"].get<int64_t>(), section}))
            posts.push_back(std::move(post));
        list.push_back({{"c", sections[section].value("c", std::string())}, {"t", posts}});
    }
    return ok({{"theme", theme}, {"ts", list}, {"total", total}});
}

}  // namespace demo
