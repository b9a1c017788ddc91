#include "Seeder.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <stdexcept>

#include "OrdersArea.h"
#include "StateDatabase.h"

namespace demo {

namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

json readSeed(const fs::path& dataDir, const char* name) {
    std::ifstream in(dataDir / "seed" / (std::string(name) + ".json"));
    if (!in) return json::array();
    json value = json::parse(in, nullptr, false);
    if (value.is_discarded()) throw std::runtime_error(std::string("demo state: seed/") + name + ".json does not read");
    return value;
}

int64_t number(const json& record, const char* key, int64_t fallback = 0) {
    auto it = record.find(key);
    return it != record.end() && it->is_number_integer() ? it->get<int64_t>() : fallback;
}

std::string text(const json& record, const char* key) {
    auto it = record.find(key);
    return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The record without the keys kept in columns.
std::string rest(json record, std::initializer_list<const char*> columns) {
    for (auto key : columns) record.erase(key);
    return record.dump();
}

}  // namespace

bool Seeder::hasSeed(const fs::path& dataDir) {
    std::error_code ec;
    return !dataDir.empty() && fs::is_regular_file(dataDir / "seed" / "meta.json", ec);
}

int64_t Seeder::dataTime(const fs::path& dataDir) {
    if (!hasSeed(dataDir)) return 0;
    std::ifstream in(dataDir / "seed" / "meta.json");
    json meta = json::parse(in, nullptr, false);
    return meta.is_object() ? number(meta, "dataTime") : 0;
}

void Seeder::seedSocialAccounts(StateDatabase& db, const fs::path& dataDir) {
    std::ifstream in(dataDir / "seed" / "meta.json");
    const json meta = json::parse(in, nullptr, false);
    if (!meta.is_object() || number(meta, "socialAccount") <= 0) return;
    const json ids = meta.value("socialIds", json::object());
    for (const char* vendor : {"wechat", "qq", "weibo"})
        if (const std::string identity = text(ids, vendor); !identity.empty())
            db.run("INSERT OR IGNORE INTO social_accounts VALUES(?, ?, ?)", {vendor, identity, number(meta, "socialAccount")});
}

void Seeder::seed(StateDatabase& db, const fs::path& dataDir, int64_t nowMs, int64_t account) {
    std::ifstream metaIn(dataDir / "seed" / "meta.json");
    const json meta = json::parse(metaIn, nullptr, false);
    if (!meta.is_object()) throw std::runtime_error("demo state: seed/meta.json does not read");
    const int64_t shift = nowMs - number(meta, "dataTime", nowMs);
    auto at = [&](const json& record, const char* key) { return number(record, key) + shift; };
    // The seed's own account (its cart, orders, posts, ...) may be given to another user.
    const int64_t seedAccount = number(meta, "account");
    const bool moved = account > 0 && account != seedAccount;
    auto who = [&](const json& record, const char* key) {
        const int64_t uid = number(record, key);
        return moved && uid == seedAccount ? account : uid;
    };

    db.transaction([&] {
        db.setMeta("nextOrderId", std::to_string(number(meta, "nextOrderId", 1)));
        db.setMeta("account", std::to_string(moved ? account : seedAccount));
        // Whom a device's visitor login signs in, and the vendor accounts the seed's people have.
        db.setMeta("visitor", std::to_string(number(meta, "visitor")));
        seedSocialAccounts(db, dataDir);
        // What the seed does not say a user saw, they saw up to the data's instant.
        db.setMeta("seenSince", std::to_string(nowMs));
        // Up to when a viewer who never opened the feed has seen its posts.
        db.setMeta("feedVisit", std::to_string(meta.contains("feedVisit") ? at(meta, "feedVisit") : nowMs));
        for (const auto& u : readSeed(dataDir, "users")) {
            if (moved && number(u, "uid") == account) continue;  // the account's own record is the seed's
            if (auto bio = text(u, "des"); !bio.empty()) db.setMeta("bio." + std::to_string(who(u, "uid")), bio);
            // The Zarv points the user's level comes of.
            db.setMeta("score." + std::to_string(who(u, "uid")), std::to_string(number(u, "score")));
            db.run("INSERT INTO users VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   {who(u, "uid"), text(u, "nick"), text(u, "head"), number(u, "gender"), text(u, "city"),
                    text(u, "birthday"), number(u, "level", 1), text(u, "levelpic"), text(u, "type"), int64_t{0},
                    int64_t{0}, number(u, "praised"), text(u, "mobile")});
            // A user's sessions: one token, or a list of them (one per way they sign in), the first
            // the one a phone sign-in hands out.
            const json tokens = u.value("token", json());
            for (const auto& token : tokens.is_array() ? tokens : json::array({tokens}))
                if (token.is_string() && !token.get<std::string>().empty())
                    db.run("INSERT INTO sessions VALUES(?, ?)", {token.get<std::string>(), who(u, "uid")});
            int64_t place = 0;
            for (const auto& item : u.value("verified", json::array()))
                if (item.is_number_integer())
                    db.run("INSERT OR IGNORE INTO owned VALUES(?, ?, ?)", {who(u, "uid"), item.get<int64_t>(), place++});
            // Up to when the user has looked at what they received (likes, replies, ...).
            const json seen = u.value("seen", json::object());
            for (const auto& [kind, time] : seen.items())
                if (time.is_number_integer())
                    db.setMeta("seen." + kind + "." + std::to_string(who(u, "uid")), std::to_string(time.get<int64_t>() + shift));
        }
        // The grading levels of the categories' goods, each a category's band of prices.
        json gradings = json::array();
        for (const auto& c : readSeed(dataDir, "categories")) {
            db.run("INSERT INTO categories VALUES(?, ?, ?, ?)", {number(c, "id"), text(c, "name"), text(c, "pic"), number(c, "circle")});
            // The head of the category's page on the home tab: its grading levels (their names and
            // pictures) and goods theme.
            json head = json::parse(rest(c, {"id", "name", "pic", "circle"}));
            if (head.contains("grading") && head["grading"].is_array())
                for (auto& g : head["grading"]) {
                    gradings.push_back({{"id", number(g, "id")}, {"category", number(c, "id")}, {"name", text(g, "name")},
                                        {"from", number(g, "from")}, {"below", number(g, "below")}});
                    g.erase("from");
                    g.erase("below");
                }
            db.setMeta("categoryHead." + std::to_string(number(c, "id")), head.dump());
        }
        db.setMeta("gradings", gradings.dump());
        for (const auto& c : readSeed(dataDir, "circles")) {
            db.run("INSERT INTO circles VALUES(?, ?, ?, ?)", {number(c, "id"), text(c, "name"), text(c, "head"), number(c, "member")});
            // The posts pinned at the head of the circle's page, in order.
            if (c.contains("pinned")) db.setMeta("pinned." + std::to_string(number(c, "id")), c["pinned"].dump());
        }
        for (const auto& t : readSeed(dataDir, "tags"))
            db.run("INSERT INTO tags VALUES(?, ?, ?, ?, ?, ?, ?)", {number(t, "id"), text(t, "name"), number(t, "category"),
                                                                     number(t, "item"), number(t, "parent"), text(t, "group"),
                                                                     number(t, "hot")});
        for (const auto& p : readSeed(dataDir, "posts")) {
            for (const auto& pic : p.value("pics", json::array()))
                if (number(pic, "mid") > 0)
                    db.run("INSERT OR IGNORE INTO media VALUES(?, ?, ?, ?)",
                           {number(pic, "mid"), text(pic, "img"), number(pic, "w", 750), number(pic, "h", 640)});
            // The post's page: its body's blocks, when it has more than its cover, title and summary.
            const StateDatabase::Arg body = p.contains("body") ? StateDatabase::Arg{p["body"].dump()} : StateDatabase::Arg{nullptr};
            db.run("INSERT INTO posts(id, uid, type, title, summary, time, feed, community, praise_base, reply_base,"
                   " collect_base, card, category, body) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   {number(p, "id"), who(p, "uid"), number(p, "type", 1), text(p, "title"), text(p, "c"), at(p, "time"),
                    int64_t{p.value("feed", false) ? 1 : 0}, number(p.value("community", json::object()), "id"), number(p, "praise"),
                    number(p, "reply"), number(p, "collect"),
                    rest(p, {"id", "uid", "type", "title", "c", "time", "feed", "praise", "reply", "collect", "category", "tags",
                             "items", "body"}),
                    number(p, "category"), body});
            for (const auto& tag : p.value("tags", json::array()))
                if (tag.is_number_integer()) db.run("INSERT OR IGNORE INTO post_tags VALUES(?, ?)", {number(p, "id"), tag.get<int64_t>()});
            int64_t place = 0;
            for (const auto& item : p.value("items", json::array()))
                if (item.is_number_integer())
                    db.run("INSERT OR IGNORE INTO post_items VALUES(?, ?, ?)", {number(p, "id"), item.get<int64_t>(), place++});
        }
        db.setMeta("feedRows", readSeed(dataDir, "feed").dump());
        // A photo theme lists its posts; a video theme's are in its sections, which keep their words.
        for (const auto& t : readSeed(dataDir, "themes")) {
            const bool video = t.value("video", false);
            json doc = json::parse(rest(t, {"id", "video", "posts"}));
            int64_t section = 0;
            if (doc.contains("sections") && doc["sections"].is_array())
                for (auto& s : doc["sections"]) {
                    int64_t place = 0;
                    for (const auto& tid : s.value("posts", json::array()))
                        if (tid.is_number_integer())
                            db.run("INSERT OR IGNORE INTO theme_posts VALUES(?, ?, ?, ?)",
                                   {number(t, "id"), tid.get<int64_t>(), section, place++});
                    s.erase("posts");
                    ++section;
                }
            int64_t place = 0;
            for (const auto& tid : t.value("posts", json::array()))
                if (tid.is_number_integer())
                    db.run("INSERT OR IGNORE INTO theme_posts VALUES(?, ?, 0, ?)", {number(t, "id"), tid.get<int64_t>(), place++});
            db.run("INSERT INTO themes VALUES(?, ?, ?)", {number(t, "id"), int64_t{video ? 1 : 0}, doc.dump()});
        }
        // A goods theme: its head and its goods, each with the editor's words on it.
        for (const auto& t : readSeed(dataDir, "goodsThemes")) db.setMeta("goodsTheme." + std::to_string(number(t, "id")), t.dump());
        for (const auto& r : readSeed(dataDir, "replies"))
            db.run("INSERT INTO replies(id, tid, uid, pid, c, time) VALUES(?, ?, ?, ?, ?, ?)",
                   {number(r, "id"), number(r, "tid"), who(r, "uid"), number(r, "pid"), text(r, "c"), at(r, "ct")});
        for (const auto& l : readSeed(dataDir, "likes"))
            db.run("INSERT OR IGNORE INTO likes VALUES(?, ?, ?)", {number(l, "tid"), who(l, "uid"), at(l, "time")});
        for (const auto& f : readSeed(dataDir, "favourites"))
            db.run("INSERT OR IGNORE INTO favourites VALUES(?, ?, ?)", {number(f, "tid"), who(f, "uid"), at(f, "time")});
        for (const auto& f : readSeed(dataDir, "follows"))
            db.run("INSERT OR IGNORE INTO follows VALUES(?, ?, ?)", {who(f, "uid"), who(f, "touid"), at(f, "time")});
        for (const auto& i : readSeed(dataDir, "items"))
            db.run("INSERT INTO items VALUES(?, ?, ?)", {number(i, "id"), number(i, "category"), rest(i, {"id", "category"})});
        for (const auto& h : readSeed(dataDir, "hooks"))
            db.run("INSERT OR IGNORE INTO hooks VALUES(?, ?, ?, ?)",
                   {who(h, "uid"), number(h, "itemid"), number(h, "tid"), at(h, "time")});
        for (const auto& s : readSeed(dataDir, "stores")) {
            db.run("INSERT INTO stores VALUES(?, ?, ?, ?, ?)",
                   {number(s, "id"), text(s, "name"), text(s, "head"), number(s, "freight"), text(s, "express")});
            // The store's home: its cover, whether it is verified, its followers before the data's
            // instant and its banners.
            db.setMeta("storePage." + std::to_string(number(s, "id")),
                       json{{"isrz", number(s, "isrz")}, {"infoPic", {{"img", text(s, "cover")}}}, {"care", number(s, "care")},
                            {"ads", s.value("ads", json::array())}}
                           .dump());
        }
        for (const auto& f : readSeed(dataDir, "storeFollows"))
            db.run("INSERT OR IGNORE INTO store_follows VALUES(?, ?, ?)", {who(f, "uid"), number(f, "storeId"), at(f, "time")});
        for (const auto& g : readSeed(dataDir, "goods")) {
            db.run("INSERT INTO goods VALUES(?, ?, ?, ?, ?, ?, ?, ?)",
                   {number(g, "id"), number(g, "storeId"), text(g, "title"), number(g, "price"), number(g, "yprice"),
                    number(g, "online", 1), rest(g, {"id", "storeId", "title", "price", "yprice", "online", "skus", "category", "tags"}),
                    number(g, "category")});
            for (const auto& tag : g.value("tags", json::array()))
                if (tag.is_number_integer()) db.run("INSERT OR IGNORE INTO goods_tags VALUES(?, ?)", {number(g, "id"), tag.get<int64_t>()});
            for (const auto& s : g.value("skus", json::array()))
                db.run("INSERT INTO skus VALUES(?, ?, ?, ?, ?)",
                       {number(s, "id"), number(g, "id"), text(s, "propertis"), number(s, "price"), number(s, "reserve")});
        }
        for (const auto& f : readSeed(dataDir, "goodsFavourites"))
            db.run("INSERT OR IGNORE INTO goods_favourites VALUES(?, ?, ?)",
                   {number(f, "goodsId"), who(f, "uid"), at(f, "time")});
        for (const auto& c : readSeed(dataDir, "cart"))
            db.run("INSERT INTO cart VALUES(?, ?, ?, ?, ?, ?)",
                   {number(c, "id"), who(c, "uid"), number(c, "skuId"), number(c, "pnum"), number(c, "select"), nowMs});
        for (const auto& a : readSeed(dataDir, "addresses"))
            db.run("INSERT INTO addresses(id, uid, name, mobile, adress) VALUES(?, ?, ?, ?, ?)",
                   {number(a, "id"), who(a, "uid"), text(a, "name"), text(a, "mobile"), text(a, "adress")});
        for (const auto& o : readSeed(dataDir, "orders")) {
            const json express = o.value("express", json::object());
            // An order's number carries the day it was placed, so it is made from the moved time.
            db.run("INSERT INTO orders VALUES(?, ?, ?, ?, ?, ?, 0, 0, ?, '', ?, ?, ?, ?, '', 0, ?)",
                   {number(o, "id"), who(o, "uid"), orderNumberOf(number(o, "id"), at(o, "time")), number(o, "storeId"),
                    number(o, "ostatus"), number(o, "appraise"), number(o, "takeoverId", 0), at(o, "time"),
                    o.contains("up") ? at(o, "up") : int64_t{0}, text(express, "name"), text(express, "expressno"),
                    o.contains("paid") ? at(o, "paid") : int64_t{0}});
            int64_t line = 0;
            for (const auto& l : o.value("lines", json::array()))
                db.run("INSERT INTO order_lines VALUES(?, ?, ?, ?, (SELECT price FROM skus WHERE id = ?), ?)",
                       {number(o, "id"), line++, number(l, "skuId"), number(l, "pnum", 1), number(l, "skuId"),
                        number(l, "exchangestatus")});
            // The order's fee is what its lines cost, with its store's freight.
            db.run("UPDATE orders SET freight = (SELECT freight FROM stores WHERE id = orders.storeid),"
                   " totalfee = (SELECT SUM(price * pnum) FROM order_lines WHERE orderid = orders.id)"
                   "  + (SELECT freight FROM stores WHERE id = orders.storeid) WHERE id = ?",
                   {number(o, "id")});
        }
        for (const auto& r : readSeed(dataDir, "reviews"))
            db.run("INSERT INTO reviews VALUES(?, 0, ?, ?, ?, ?, ?, ?)",
                   {number(r, "id"), number(r, "goodsId"), number(r, "skuId"), who(r, "uid"), number(r, "star", 5),
                    text(r, "c"), at(r, "ct")});
        // The campaigns' entries with their pictures, and the replies to them.
        for (const auto& e : readSeed(dataDir, "entries")) {
            const json pic = e.value("pic", json::object());
            if (number(pic, "mid") > 0)
                db.run("INSERT OR IGNORE INTO media VALUES(?, ?, ?, ?)",
                       {number(pic, "mid"), text(pic, "img"), number(pic, "w", 750), number(pic, "h", 640)});
            db.run("INSERT INTO entries(id, actid, uid, mid, videoid, c, time, praise_base) VALUES(?, ?, ?, ?, ?, ?, ?, ?)",
                   {number(e, "id"), number(e, "actid"), who(e, "uid"), number(pic, "mid"), number(e, "videoid"), text(e, "c"),
                    at(e, "time"), number(e, "praise")});
        }
        for (const auto& r : readSeed(dataDir, "entryReplies"))
            db.run("INSERT INTO entry_replies(id, joinid, uid, pid, c, time) VALUES(?, ?, ?, ?, ?, ?)",
                   {number(r, "id"), number(r, "joinid"), who(r, "uid"), number(r, "pid"), text(r, "c"), at(r, "ct")});
        for (const auto& c : readSeed(dataDir, "coins"))
            db.run("INSERT INTO coins VALUES(?, ?, ?, ?, ?, ?)",
                   {number(c, "id"), who(c, "uid"), number(c, "flag"), text(c, "type"), number(c, "amount"), at(c, "time")});
        for (const auto& m : readSeed(dataDir, "messages"))
            db.run("INSERT INTO messages(id, uid, touid, tp, c, exc, time) VALUES(?, ?, ?, ?, ?, ?, ?)",
                   {number(m, "msgid"), who(m, "uid"), who(m, "touid"), number(m, "tp", 1), text(m, "c"),
                    text(m, "exc"), at(m, "ct")});
    });
}

}  // namespace demo
