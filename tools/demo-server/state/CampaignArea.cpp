/*
 * Serves a campaign's pages from the state: entries, the likes and replies under them, and the
 * sign-up for tour goods. Writers change entries, entry_praises or entry_replies, and the pages
 * count those tables when read, so there is no running total to keep in step. entryRecord builds
 * the JSON of one entry for home, entry and like, so the three agree on its counts. home and entry
 * start from the data file's envelope and overwrite parts of its attachment. The tour handlers
 * share tourOf, which reads the settings from the database's meta values.
 */
#include "CampaignArea.h"

#include "ApiError.h"
#include "Call.h"
#include "MediaUses.h"
#include "ListPages.h"
#include "SignInArea.h"
#include "StateRouter.h"
#include "WebPagesArea.h"
#include "WriteBudget.h"

namespace demo {

using json = nlohmann::json;

namespace {
constexpr int64_t kFirstEntryId = 90001;
constexpr int64_t kFirstEntryReplyId = 99001;
}  // namespace

void CampaignArea::install(StateRouter& router) {
    router.add("act/join.json", [this](Call& c) { return join(c); });
    router.add("act/home.json", [this](Call& c) { return home(c); });
    router.add("act/joininfo.json", [this](Call& c) { return entry(c); });
    router.add("act/praise.json", [this](Call& c) { return like(c); });
    router.add("act/addReply.json", [this](Call& c) { return addReply(c); });
    router.add("act/delReply.json", [this](Call& c) { return removeReply(c); });
    router.add("tour/getTourInfo.json", [this](Call& c) { return tourInfo(c); });
    router.add("tour/join.json", [this](Call& c) { return tourSignUp(c); });
}

Reply CampaignArea::join(Call& call) {
    auto& db = call.db();
    const int64_t viewer = call.viewer();
    const int64_t actid = call.id("actid");
    const int64_t mid = call.integerOr("mid", 0);
    // The app names the video `video`.
    const int64_t video = call.integerOr("video", call.integerOr("videoid", 0));
    // An entry needs a picture or a video. The one not sent stays 0, and entryRecord leaves its
    // part out.
    if (mid <= 0 && video <= 0) throw ApiError::badParameter();
    WriteBudget::spend(call);
    MediaUses::use(call, mid);
    MediaUses::use(call, video);
    // With no entries, or a highest id under 90001, the result is 90001; a highest id of 90005
    // gives 90006.
    const int64_t id = std::max(kFirstEntryId, db.integer("SELECT MAX(id) + 1 FROM entries").value_or(kFirstEntryId));
    db.run("INSERT INTO entries(id, actid, uid, mid, videoid, c, time) VALUES(?, ?, ?, ?, ?, ?, ?)",
           {id, actid, viewer, mid, video, call.textOr("c", "", TextKind::entry), call.now()});
    Reply reply = ok({{"joinid", id}, {"id", id}}, "参与成功");
    // The row is already inserted by now; the delay is put on the reply alone.
    return context_.publishDelay.count() > 0 ? reply.delayed(context_.publishDelay) : reply;
}

bool CampaignArea::entryExists(StateDatabase& db, int64_t joinid) {
    return db.integer("SELECT 1 FROM entries WHERE id = ?", {joinid}).has_value();
}

// Gives nullopt for an unknown id, because the row callback that fills the record never runs. home
// skips such an entry, and entry answers 404.
std::optional<json> CampaignArea::entryRecord(StateDatabase& db, int64_t joinid) {
    std::optional<json> record;
    db.each("SELECT e.uid, e.mid, e.videoid, e.c, e.praise_base"
            " + (SELECT COUNT(*) FROM entry_praises x WHERE x.joinid = e.id),"
            " (SELECT COUNT(*) FROM entry_replies r WHERE r.joinid = e.id AND r.deleted = 0)"
            " FROM entries e WHERE e.id = ?",
            {joinid}, [&](const StateDatabase::Row& row) {
                // Columns are read by position, so a change to the SELECT has to be matched here.
                // Column 4 is praise_base plus the counted likes (a base of 120 with 3 rows shows
                // 123), and column 5 counts the replies not marked deleted.
                json info = {{"id", joinid}, {"c", row.text(3)}, {"user", records_.user(row.integer(0))},
                             {"reply", row.integer(5)}, {"praise", row.integer(4)}};
                const int64_t mid = row.integer(1), videoid = row.integer(2);
                if (mid > 0) info["pic"] = records_.pictureOrSquare(mid)["img"];
                if (videoid > 0) {
                    json video = {{"url", Records::mediaUrl(videoid)}};
                    if (mid > 0) video["pic"] = records_.pictureOrSquare(mid);
                    info["video"] = video;
                }
                record = std::move(info);
            });
    return record;
}

Reply CampaignArea::home(Call& call) {
    auto& db = call.db();
    // fileEnvelope guarantees an object as the attachment, so page can be indexed even when there
    // is no data; act is then null and the request ends as a 404.
    json envelope = call.fileEnvelope();
    json& page = envelope["attachment"];
    const int64_t viewer = call.viewerOrNobody();
    const int64_t actid = call.id("actid");
    // The data holds one campaign.
    if (!page["act"].is_object() || page["act"].value("id", int64_t{0}) != actid) throw ApiError::notFound("活动不存在");
    const int64_t start = call.start();
    const int64_t size = call.size(20);
    // The viewer's own newest entry heads the page, apart from the others.
    int64_t own = 0;
    if (viewer > 0)
        own = db.integer("SELECT id FROM entries WHERE actid = ? AND uid = ? ORDER BY time DESC, id DESC LIMIT 1", {actid, viewer})
                  .value_or(0);
    if (own > 0)
        if (auto me = entryRecord(db, own)) {
            (*me)["joinid"] = own;
            (*me)["mid"] = db.integer("SELECT mid FROM entries WHERE id = ?", {own}).value_or(0);
            page["me"] = *me;
        }
    // Leaves out the entry shown as me, so it doesn't appear twice, and total leaves it out too. A
    // viewer's older entries stay in the list. For a visitor own is 0, below the ids join gives
    // out, so the condition removes none of those.
    const ListQuery entries{"entries", "actid = ? AND id <> ?", {actid, own}, {{"time", false}, {"id", false}}, {"entries"}};
    json list = json::array();
    for (int64_t id : db.lists().ids(entries, start, size))
        if (auto record = entryRecord(db, id)) list.push_back(std::move(*record));
    page["datas"] = list;
    page["total"] = db.lists().count(entries);
    page["share"] = WebPagesArea::campaignPage(actid);
    return Reply::json(envelope);
}

Reply CampaignArea::entry(Call& call) {
    auto& db = call.db();
    const int64_t joinid = call.id("joinid");
    const int64_t start = call.start();
    const int64_t size = call.size(10);
    const int64_t viewer = call.viewerOrNobody();
    json envelope = call.fileEnvelope();
    json& page = envelope["attachment"];
    auto info = entryRecord(db, joinid);
    if (!info) throw ApiError::notFound("参与不存在");
    // Has to be read before the next line moves the record away.
    page["replytotal"] = (*info)["reply"];
    page["info"] = std::move(*info);
    page["share"] = WebPagesArea::entryPage(joinid);
    // Whether the viewer liked it.
    page["praise"] = viewer > 0 && db.integer("SELECT 1 FROM entry_praises WHERE joinid = ? AND uid = ?", {joinid, viewer}) ? 1 : 0;
    // Pages are cut newest first, but the query below puts each page in oldest-first order. With
    // twelve replies and size 10, start 0 picks the ten newest and start 10 the two oldest, both
    // listed by ascending time.
    const ListQuery replies{"entry_replies", "joinid = ? AND deleted = 0", {joinid}, {{"time", false}, {"id", false}}, {"entry_replies"}};
    StateDatabase::Args args;
    const std::string ids = ListPages::placeholders(db.lists().ids(replies, start, size), args);
    json list = json::array();
    db.each("SELECT id, uid, pid, c, time FROM entry_replies WHERE id IN (" + ids + ") ORDER BY time, id", args,
            [&](const StateDatabase::Row& row) {
                json reply = {{"id", row.integer(0)}, {"c", row.text(3)}, {"ct", row.integer(4)}, {"user", records_.user(row.integer(1))},
                              {"pid", row.integer(2)}};
                list.push_back(std::move(reply));
            });
    // The reply each answers, by its writer.
    for (auto& reply : list)
        if (reply["pid"].get<int64_t>() > 0)
            db.each("SELECT uid, c FROM entry_replies WHERE id = ?", {reply["pid"].get<int64_t>()}, [&](const StateDatabase::Row& row) {
                reply["tc"] = row.text(1);
                reply["touser"] = records_.user(row.integer(0));
            });
    page["reply"] = list;
    return Reply::json(envelope);
}

// The app sends type 1 for a like and 2 to take it back; it keeps the count it shows itself.
Reply CampaignArea::like(Call& call) {
    auto& db = call.db();
    const int64_t viewer = call.viewer();
    const int64_t joinid = call.id("joinid");
    const int64_t type = call.integer("type");
    if (type != 1 && type != 2) throw ApiError::badParameter();
    if (!entryExists(db, joinid)) throw ApiError::notFound("参与不存在");
    // Both branches can be repeated: OR IGNORE passes over a row that clashes with a stored one,
    // and a DELETE that matches nothing is no error.
    if (type == 1)
        db.run("INSERT OR IGNORE INTO entry_praises VALUES(?, ?)", {joinid, viewer});
    else
        db.run("DELETE FROM entry_praises WHERE joinid = ? AND uid = ?", {joinid, viewer});
    // Read after the write, so the count includes it. The entryExists check above is what makes
    // the dereference valid.
    const auto record = entryRecord(db, joinid);
    return ok({{"praise", (*record)["praise"]}, {"ispraise", type == 1 ? 1 : 0}});
}

// A reply to the entry, or (with `pid`) to one of its replies.
Reply CampaignArea::addReply(Call& call) {
    auto& db = call.db();
    const int64_t viewer = call.viewer();
    const std::string text = call.text("c", TextKind::entryReply);
    if (text.empty()) throw ApiError::badParameter();
    int64_t joinid = call.has("joinid") ? call.id("joinid") : 0;
    const int64_t pid = call.has("pid") ? call.id("pid") : 0;
    // The parent decides the entry. With pid alone, joinid is taken from it; with both, a parent
    // under another entry answers as not found, so a reply can't be attached across entries.
    if (pid > 0) {
        const auto parentEntry = db.integer("SELECT joinid FROM entry_replies WHERE id = ? AND deleted = 0", {pid});
        if (!parentEntry || (joinid > 0 && *parentEntry != joinid)) throw ApiError::notFound("回复不存在");
        joinid = *parentEntry;
    }
    if (joinid <= 0) throw ApiError::badParameter();
    if (!entryExists(db, joinid)) throw ApiError::notFound("参与不存在");
    WriteBudget::spend(call);
    const int64_t id =
        std::max(kFirstEntryReplyId, db.integer("SELECT MAX(id) + 1 FROM entry_replies").value_or(kFirstEntryReplyId));
    const int64_t now = call.now();
    db.run("INSERT INTO entry_replies(id, joinid, uid, pid, c, time) VALUES(?, ?, ?, ?, ?, ?)", {id, joinid, viewer, pid, text, now});
    json reply = {{"id", id}, {"c", text}, {"ct", now}, {"user", records_.user(viewer)}, {"pid", pid}};
    return ok({{"reply", reply}}, "回复成功");
}

// Only the reply's writer deletes it.
Reply CampaignArea::removeReply(Call& call) {
    auto& db = call.db();
    const int64_t viewer = call.viewer();
    const int64_t id = call.id("replyid");
    std::optional<int64_t> writer, joinid;
    db.each("SELECT uid, joinid FROM entry_replies WHERE id = ? AND deleted = 0", {id}, [&](const StateDatabase::Row& row) {
        writer = row.integer(0);
        joinid = row.integer(1);
    });
    // joinid is optional but must match when sent. An unknown or already deleted reply is a 404
    // before the writer is compared, so deleting twice gives 404 the second time.
    if (!writer || (call.has("joinid") && call.id("joinid") != *joinid)) throw ApiError::notFound("回复不存在");
    if (*writer != viewer) throw ApiError(403, "只能删除自己的回复");
    // Marking keeps the row, so its id is not handed out again by MAX(id) + 1, and a pid that
    // names it still finds a row.
    db.run("UPDATE entry_replies SET deleted = 1 WHERE id = ?", {id});
    return ok(nullptr, "删除成功");
}

// The sign-up settings of a tour goods: the goods router opens the sign-up only for those, and
// the form asks for them by the goods' id.
Reply CampaignArea::tourInfo(Call& call) {
    const int64_t goodsId = call.id("productid");
    json tour = tourOf(call.db(), goodsId);
    tour["pid"] = goodsId;
    return ok(tour);
}

// A sign-up for a tour goods, in the name of a number its user checked with its code just before
// (the phone check, SignInArea): the sign-up carries the number, not the code.
Reply CampaignArea::tourSignUp(Call& call) {
    const int64_t viewer = call.viewer();
    // Called for its exceptions: goods without tour settings end the request here, and the value
    // isn't needed.
    tourOf(call.db(), call.id("productid"));
    if (!SignInArea::phoneChecked(call.db(), viewer, call.textOr("mobile", "", TextKind::mobile), call.now()))
        throw ApiError(400, "手机号未验证，请重新获取验证码");
    return ok(nullptr, "报名成功，客服会在一个工作日内联系你");
}

// Text that doesn't parse to an object counts as no settings. The goods table is asked only then,
// to choose between the two 404 messages: goods that exist but take no sign-up, or goods that
// don't exist.
json CampaignArea::tourOf(StateDatabase& db, int64_t goodsId) {
    json tour = json::parse(db.meta("tour." + std::to_string(goodsId)), nullptr, false);
    if (tour.is_object()) return tour;
    if (db.integer("SELECT 1 FROM goods WHERE id = ?", {goodsId})) throw ApiError::notFound("该商品暂无报名");
    throw ApiError::notFound("商品不存在");
}

}  // namespace demo
