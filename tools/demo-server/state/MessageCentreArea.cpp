/*
 * Counts what a user received since they last looked, and answers the lists of likes and replies
 * behind two of those counts. likesReceived and repliesReceived define the rows once, for both the
 * counts in home and the paged lists. Each look is stored as a time in the database's meta values,
 * under a key made of kind and user: seenAt reads it, and markSeen moves it forward when a list's
 * first page, the centre or the community is opened. Private messages go by their fetched flag
 * instead.
 */
#include "MessageCentreArea.h"

#include <nlohmann/json.hpp>

#include "Call.h"
#include "CommunityArea.h"
#include "ListPages.h"
#include "StateRouter.h"

namespace demo {

using json = nlohmann::json;

namespace {

// The meta key of what a user has seen of a kind.
std::string seenKey(int64_t uid, const std::string& kind) { return "seen." + kind + "." + std::to_string(uid); }

}  // namespace

void MessageCentreArea::install(StateRouter& router) {
    router.add("msg/home.json", [this](Call& c) { return home(c); });
    router.add("topic/bePraise.json", [this](Call& c) { return likes(c); });
    router.add("reply/replyme.json", [this](Call& c) { return replies(c); });
    router.add("comm/cleanzdnew.json", [this](Call& c) { return communitySeen(c); });
}

// The rowid settles the order of likes with the same time, which paging by key needs. The user is
// bound twice, as the post's author and as the liker to leave out.
ListQuery MessageCentreArea::likesReceived(int64_t uid) {
    return {"likes l JOIN posts p ON p.id = l.tid", "p.uid = ? AND l.uid != ? AND p.deleted = 0", {uid, uid},
            {{"l.time"}, {"l.rowid"}}, {"likes", "posts"}};
}

// A reply with pid 0 answers the post and goes to the post's author; another goes to the author of
// the reply it answers. So if B answers C under A's post, C receives it and A does not. The LEFT
// JOIN keeps the replies with pid 0, which have no q to match.
ListQuery MessageCentreArea::repliesReceived(int64_t uid) {
    return {"replies r JOIN posts p ON p.id = r.tid LEFT JOIN replies q ON q.id = r.pid",
            "r.uid != ? AND r.deleted = 0 AND p.deleted = 0 AND ((r.pid = 0 AND p.uid = ?) OR q.uid = ?)",
            {uid, uid, uid},
            {{"r.time"}, {"r.id"}},
            {"replies", "posts"}};
}

// Reading can write: when neither the user's own time nor seenSince is there, the present is
// stored as seenSince. That value is shared by all users and kinds, so later calls without a time
// of their own count from the same instant.
int64_t MessageCentreArea::seenAt(int64_t uid, const std::string& kind) {
    auto& db = context_.db;
    if (const auto own = Call::parseInteger(db.meta(seenKey(uid, kind)))) return *own;
    if (const auto seeded = Call::parseInteger(db.meta("seenSince"))) return *seeded;
    // A state written before it kept what its users saw: from now on.
    const int64_t now = context_.nowMs();
    db.setMeta("seenSince", std::to_string(now));
    return now;
}

void MessageCentreArea::markSeen(int64_t uid, const std::string& kind, int64_t time) {
    context_.db.setMeta(seenKey(uid, kind), std::to_string(time));
}

int64_t MessageCentreArea::unseen(const ListQuery& list, const char* timeColumn, int64_t uid, const std::string& kind) {
    StateDatabase::Args args = list.args;
    // The time goes last, as its placeholder ends the statement. The comparison is strict: a row
    // at the very time of the last look counts as seen.
    args.push_back(seenAt(uid, kind));
    return context_.db
        .integer("SELECT COUNT(*) FROM " + list.from + " WHERE " + list.where + " AND " + timeColumn + " > ?", args)
        .value_or(0);
}

Reply MessageCentreArea::home(Call& call) {
    json envelope = call.fileEnvelope();
    // A reference into the envelope, so the counts set on it below are part of the answer.
    json& centre = envelope["attachment"];
    if (!centre["datas"].is_array()) centre["datas"] = json::array();
    // Without a signed-in user the counts stay 0 and the data's notices are still answered.
    const int64_t viewer = call.viewerOrNobody();
    int64_t praise = 0, replies = 0, notices = 0, waiting = 0, hooked = 0;
    if (viewer > 0) {
        auto& db = call.db();
        praise = unseen(likesReceived(viewer), "l.time", viewer, "likes");
        replies = unseen(repliesReceived(viewer), "r.time", viewer, "replies");
        // Asked while the centre shows (f 1), its notices are being read.
        if (call.integerOr("f", 0) == 1) {
            // The notices count stays 0 in this answer as well, since they are not counted on this
            // path.
            markSeen(viewer, "notices", call.now());
        } else {
            const int64_t seen = seenAt(viewer, "notices");
            for (const auto& notice : centre["datas"])
                if (notice.is_object() && notice.value("ct", int64_t{0}) > seen) ++notices;
        }
        waiting = db.integer("SELECT COUNT(*) FROM messages WHERE touid = ? AND fetched = 0", {viewer}).value_or(0);
        const ListCondition about = CommunityArea::postsAboutHookedItems(viewer);
        // The order follows the statement below: the viewer, the time seen, then the parameters of
        // the condition, whose SQL comes last and names the posts as p.
        StateDatabase::Args args{viewer, seenAt(viewer, "hooked")};
        args.insert(args.end(), about.args.begin(), about.args.end());
        hooked = db.integer("SELECT COUNT(*) FROM posts p WHERE p.uid != ? AND p.deleted = 0 AND p.time > ? AND " + about.sql, args)
                     .value_or(0);
    }
    centre["tpraise"] = praise;
    centre["tpreply"] = replies;
    centre["pmsg"] = notices;
    centre["ptpmsg"] = waiting;
    centre["zdnew"] = hooked;
    return Reply::json(envelope);
}

// "收到的赞": each like of the viewer's posts, newest first, with the liker and the post.
Reply MessageCentreArea::likes(Call& call) {
    const int64_t viewer = call.viewer();
    auto& db = call.db();
    const ListQuery list = likesReceived(viewer);
    const int64_t total = db.lists().count(list);
    const int64_t start = call.start();
    StateDatabase::Args args;
    // The page is chosen as like rowids first, then read with its posts. The ORDER BY below must
    // repeat the list's order, or the rows would come in another order than the pages.
    const std::string ids = ListPages::placeholders(db.lists().ids(list, start, call.size(20)), args);
    json rows = json::array();
    db.each("SELECT l.uid, l.time, p.id, p.type, p.title, p.card FROM likes l JOIN posts p ON p.id = l.tid"
            " WHERE l.rowid IN (" + ids + ") ORDER BY l.time DESC, l.rowid DESC",
            args, [&](const StateDatabase::Row& row) {
                const json liker = records_.user(row.integer(0));
                // A card that is not valid JSON reaches firstPicture as a discarded value; parse
                // does not throw here.
                rows.push_back({{"users", json::array({{{"uid", liker["uid"]}, {"nick", liker["nick"]}, {"head", liker["head"]}}})},
                                {"ct", row.integer(1)},
                                {"beReplyModel",
                                 {{"tid", row.integer(2)}, {"type", row.integer(3)}, {"title", row.text(4)},
                                  {"firstpic", Records::firstPicture(json::parse(row.text(5), nullptr, false))}}}});
            });
    // Marked after the rows are read, and for an empty first page too. A request from start 20
    // leaves the time as it was.
    if (start == 0) markSeen(viewer, "likes", call.now());
    return ok({{"total", total}, {"bePra", rows}});
}

// "回复我的": the replies the viewer received, newest first, each with what it answers and its post.
Reply MessageCentreArea::replies(Call& call) {
    const int64_t viewer = call.viewer();
    auto& db = call.db();
    const ListQuery list = repliesReceived(viewer);
    const int64_t total = db.lists().count(list);
    const int64_t start = call.start();
    StateDatabase::Args args;
    const std::string ids = ListPages::placeholders(db.lists().ids(list, start, call.size(20)), args);
    json rows = json::array();
    // The reply answered (q) is not joined again: the ids already hold the choice of rows, and the
    // columns read come from r and p.
    db.each(std::string("SELECT ") + Records::kReplyWithPostColumns + " FROM replies r JOIN posts p ON p.id = r.tid WHERE r.id IN (" +
                ids + ") ORDER BY r.time DESC, r.id DESC",
            args, [&](const StateDatabase::Row& row) { rows.push_back(records_.replyWithPost(row, viewer)); });
    if (start == 0) markSeen(viewer, "replies", call.now());
    return ok({{"total", total}, {"myReply", rows}});
}

// Sets zdnew back: home then counts only posts later than this moment.
Reply MessageCentreArea::communitySeen(Call& call) {
    markSeen(call.viewer(), "hooked", call.now());
    return ok(nullptr);
}

}  // namespace demo
