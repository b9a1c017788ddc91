/*
 * Serves users' profiles, the follow relation between them, and their coins and level. The profile
 * pages start from an envelope the call supplies and overwrite the parts the database knows, so
 * other fields of it pass through unchanged. Cards of users come from the shared records and are
 * made for a given viewer. Lists first fetch one page of ids and then build a record for each,
 * with the total counted separately. Coins are a ledger of rows, and the balance is added up from
 * it on request.
 */
#include "PeopleArea.h"

#include <nlohmann/json.hpp>

#include "ApiError.h"
#include "Call.h"
#include "MediaUses.h"
#include "ListPages.h"
#include "StateRouter.h"
#include "WebPagesArea.h"

namespace demo {

using json = nlohmann::json;

namespace {
// How many hooked items another user's page and one's own page ask for. The full number is
// reported beside them as total.
constexpr int64_t kHookedOnPage = 8;
constexpr int64_t kHookedOnMyPage = 10;
}  // namespace

void PeopleArea::install(StateRouter& router) {
    router.add("care/edit.json", [this](Call& c) { return follow(c); });
    router.add("care/list.json", [this](Call& c) { return follows(c); });
    router.add("care/fans.json", [this](Call& c) { return fans(c); });
    router.add("user/hisPage.json", [this](Call& c) { return userPage(c); });
    router.add("user/myPage.json", [this](Call& c) { return myPage(c); });
    router.add("user/edit.json", [this](Call& c) { return edit(c); });
    router.add("user/getUsers.json", [this](Call& c) { return chatPeers(c); });
    router.add("user/coinDetail.json", [this](Call& c) { return coins(c); });
    router.add("user/levelRule.json", [this](Call& c) { return levelPage(c); });
}

// The parameter's name is plural, but it is read as one integer and the answer holds one user at
// most.
Reply PeopleArea::chatPeers(Call& call) {
    json users = json::array();
    const auto uid = Call::parseInteger(call.text("touids"));
    if (!uid) throw ApiError::badParameter();
    if (!records_.userExists(*uid)) return ok(users);  // nobody the demo knows
    // The asker may be signed out; the card is then made for nobody.
    const json card = records_.userCard(*uid, call.viewerOrNobody());
    // A chosen part of the card. A field added to the card does not reach this answer until it is
    // listed here.
    users.push_back({{"uid", card["uid"]}, {"nick", card["nick"]}, {"head", card["head"]}, {"gender", card["gender"]},
                     {"city", card["city"]}, {"levelpic", card["levelpic"]}});
    return ok(users);
}

// Following and unfollowing share this call, told apart by status 1 or 0. Unfollowing someone who
// was not followed deletes nothing and still succeeds.
Reply PeopleArea::follow(Call& call) {
    const int64_t viewer = call.viewer();
    const int64_t touid = call.id("touid");
    const int64_t status = call.integer("status");
    if (status != 0 && status != 1) throw ApiError::badParameter();
    if (touid == viewer) throw ApiError(400, "不能关注自己");
    if (!records_.userExists(touid)) throw ApiError::notFound("用户不存在");
    // OR IGNORE drops a row that breaks a uniqueness rule of the table instead of failing, so an
    // existing row keeps its original time.
    if (status == 1)
        call.db().run("INSERT OR IGNORE INTO follows VALUES(?, ?, ?)", {viewer, touid, call.now()});
    else
        call.db().run("DELETE FROM follows WHERE uid = ? AND touid = ?", {viewer, touid});
    return ok(nullptr, status == 1 ? "关注成功" : "已取消关注");
}

// Two users matter here: uid is the one whose list is shown, viewer the one the cards are made
// for. Without touid the list is the caller's own.
Reply PeopleArea::follows(Call& call) {
    const int64_t viewer = call.viewerOrNobody();
    const int64_t uid = call.has("touid") ? call.id("touid") : call.viewer();
    if (!records_.userExists(uid)) throw ApiError::notFound("用户不存在");
    // In a follows row uid follows touid. This query fixes uid, and the ids it yields are the
    // touid values, ready for userCard.
    const ListQuery follows{"follows", "uid = ?", {uid}, {{"time"}, {"touid", false}}, {"follows"}};
    const int64_t total = call.db().lists().count(follows);
    json list = json::array();
    const std::vector<int64_t> ids = call.db().lists().ids(follows, call.start(), call.size(20));
    for (int64_t id : ids) list.push_back(records_.userCard(id, viewer));
    return ok({{"total", total}, {"datas", list}});
}

Reply PeopleArea::fans(Call& call) {
    const int64_t viewer = call.viewerOrNobody();
    const int64_t uid = call.has("touid") ? call.id("touid") : call.viewer();
    if (!records_.userExists(uid)) throw ApiError::notFound("用户不存在");
    // The mirror image of the query in follows(): touid is fixed and the ids are those of the
    // followers.
    const ListQuery fans{"follows", "touid = ?", {uid}, {{"time"}, {"uid", false}}, {"follows"}};
    const int64_t total = call.db().lists().count(fans);
    json list = json::array();
    const std::vector<int64_t> ids = call.db().lists().ids(fans, call.start(), call.size(20));
    for (int64_t id : ids) list.push_back(records_.userCard(id, viewer));
    return ok({{"total", total}, {"datas", list}});
}

// Needs no signed-in viewer, only an existing user. The identity of the asker matters for the card
// and the replies.
Reply PeopleArea::userPage(Call& call) {
    const int64_t touid = call.id("touid");
    if (!records_.userExists(touid)) throw ApiError::notFound("用户不存在");
    const int64_t viewer = call.viewerOrNobody();
    auto& db = call.db();
    json envelope = call.fileEnvelope();
    json& page = envelope["attachment"];
    json info = page.value("huinfo", json::object());
    const json card = records_.userCard(touid, viewer);
    // Laid over the envelope's own huinfo: the card wins where both have a key, and the remaining
    // keys stay.
    for (const auto& [key, value] : card.items()) info[key] = value;
    page["huinfo"] = info;
    // One start and size serve both posts and replies, so the two lists turn their pages together,
    // each with its own total.
    const int64_t start = call.start(), size = call.size(10);
    page["hisTopic"] = records_.postsOf(touid, start, size);
    page["totalW"] = records_.postCount(touid);
    json replies = json::array();
    StateDatabase::Args args;
    // Fills args with the ids and returns the matching placeholders, so it has to run before the
    // query that uses both.
    const std::string ids = ListPages::placeholders(db.lists().ids(Records::repliesOf(touid), start, size), args);
    // IN does not keep the order of the ids, so the sorting has to be repeated here.
    db.each(std::string("SELECT ") + Records::kReplyWithPostColumns + " FROM replies r JOIN posts p ON p.id = r.tid WHERE r.id IN (" +
                ids + ") ORDER BY r.time DESC, r.id DESC",
            args, [&](const StateDatabase::Row& row) { replies.push_back(records_.replyWithPost(row, viewer)); });
    page["hisReply"] = replies;
    page["totalR"] = db.lists().count(Records::repliesOf(touid));
    int64_t hooked = 0;
    // Returns the items and writes their full number through the last argument.
    page["articles"] = hooks_.hooked(touid, 0, 0, kHookedOnPage, &hooked);
    page["total"] = hooked;
    // The items the user is verified to own.
    json owned = json::array();
    db.each("SELECT doc FROM owned o JOIN items i ON i.id = o.itemid WHERE o.uid = ? ORDER BY o.place", {touid},
            [&](const StateDatabase::Row& row) {
                // Parsed without exceptions; an item whose stored document is not a JSON object is
                // left out and the rest of the page still appears.
                const json item = json::parse(row.text(0), nullptr, false);
                if (item.is_object())
                    owned.push_back({{"title", item.value("name", "")}, {"textImg", "已认证拥有"},
                                     {"pics", json::array({{{"img", item.value("head", "")}}})}});
            });
    page["hrzs"] = owned;
    return Reply::json(envelope);
}

Reply PeopleArea::myPage(Call& call) {
    const int64_t viewer = call.viewer();
    // A signed-in viewer may have no users row yet, since edit() creates it on first use. The page
    // is then answered without any of the values below.
    if (!records_.userExists(viewer)) return Reply::fromData();
    auto& db = call.db();
    json envelope = call.fileEnvelope();
    json& page = envelope["attachment"];
    json info = page.value("uinfo", json::object());
    const json card = records_.userCard(viewer, viewer);
    // The card's isCare and topic are left out, so the envelope's own values for them, if it has
    // any, remain.
    for (const auto& [key, value] : card.items())
        if (key != "isCare" && key != "topic") info[key] = value;
    db.each("SELECT birthday, kind FROM users WHERE uid = ?", {viewer}, [&](const StateDatabase::Row& row) {
        info["birthday"] = row.text(0);
        info["type"] = row.text(1);
    });
    info["WritePostCount"] = records_.postCount(viewer);
    info["replyCount"] = db.integer("SELECT COUNT(*) FROM replies WHERE uid = ? AND deleted = 0", {viewer}).value_or(0);
    info["colCount"] = db.integer("SELECT COUNT(*) FROM favourites WHERE uid = ?", {viewer}).value_or(0);
    // The starting number stored with the user plus the likes on the user's posts: 120 and 8 give
    // 128. COALESCE is needed because NULL plus a count would be NULL and lose the likes.
    info["praiseCount"] = db.integer("SELECT COALESCE((SELECT praised_base FROM users WHERE uid = ?), 0)"
                                     " + (SELECT COUNT(*) FROM likes l JOIN posts p ON p.id = l.tid WHERE p.uid = ?)",
                                     {viewer, viewer})
                              .value_or(0);
    page["uinfo"] = info;
    int64_t hooked = 0;
    page["articles"] = hooks_.hooked(viewer, 0, 0, kHookedOnMyPage, &hooked);
    page["total"] = hooked;
    // The categories the user's hooked items are of, after "全部".
    json categories = json::array({{{"id", 0}, {"name", "全部"}}});
    // Selecting through IN lists a category once, however many hooked items belong to it.
    db.each("SELECT k.id, k.name FROM categories k WHERE k.id IN (SELECT i.category FROM hooks h JOIN items i ON i.id = h.itemid"
            " WHERE h.uid = ?) ORDER BY k.id",
            {viewer}, [&](const StateDatabase::Row& row) { categories.push_back({{"id", row.integer(0)}, {"name", row.text(1)}}); });
    page["categorys"] = categories;
    // The link the user invites friends with: a page of their own.
    page["share"] = WebPagesArea::invitationPage(viewer);
    return Reply::json(envelope);
}

// Each field is changed only if the request names it, so the app can save one without sending the
// others.
Reply PeopleArea::edit(Call& call) {
    const int64_t viewer = call.viewer();
    auto& db = call.db();
    // The first edit creates the user's row, as the updates below would otherwise match nothing.
    // The values go in by position, so they have to follow the columns of the users table.
    if (!records_.userExists(viewer))
        db.run("INSERT INTO users VALUES(?, ?, '', 0, '', '', 1, '', '', 0, 0, 0, '')", {viewer, "Zarv用户" + std::to_string(viewer)});
    if (call.has("nick")) {
        const std::string nick = call.text("nick", TextKind::nick);
        if (nick.empty()) throw ApiError(400, "昵称不能为空");
        // The viewer's own row is excepted, so saving an unchanged nick works.
        if (db.integer("SELECT 1 FROM users WHERE nick = ? AND uid != ?", {nick, viewer})) throw ApiError(400, "昵称已被占用");
        db.run("UPDATE users SET nick = ? WHERE uid = ?", {nick, viewer});
    }
    if (call.has("mid")) {
        const int64_t mid = call.id("mid");
        // An upload whose file went is refused as every record's; another user's upload that
        // nothing names yet is no picture of the asker's.
        MediaUses::use(call, mid);
        auto picture = MediaUses::mayRead(call, mid) ? records_.picture(mid) : std::nullopt;
        if (!picture) throw ApiError::notFound("头像图片不存在");
        // What is stored is the picture's address from its record and not the upload's id.
        db.run("UPDATE users SET head = ? WHERE uid = ?", {(*picture)["img"].get<std::string>(), viewer});
    }
    if (call.has("gender")) {
        const int64_t gender = call.integer("gender");
        if (gender != 1 && gender != 2) throw ApiError::badParameter();
        db.run("UPDATE users SET gender = ? WHERE uid = ?", {gender, viewer});
    }
    if (call.has("birthday")) db.run("UPDATE users SET birthday = ? WHERE uid = ?", {call.text("birthday", TextKind::birthday), viewer});
    return ok(nullptr, "保存成功");
}

// Adds a row to the ledger with flag 1, the one flag that coins() counts as a gain. It does not
// look for earlier rows, so a limit such as once a day is the caller's task.
void PeopleArea::earnCoins(StateDatabase& db, int64_t uid, const std::string& why, int64_t amount, int64_t time) {
    constexpr int64_t kEarned = 1;
    db.run("INSERT INTO coins(uid, flag, type, amount, time) VALUES(?, ?, ?, ?, ?)", {uid, kEarned, why, amount, time});
}

void PeopleArea::earnDailySignInCoins(StateDatabase& db, int64_t uid, int64_t now) {
    constexpr int64_t kDayMs = 86400000, kZoneMs = 8 * 3600000;
    // Start of the current day in China, in milliseconds: shift by eight hours, cut to whole days,
    // shift back. For now = 100000000 the shifted value is 128800000, which holds one whole day,
    // so the day began at 57600000.
    const int64_t dayBegan = (now + kZoneMs) / kDayMs * kDayMs - kZoneMs;
    // Only earlier sign-in rewards count, found by their reason text, so coins earned in other
    // ways that day do not block this one.
    if (db.integer("SELECT 1 FROM coins WHERE uid = ? AND flag = 1 AND type = ? AND time >= ? LIMIT 1", {uid, kDailySignInReason, dayBegan}))
        return;
    earnCoins(db, uid, kDailySignInReason, kDailySignInCoins, now);
}

Reply PeopleArea::coins(Call& call) {
    const int64_t viewer = call.viewer();
    auto& db = call.db();
    const ListQuery history{"coins", "uid = ?", {viewer}, {{"time"}, {"id"}}, {"coins"}};
    StateDatabase::Args args;
    const std::string ids = ListPages::placeholders(db.lists().ids(history, call.start(), call.size(20)), args);
    json rows = json::array();
    // As with the replies, the page's ids are fetched first and the rows sorted again, because IN
    // does not keep their order.
    db.each("SELECT flag, type, amount, time FROM coins WHERE id IN (" + ids + ") ORDER BY time DESC, id DESC", args,
            [&](const StateDatabase::Row& row) {
                rows.push_back({{"flag", row.integer(0)}, {"type", row.text(1)}, {"amount", row.integer(2)}, {"ct", row.integer(3)}});
            });
    // Covers the whole history and not the page shown. Flag 1 adds and every other flag subtracts,
    // so gains of 5 and 20 and an expense of 10 give 15. A user without rows has 0.
    const int64_t balance =
        db.integer("SELECT COALESCE(SUM(CASE flag WHEN 1 THEN amount ELSE -amount END), 0) FROM coins WHERE uid = ?", {viewer}).value_or(0);
    return ok({{"total", db.lists().count(history)}, {"coin", balance}, {"datas", rows}});
}

Reply PeopleArea::levelPage(Call& call) {
    const int64_t touid = call.id("touid");
    if (!records_.userExists(touid)) throw ApiError::notFound("用户不存在");
    auto& db = call.db();
    json envelope = call.fileEnvelope();
    // The score is a text in the meta table under "score." and the user's id; where it does not
    // parse as an integer, 0 is shown.
    envelope["attachment"]["score"] = Call::parseInteger(db.meta("score." + std::to_string(touid))).value_or(0);
    envelope["attachment"]["levelpic"] = db.text("SELECT levelpic FROM users WHERE uid = ?", {touid}).value_or("");
    return Reply::json(envelope);
}

}  // namespace demo
