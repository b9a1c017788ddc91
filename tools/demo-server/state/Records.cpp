/*
 * Turns database rows into the JSON objects answers are made of: users, post cards, replies,
 * circles and pictures. A list of posts is built in two steps, first the ids of one page from a
 * ListQuery, then the cards for those ids, put back in the list's order. Post cards pass through
 * post(), which reads columns by position, so the column strings and the readers must change
 * together. Nearly everything here just reads; picture() also writes, storing the size of a file
 * it has measured so that the next call finds a row.
 */
#include "Records.h"

#include <unordered_map>

#include "ListPages.h"
#include "PictureSize.h"

namespace demo {

using json = nlohmann::json;

// post() reads these by index, from 0 for p.id to 22 for the circle's member, so a column added in
// the middle shifts the ones after it. Counts add live rows to a stored base: a praise_base of 120
// with 3 rows in likes reads 123. Author columns have defaults because the join may find no user,
// while category and circle names may stay null, which post() tests for.
const char* const Records::kPostColumns =
    "p.id, p.uid, p.type, p.title, p.summary, p.time, p.card,"
    " p.praise_base + (SELECT COUNT(*) FROM likes l WHERE l.tid = p.id),"
    " p.reply_base + (SELECT COUNT(*) FROM replies r WHERE r.tid = p.id AND r.deleted = 0),"
    " p.collect_base + (SELECT COUNT(*) FROM favourites f WHERE f.tid = p.id),"
    " COALESCE(u.nick, 'Zarv用户'), COALESCE(u.head, ''), COALESCE(u.gender, 0), COALESCE(u.city, ''),"
    " COALESCE(u.level, 1), COALESCE(u.levelpic, ''), p.views, p.category,"
    " (SELECT name FROM categories WHERE id = p.category), p.community,"
    " (SELECT name FROM circles WHERE id = p.community), (SELECT head FROM circles WHERE id = p.community),"
    " (SELECT member FROM circles WHERE id = p.community)";

const char* const Records::kPostsFrom = " FROM posts p LEFT JOIN users u ON u.uid = p.uid";

const char* const Records::kReplyColumns = "r.id, r.tid, r.uid, r.pid, r.c, r.time";

// The first six columns match kReplyColumns in order, because replyWithPost() hands the same row
// to reply(). The post's columns therefore start at index 6.
const char* const Records::kReplyWithPostColumns = "r.id, r.tid, r.uid, r.pid, r.c, r.time, p.uid, p.type, p.title, p.card";

// The defaults stand unless a row is found, so callers get the four keys for an unknown uid too.
json Records::user(int64_t uid) {
    json user = {{"uid", uid}, {"nick", "Zarv用户"}, {"head", ""}, {"gender", 0}};
    db_.each("SELECT nick, head, gender FROM users WHERE uid = ?", {uid}, [&](const StateDatabase::Row& row) {
        user["nick"] = row.text(0);
        user["head"] = row.text(1);
        user["gender"] = row.integer(2);
    });
    return user;
}

// For an unknown uid the keys city, level, levelpic and type are absent, while the counts are
// still filled in from their own tables.
json Records::userCard(int64_t uid, int64_t viewer) {
    json card = user(uid);
    db_.each("SELECT city, level, levelpic, kind FROM users WHERE uid = ?", {uid}, [&](const StateDatabase::Row& row) {
        card["city"] = row.text(0);
        card["level"] = row.integer(1);
        card["levelpic"] = row.text(2);
        card["type"] = row.text(3);
    });
    card["fans"] = fans(uid);
    card["care"] = follows(uid);
    card["topic"] = postCount(uid);
    // A viewer of 0 or less skips the query and reads as not following.
    card["isCare"] = viewer > 0 && isFollowing(viewer, uid) ? 1 : 0;
    return card;
}

bool Records::userExists(int64_t uid) { return db_.integer("SELECT 1 FROM users WHERE uid = ?", {uid}).has_value(); }

// A user's counts are the lengths of the lists care/fans.json and care/list.json give.
int64_t Records::fans(int64_t uid) { return db_.integer("SELECT COUNT(*) FROM follows WHERE touid = ?", {uid}).value_or(0); }

int64_t Records::follows(int64_t uid) { return db_.integer("SELECT COUNT(*) FROM follows WHERE uid = ?", {uid}).value_or(0); }

bool Records::isFollowing(int64_t uid, int64_t touid) {
    return db_.integer("SELECT 1 FROM follows WHERE uid = ? AND touid = ?", {uid, touid}).has_value();
}

namespace {

// A user's posts, newest first.
ListQuery postsOfUser(int64_t uid) { return {"posts", "uid = ? AND deleted = 0", {uid}, {{"time"}, {"id"}}, {"posts"}}; }

}  // namespace

// The join leaves out replies whose post is deleted, and the reply id settles the order of replies
// made at the same time.
ListQuery Records::repliesOf(int64_t uid) {
    return {"replies r JOIN posts p ON p.id = r.tid", "r.uid = ? AND r.deleted = 0 AND p.deleted = 0", {uid},
            {{"r.time"}, {"r.id"}}, {"replies", "posts"}};
}

// Counts the same ListQuery that postsOf() pages through, so the number and the list follow one
// condition.
int64_t Records::postCount(int64_t uid) { return db_.lists().count(postsOfUser(uid)); }

std::vector<json> Records::postsOf(int64_t uid, int64_t start, int64_t size) { return postPage(postsOfUser(uid), start, size); }

json Records::post(const StateDatabase::Row& row) {
    // Parsing with exceptions off gives a discarded value for bad text, which is not an object, so
    // the card then starts empty. Keys set below replace those of the stored card.
    json card = json::parse(row.text(6), nullptr, false);
    if (!card.is_object()) card = json::object();
    const int64_t id = row.integer(0);
    card["id"] = id;
    card["tid"] = id;
    card["type"] = row.integer(2);
    card["title"] = row.text(3);
    card["c"] = row.text(4);
    if (row.integer(2) == 4) card["des"] = row.text(4);
    card["time"] = row.integer(5);
    card["ct"] = row.integer(5);
    card["praise"] = row.integer(7);
    card["reply"] = row.integer(8);
    card["collect"] = row.integer(9);
    // This must come before the choice of pic and the cover fallback, which both rely on pics
    // being an array.
    if (!card.contains("pics") || !card["pics"].is_array()) card["pics"] = json::array();
    if (!card.contains("imagetags")) card["imagetags"] = json::array();
    if (!card.contains("pic"))
        if (json first = firstPicture(card); !first.empty()) card["pic"] = std::move(first);
    // A video post without pictures shows its cover wherever a row shows the first picture.
    if (card["pics"].empty() && card.contains("pic")) card["pics"].push_back(card["pic"]);
    card["user"] = {{"uid", row.integer(1)},  {"nick", row.text(10)},    {"head", row.text(11)},
                    {"gender", row.integer(12)}, {"city", row.text(13)}, {"level", row.integer(14)},
                    {"levelpic", row.text(15)}};
    // What the data counted before its instant, and the opens of its page since.
    card["view"] = card.value("view", int64_t{0}) + row.integer(16);
    card["tabid"] = row.integer(17);
    // The name is null when no category has the post's id; the app then gets an empty string
    // beside the id.
    card["tabname"] = row.isNull(18) ? "" : row.text(18);
    // When no circle matches, the card keeps whatever community its stored JSON had, or none.
    if (!row.isNull(20))
        card["community"] = {{"id", row.integer(19)}, {"name", row.text(20)}, {"nick", row.text(20)}, {"head", row.text(21)},
                             {"member", row.integer(22)}};
    return card;
}

// Takes any JSON value, including the discarded result of a failed parse, and answers an empty
// object when there is no picture to give.
json Records::firstPicture(const json& card) {
    if (!card.is_object()) return json::object();
    if (const auto pics = card.find("pics"); pics != card.end() && pics->is_array() && !pics->empty())
        return pics->front();
    if (const auto video = card.find("video"); video != card.end() && video->is_object())
        if (const auto cover = video->find("pic"); cover != video->end() && cover->is_object()) return *cover;
    return json::object();
}

std::vector<json> Records::posts(std::string_view sql, const StateDatabase::Args& args) {
    std::vector<json> out;
    db_.each(sql, args, [&](const StateDatabase::Row& row) { out.push_back(post(row)); });
    return out;
}

// SQL promises no order for IN, so the cards are gathered by id and then laid out in the order of
// ids. An id without a row is skipped and a repeated one gives its card again: {9, 4, 9} with no
// post 4 gives two cards of 9. Deleted posts are not filtered here; the query that chose the ids
// has to do that.
std::vector<json> Records::postsByIds(const std::vector<int64_t>& ids) {
    StateDatabase::Args args;
    const std::string in = ListPages::placeholders(ids, args);
    std::unordered_map<int64_t, json> found;
    for (auto& card : posts(std::string("SELECT ") + kPostColumns + kPostsFrom + " WHERE p.id IN (" + in + ")", args))
        found.emplace(card["id"].get<int64_t>(), std::move(card));
    std::vector<json> out;
    // Cards are copied out rather than moved, since a repeated id needs its card a second time.
    for (int64_t id : ids)
        if (auto it = found.find(id); it != found.end()) out.push_back(it->second);
    return out;
}

// Picking ids first means the counting subqueries in kPostColumns run for the rows of one page,
// not for the whole list.
std::vector<json> Records::postPage(const ListQuery& list, int64_t start, int64_t size) {
    return postsByIds(db_.lists().ids(list, start, size));
}

json Records::newestPosts(const ListCondition& condition, int64_t start, int64_t size, int64_t most) {
    ListQuery list{"posts p", "p.deleted = 0", {}, {{"p.time"}, {"p.id"}}, {"posts"}, most};
    list.narrow(condition);
    json topics = json::array();
    for (auto& post : postPage(list, start, size)) topics.push_back(std::move(post));
    // The total is counted from the narrowed list, so it does not depend on start and size.
    return {{"total", db_.lists().count(list)}, {"topics", topics}};
}

std::optional<json> Records::newestPostAmong(const std::string& ids, const StateDatabase::Args& args) {
    std::optional<std::pair<int64_t, int64_t>> newest;  // (time, id)
    db_.each("SELECT p.time, p.id FROM (" + ids + ") a JOIN posts p ON p.id = a.tid WHERE p.deleted = 0", args,
             [&](const StateDatabase::Row& row) {
                 const std::pair<int64_t, int64_t> post{row.integer(0), row.integer(1)};
                 // Pairs compare by time, then by id: (100, 9) beats (100, 7), the same tie-break
                 // the post lists use.
                 if (!newest || post > *newest) newest = post;
             });
    if (!newest) return std::nullopt;
    return postById(newest->second);
}

std::optional<json> Records::postById(int64_t tid) {
    auto found = posts(std::string("SELECT ") + kPostColumns + kPostsFrom + " WHERE p.id = ? AND p.deleted = 0", {tid});
    if (found.empty()) return std::nullopt;
    return found.front();
}

bool Records::postAlive(int64_t tid) {
    return db_.integer("SELECT 1 FROM posts WHERE id = ? AND deleted = 0", {tid}).has_value();
}

// Uses the same sum as the praise column of kPostColumns, so both must change together. An unknown
// post counts 0.
int64_t Records::likeCount(int64_t tid) {
    return db_.integer("SELECT praise_base + (SELECT COUNT(*) FROM likes WHERE tid = ?) FROM posts WHERE id = ?", {tid, tid})
        .value_or(0);
}

int64_t Records::replyCount(int64_t tid) {
    return db_.integer("SELECT reply_base + (SELECT COUNT(*) FROM replies WHERE tid = ? AND deleted = 0)"
                       " FROM posts WHERE id = ?",
                       {tid, tid})
        .value_or(0);
}

bool Records::liked(int64_t tid, int64_t uid) {
    return db_.integer("SELECT 1 FROM likes WHERE tid = ? AND uid = ?", {tid, uid}).has_value();
}

bool Records::favoured(int64_t tid, int64_t uid) {
    return db_.integer("SELECT 1 FROM favourites WHERE tid = ? AND uid = ?", {tid, uid}).has_value();
}

json Records::likers(int64_t tid, int64_t limit) {
    json users = json::array();
    // The left join keeps likers who have no users row, and rowid puts the later of two likes with
    // equal times first.
    db_.each("SELECT l.uid, u.nick, u.head FROM likes l LEFT JOIN users u ON u.uid = l.uid WHERE l.tid = ?"
             " ORDER BY l.time DESC, l.rowid DESC LIMIT ?",
             {tid, limit}, [&](const StateDatabase::Row& row) {
                 users.push_back({{"uid", row.integer(0)},
                                  {"nick", row.isNull(1) ? "Zarv用户" : row.text(1)},
                                  {"head", row.isNull(2) ? "" : row.text(2)}});
             });
    return users;
}

json Records::reply(const StateDatabase::Row& row) {
    json reply = {{"id", row.integer(0)}, {"c", row.text(4)}, {"ct", row.integer(5)}, {"user", user(row.integer(2))}};
    const int64_t pid = row.integer(3);
    reply["pid"] = pid;
    // A pid of 0 means the reply answers no other reply. If it has none, or the parent row is not
    // found, tc and touser stay out, and replyWithPost() relies on their absence to fill them in.
    if (pid > 0)
        db_.each("SELECT uid, c FROM replies WHERE id = ?", {pid}, [&](const StateDatabase::Row& parent) {
            reply["tc"] = parent.text(1);
            reply["touser"] = user(parent.integer(0));
        });
    return reply;
}

json Records::replyWithPost(const StateDatabase::Row& row, int64_t viewer) {
    // The local variable hides the method's name, so the call needs this->.
    json reply = this->reply(row);
    reply["user"] = userCard(row.integer(2), viewer);
    // Runs after reply(), so the post's author is named just when no parent reply supplied
    // someone.
    if (!reply.contains("touser")) reply["touser"] = userCard(row.integer(6), viewer);
    if (!reply.contains("tc")) reply["tc"] = "";
    reply["type"] = 2;
    reply["topicBeReplyModel"] = {{"tid", row.integer(1)}, {"type", row.integer(7)}, {"title", row.text(8)},
                                  {"firstpic", firstPicture(json::parse(row.text(9), nullptr, false))}};
    return reply;
}

std::optional<json> Records::circle(int64_t id, int64_t faces) {
    std::optional<json> found;
    db_.each("SELECT name, head, member FROM circles WHERE id = ?", {id}, [&](const StateDatabase::Row& row) {
        found = json{{"id", id}, {"name", row.text(0)}, {"nick", row.text(0)}, {"head", row.text(1)}, {"member", row.integer(2)}};
    });
    if (!found) return found;
    json users = json::array();
    // UNION ALL keeps equal rows apart: someone with 2 posts and 2 replies gives (uid, 2) twice
    // and sums to 4, where UNION would merge them into 2. The inner join drops people without a
    // users row, and the lower uid wins a tie.
    db_.each("SELECT a.uid, COALESCE(u.head, '') FROM (SELECT uid, COUNT(*) AS n FROM posts WHERE community = ? AND deleted = 0 GROUP BY uid"
             " UNION ALL SELECT r.uid, COUNT(*) FROM replies r JOIN posts p ON p.id = r.tid"
             "  WHERE p.community = ? AND p.deleted = 0 AND r.deleted = 0 GROUP BY r.uid) a"
             " JOIN users u ON u.uid = a.uid GROUP BY a.uid ORDER BY SUM(a.n) DESC, a.uid LIMIT ?",
             {id, id, faces}, [&](const StateDatabase::Row& row) { users.push_back({{"uid", row.integer(0)}, {"head", row.text(1)}}); });
    (*found)["users"] = users;
    return found;
}

std::string Records::mediaUrl(int64_t mid) { return "{{base}}media/" + std::to_string(mid); }

json Records::pictureOrSquare(int64_t mid) {
    if (auto pic = picture(mid)) return *pic;
    return {{"img", mediaUrl(mid)}, {"w", 750}, {"h", 750}, {"mid", mid}};
}

// Tries the media table first, then the file itself if the context has a mediaFile function. Only
// the head of the file is used to find the size, and a file whose size cannot be read stores
// nothing.
std::optional<json> Records::picture(int64_t mid) {
    std::optional<json> pic;
    db_.each("SELECT url, w, h FROM media WHERE mid = ?", {mid}, [&](const StateDatabase::Row& row) {
        pic = json{{"img", row.text(0)}, {"w", row.integer(1)}, {"h", row.integer(2)}, {"mid", mid}};
    });
    if (pic || !context_.mediaFile) return pic;
    const auto file = context_.mediaFile(mid);
    if (!file) return pic;
    const auto size = PictureSize::of(file->head(PictureSize::kHeadBytes));
    if (!size) return pic;
    // The values go in by position, so they must follow the column order of the media table.
    db_.run("INSERT OR REPLACE INTO media VALUES(?, ?, ?, ?)", {mid, mediaUrl(mid), size->width, size->height});
    return json{{"img", mediaUrl(mid)}, {"w", size->width}, {"h", size->height}, {"mid", mid}};
}

// The body's blocks with the posts they link (a post block's, a video block's) as the state has them.
json Records::linkedPosts(json blocks) {
    for (auto& block : blocks) {
        if (!block.is_object()) continue;
        const int64_t kind = block.value("t", int64_t{0});
        // Kind 5 holds its post under topic and kind 8 under vtopic; blocks of other kinds pass
        // through unchanged.
        const char* key = kind == 5 ? "topic" : kind == 8 ? "vtopic" : nullptr;
        if (!key || !block.contains(key) || !block[key].is_object()) continue;
        const auto linked = postById(block[key].value("id", int64_t{0}));
        // postById() finds no deleted or unknown post, so such a link keeps what the block already
        // held.
        if (!linked) continue;
        // A reference into the block, so assigning to it replaces the link in place. Anything
        // needed from the old value, such as the video's url, must be read before that.
        json& shown = block[key];
        if (kind == 5) {
            shown = {{"id", (*linked)["id"]}, {"title", (*linked)["title"]}, {"c", (*linked)["c"]}, {"user", user((*linked)["user"]["uid"].get<int64_t>())}};
            if (linked->contains("pic")) shown["pic"] = (*linked)["pic"];
        } else if (linked->contains("video")) {
            // The video as the body plays it (its address may ask for a slow delivery).
            json video = (*linked)["video"];
            if (shown.contains("video") && shown["video"].contains("url")) video["url"] = shown["video"]["url"];
            shown = {{"id", (*linked)["id"]}, {"video", video}};
        }
    }
    return blocks;
}


}  // namespace demo
