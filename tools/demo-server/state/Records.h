#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ListPages.h"
#include "StateContext.h"
#include "StateDatabase.h"

namespace demo {

// The records the answers share, read from the state in the keys the app reads: users (brief and
// with their counts) and posts (a card for every list: the feed, "我的晒物", favourites, likes,
// a user's page, search results). Counts are counted: likes, replies and favourites of a post are
// its rows plus the data's figure for before its instant; fans and follows of a user are their
// rows alone, so that the counts agree with the lists.
class Records {
public:
    explicit Records(StateContext& context) : context_(context), db_(context.db) {}

    // {uid, nick, head, gender}; an unknown user reads as a plain "Zarv用户".
    nlohmann::json user(int64_t uid);
    // user() with city, level, levelpic, fans, topic, isCare (whether viewer follows them).
    nlohmann::json userCard(int64_t uid, int64_t viewer);
    bool userExists(int64_t uid);
    int64_t fans(int64_t uid);
    int64_t follows(int64_t uid);
    bool isFollowing(int64_t uid, int64_t touid);
    int64_t postCount(int64_t uid);
    // Cards of the user's posts [start, start + size), newest first.
    std::vector<nlohmann::json> postsOf(int64_t uid, int64_t start, int64_t size);

    // The columns every post query selects from kPostsFrom (posts p with their authors u, who
    // may be users the state never heard of), in the order post() reads them.
    static const char* const kPostColumns;
    static const char* const kPostsFrom;
    // The card of the post at the current row of a query selecting kPostColumns: its record with
    // its counts, author, category (tabid, tabname), circle (community) and views.
    static nlohmann::json post(const StateDatabase::Row& row);
    // Cards of the posts a query selecting kPostColumns finds.
    std::vector<nlohmann::json> posts(std::string_view sql, const StateDatabase::Args& args);
    // A page of the posts not deleted that meet a condition on p (whose parameters args holds),
    // newest first: {total, topics}. With most above 0, the list is the newest `most` of them
    // alone, and costs what `most` rows do however many meet the condition.
    nlohmann::json newestPosts(const std::string& condition, StateDatabase::Args args, int64_t start, int64_t size,
                               int64_t most = 0);
    // The newest live post among those a query of post ids (a column "tid") names. It reads only
    // those posts and builds no temporary table, so it costs the same however many posts there are.
    std::optional<nlohmann::json> newestPostAmong(const std::string& ids, const StateDatabase::Args& args);
    std::optional<nlohmann::json> postById(int64_t tid);
    // A page's body blocks with the posts they link (a post block's, a video block's) as the
    // state has them.
    nlohmann::json linkedPosts(nlohmann::json blocks);
    // Whether the post exists and is not deleted.
    bool postAlive(int64_t tid);

    int64_t likeCount(int64_t tid);
    int64_t replyCount(int64_t tid);
    // The user's replies to posts that are not deleted, newest first (their ids are the replies').
    static ListQuery repliesOf(int64_t uid);
    bool liked(int64_t tid, int64_t uid);
    bool favoured(int64_t tid, int64_t uid);
    // The users who liked the post, newest first: {uid, nick, head}.
    nlohmann::json likers(int64_t tid, int64_t limit);

    // A reply in the app's keys: {id, c, ct, user, pid, tc, touser}.
    nlohmann::json reply(const StateDatabase::Row& row);
    static const char* const kReplyColumns;
    // kReplyColumns, then its post's author, type, title and card, from replies r JOIN posts p.
    static const char* const kReplyWithPostColumns;
    // A reply as the lists of replies with their posts show it ("我的评论", a user's replies, the
    // replies a user received), from a row of kReplyWithPostColumns: reply() with its writer's
    // card, the reply it answers (else its post's author, with no words), and its post.
    nlohmann::json replyWithPost(const StateDatabase::Row& row, int64_t viewer);

    // A circle as the pages that show it with its people have it: {id, name, nick, head, member,
    // users: the faces ({uid, head}) of up to `faces` of its most active people (most posts and
    // replies in it first)}; nothing for an unknown circle.
    std::optional<nlohmann::json> circle(int64_t id, int64_t faces);

    // {img, w, h, mid} of a picture: one of the data's, or one uploaded in a run (its size read
    // from its bytes and kept); nothing for an unknown media id or bytes that are no picture.
    std::optional<nlohmann::json> picture(int64_t mid);
    // picture(), or for media whose size cannot be told (not uploaded here) a square of 750 at
    // its address.
    nlohmann::json pictureOrSquare(int64_t mid);
    // The address media `mid` is served at.
    static std::string mediaUrl(int64_t mid);
    // The picture a post card shows first: its first picture, else a video's cover; empty when
    // it has neither.
    static nlohmann::json firstPicture(const nlohmann::json& card);

private:
    StateContext& context_;
    StateDatabase& db_;
};

}  // namespace demo
