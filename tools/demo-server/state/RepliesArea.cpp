/*
 * Serves the reply endpoints over the replies table, as handlers that the router calls with a
 * Call. Writing and deleting check the request against live rows before they change anything, and
 * deletion only marks a row, so the reading queries filter on that mark. Both listings first fetch
 * one page of ids, then load the rows for those ids.
 */
#include "RepliesArea.h"

#include <nlohmann/json.hpp>

#include "ApiError.h"
#include "Call.h"
#include "ListPages.h"
#include "StateRouter.h"
#include "WriteBudget.h"

namespace demo {

using json = nlohmann::json;

// The handlers capture this, so the area must outlive any use the router makes of them.
void RepliesArea::install(StateRouter& router) {
    router.add("reply/add.json", [this](Call& c) { return add(c); });
    router.add("reply/del.json", [this](Call& c) { return remove(c); });
    router.add("reply/list.json", [this](Call& c) { return list(c); });
    router.add("reply/myReply.json", [this](Call& c) { return mine(c); });
}

Reply RepliesArea::add(Call& call) {
    auto& db = call.db();
    const int64_t viewer = call.viewer();
    const std::string text = call.text("c", TextKind::reply);
    if (text.empty()) throw ApiError::badParameter();
    int64_t tid = call.has("tid") ? call.id("tid") : 0;
    const int64_t pid = call.has("pid") ? call.id("pid") : 0;
    // A reply to a reply takes its post from the parent. If reply 7 is on post 3, pid=7 alone
    // gives tid 3, while pid=7 with tid=4 is refused.
    if (pid > 0) {
        const auto parentPost = db.integer("SELECT tid FROM replies WHERE id = ? AND deleted = 0", {pid});
        if (!parentPost || (tid > 0 && *parentPost != tid)) throw ApiError::notFound("回复不存在");
        tid = *parentPost;
    }
    if (tid <= 0) throw ApiError::badParameter();
    if (!records_.postAlive(tid)) throw ApiError::notFound("帖子不存在");
    // Comes after the checks, so a refused reply does not get this far.
    WriteBudget::spend(call);
    // Deleted replies keep their rows and still count towards MAX, so deleting the newest one does
    // not free its id.
    const int64_t id = db.integer("SELECT MAX(id) + 1 FROM replies").value_or(1);
    db.run("INSERT INTO replies(id, tid, uid, pid, c, time) VALUES(?, ?, ?, ?, ?, ?)", {id, tid, viewer, pid, text, call.now()});
    json reply;
    // The stored row is read back so that the answer is built by the same records_.reply as the
    // entries of a listing.
    db.each(std::string("SELECT ") + Records::kReplyColumns + " FROM replies r WHERE r.id = ?", {id},
            [&](const StateDatabase::Row& row) { reply = records_.reply(row); });
    reply["replyid"] = id;
    reply["time"] = reply["ct"];
    reply["praise"] = 0;
    return ok({{"reply", reply}}, "回复成功");
}

Reply RepliesArea::remove(Call& call) {
    auto& db = call.db();
    const int64_t viewer = call.viewer();
    const int64_t id = call.id("replyid");
    // Both are set from the same joined row, so testing writer alone is enough before postOwner is
    // read.
    std::optional<int64_t> writer, postOwner;
    db.each("SELECT r.uid, p.uid, r.tid FROM replies r JOIN posts p ON p.id = r.tid WHERE r.id = ? AND r.deleted = 0", {id},
            [&](const StateDatabase::Row& row) {
                writer = row.integer(0);
                postOwner = row.integer(1);
            });
    // A missing reply and one the viewer may not delete give the same answer.
    if (!writer || (*writer != viewer && *postOwner != viewer)) throw ApiError::notFound("回复不存在");
    if (call.has("tid") && db.integer("SELECT tid FROM replies WHERE id = ?", {id}) != call.id("tid"))
        throw ApiError::notFound("回复不存在");
    db.run("UPDATE replies SET deleted = 1 WHERE id = ?", {id});
    return ok(nullptr, "删除成功");
}

Reply RepliesArea::list(Call& call) {
    const int64_t tid = call.id("tid");
    const auto deleted = call.db().integer("SELECT deleted FROM posts WHERE id = ?", {tid});
    if (!deleted || *deleted) throw ApiError::notFound("帖子不存在");
    json replies = json::array();
    const ListQuery list{"replies", "tid = ? AND deleted = 0", {tid}, {{"time", false}, {"id", false}}, {"replies"}};
    StateDatabase::Args args;
    const std::string ids = ListPages::placeholders(call.db().lists().ids(list, call.start(), call.size(20)), args);
    // IN does not keep the order of the ids, so the page's order is stated again, with id settling
    // equal times.
    call.db().each(std::string("SELECT ") + Records::kReplyColumns + " FROM replies r WHERE r.id IN (" + ids +
                       ") ORDER BY r.time, r.id",
                   args, [&](const StateDatabase::Row& row) { replies.push_back(records_.reply(row)); });
    return ok({{"reply", replies}, {"total", records_.replyCount(tid)}});
}

Reply RepliesArea::mine(Call& call) {
    auto& db = call.db();
    const int64_t viewer = call.viewer();
    // The count and the page use this one query, so the total covers the same rows that are paged.
    const ListQuery mine = Records::repliesOf(viewer);
    const int64_t total = db.lists().count(mine);
    json list = json::array();
    StateDatabase::Args args;
    const std::string ids = ListPages::placeholders(db.lists().ids(mine, call.start(), call.size(10)), args);
    db.each(std::string("SELECT ") + Records::kReplyWithPostColumns + " FROM replies r JOIN posts p ON p.id = r.tid WHERE r.id IN (" +
                ids + ") ORDER BY r.time DESC, r.id DESC",
            args, [&](const StateDatabase::Row& row) { list.push_back(records_.replyWithPost(row, viewer)); });
    return ok({{"total", total}, {"myReply", list}});
}

}  // namespace demo
