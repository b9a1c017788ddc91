#include "Seeder.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <stdexcept>
#include <utility>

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

// Writes the records of the seed's files into the state, one function a file, as of the run's
// instant and for the account the run gives the seed's own.
class Seeding {
public:
    Seeding(StateDatabase& db, const json& meta, int64_t nowMs, int64_t account)
        : db_(db),
          nowMs_(nowMs),
          shift_(nowMs - number(meta, "dataTime", nowMs)),
          seedAccount_(number(meta, "account")),
          account_(account > 0 && account != seedAccount_ ? account : 0) {}

    void meta(const json& meta);
    // One function a seed file, each given the file's records.
    void users(const json& records);
    void categories(const json& records);
    void circles(const json& records);
    void tags(const json& records);
    void posts(const json& records);
    void feed(const json& records);
    void themes(const json& records);
    void goodsThemes(const json& records);
    void tours(const json& records);
    void replies(const json& records);
    void likes(const json& records);
    void favourites(const json& records);
    void follows(const json& records);
    void items(const json& records);
    void hooks(const json& records);
    void stores(const json& records);
    void storeFollows(const json& records);
    void goods(const json& records);
    void goodsFavourites(const json& records);
    void cart(const json& records);
    void addresses(const json& records);
    void orders(const json& records);
    void reviews(const json& records);
    void entries(const json& records);
    void entryReplies(const json& records);
    void coins(const json& records);
    void messages(const json& records);

private:
    // A time of the seed, moved to the run's.
    int64_t at(const json& record, const char* key) const { return number(record, key) + shift_; }
    // A user of the seed: the seed's own account may be given to another user.
    int64_t who(const json& record, const char* key) const {
        const int64_t uid = number(record, key);
        return account_ > 0 && uid == seedAccount_ ? account_ : uid;
    }
    void picture(const json& pic);

    StateDatabase& db_;
    const int64_t nowMs_;
    const int64_t shift_;
    const int64_t seedAccount_;
    const int64_t account_;  // who has the seed's account, 0 when it is kept
};

// The files in the order they are written: a record comes after those it reads (an order's
// lines read their options' prices, its fee its store's freight).
using Fill = void (Seeding::*)(const json& records);
constexpr std::pair<const char*, Fill> kSeedFiles[] = {
    {"users", &Seeding::users},
    {"categories", &Seeding::categories},
    {"circles", &Seeding::circles},
    {"tags", &Seeding::tags},
    {"posts", &Seeding::posts},
    {"feed", &Seeding::feed},
    {"themes", &Seeding::themes},
    {"goodsThemes", &Seeding::goodsThemes},
    {"tours", &Seeding::tours},
    {"replies", &Seeding::replies},
    {"likes", &Seeding::likes},
    {"favourites", &Seeding::favourites},
    {"follows", &Seeding::follows},
    {"items", &Seeding::items},
    {"hooks", &Seeding::hooks},
    {"stores", &Seeding::stores},
    {"storeFollows", &Seeding::storeFollows},
    {"goods", &Seeding::goods},
    {"goodsFavourites", &Seeding::goodsFavourites},
    {"cart", &Seeding::cart},
    {"addresses", &Seeding::addresses},
    {"orders", &Seeding::orders},
    {"reviews", &Seeding::reviews},
    {"entries", &Seeding::entries},
    {"entryReplies", &Seeding::entryReplies},
    {"coins", &Seeding::coins},
    {"messages", &Seeding::messages},
};

void Seeding::meta(const json& meta) {
    db_.setMeta("nextOrderId", std::to_string(number(meta, "nextOrderId", 1)));
    db_.setMeta("account", std::to_string(account_ > 0 ? account_ : seedAccount_));
    // Whom a device's visitor login signs in.
    db_.setMeta("visitor", std::to_string(number(meta, "visitor")));
    // What the seed does not say a user saw, they saw up to the data's instant.
    db_.setMeta("seenSince", std::to_string(nowMs_));
    // Up to when a viewer who never opened the feed has seen its posts.
    db_.setMeta("feedVisit", std::to_string(meta.contains("feedVisit") ? at(meta, "feedVisit") : nowMs_));
}

void Seeding::users(const json& records) {
    for (const auto& u : records) {
        if (account_ > 0 && number(u, "uid") == account_) continue;  // the account's own record is the seed's
        const std::string uid = std::to_string(who(u, "uid"));
        if (auto bio = text(u, "des"); !bio.empty()) db_.setMeta("bio." + uid, bio);
        // The Zarv points the user's level comes of.
        db_.setMeta("score." + uid, std::to_string(number(u, "score")));
        db_.run("INSERT INTO users VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {who(u, "uid"), text(u, "nick"), text(u, "head"), number(u, "gender"), text(u, "city"), text(u, "birthday"),
                 number(u, "level", 1), text(u, "levelpic"), text(u, "type"), int64_t{0}, int64_t{0}, number(u, "praised"),
                 text(u, "mobile")});
        // A user's sessions: one token, or a list of them (one per way they sign in), the first
        // the one a phone sign-in hands out.
        const json tokens = u.value("token", json());
        for (const auto& token : tokens.is_array() ? tokens : json::array({tokens}))
            if (token.is_string() && !token.get<std::string>().empty())
                db_.run("INSERT INTO sessions(token, uid, used) VALUES(?, ?, ?)", {token.get<std::string>(), who(u, "uid"), nowMs_});
        int64_t place = 0;
        for (const auto& item : u.value("verified", json::array()))
            if (item.is_number_integer())
                db_.run("INSERT OR IGNORE INTO owned VALUES(?, ?, ?)", {who(u, "uid"), item.get<int64_t>(), place++});
        // Up to when the user has looked at what they received (likes, replies, ...).
        const json seen = u.value("seen", json::object());
        for (const auto& [kind, time] : seen.items())
            if (time.is_number_integer()) db_.setMeta("seen." + kind + "." + uid, std::to_string(time.get<int64_t>() + shift_));
    }
}

// The grading levels of the categories' goods, each a category's band of prices.
void Seeding::categories(const json& records) {
    json gradings = json::array();
    for (const auto& c : records) {
        db_.run("INSERT INTO categories VALUES(?, ?, ?, ?)", {number(c, "id"), text(c, "name"), text(c, "pic"), number(c, "circle")});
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
        db_.setMeta("categoryHead." + std::to_string(number(c, "id")), head.dump());
    }
    db_.setMeta("gradings", gradings.dump());
}

void Seeding::circles(const json& records) {
    for (const auto& c : records) {
        db_.run("INSERT INTO circles VALUES(?, ?, ?, ?)", {number(c, "id"), text(c, "name"), text(c, "head"), number(c, "member")});
        // The posts pinned at the head of the circle's page, in order.
        if (c.contains("pinned")) db_.setMeta("pinned." + std::to_string(number(c, "id")), c["pinned"].dump());
    }
}

void Seeding::tags(const json& records) {
    for (const auto& t : records)
        db_.run("INSERT INTO tags VALUES(?, ?, ?, ?, ?, ?, ?)", {number(t, "id"), text(t, "name"), number(t, "category"),
                                                                  number(t, "item"), number(t, "parent"), text(t, "group"),
                                                                  number(t, "hot")});
}

// A picture of the seed's, by its media id.
void Seeding::picture(const json& pic) {
    if (number(pic, "mid") > 0)
        db_.run("INSERT OR IGNORE INTO media VALUES(?, ?, ?, ?)",
                {number(pic, "mid"), text(pic, "img"), number(pic, "w", 750), number(pic, "h", 640)});
}

void Seeding::posts(const json& records) {
    for (const auto& p : records) {
        for (const auto& pic : p.value("pics", json::array())) picture(pic);
        // The post's page: its body's blocks, when it has more than its cover, title and summary.
        const StateDatabase::Arg body = p.contains("body") ? StateDatabase::Arg{p["body"].dump()} : StateDatabase::Arg{nullptr};
        db_.run("INSERT INTO posts(id, uid, type, title, summary, time, feed, community, praise_base, reply_base,"
                " collect_base, card, category, body) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {number(p, "id"), who(p, "uid"), number(p, "type", 1), text(p, "title"), text(p, "c"), at(p, "time"),
                 int64_t{p.value("feed", false) ? 1 : 0}, number(p.value("community", json::object()), "id"), number(p, "praise"),
                 number(p, "reply"), number(p, "collect"),
                 rest(p, {"id", "uid", "type", "title", "c", "time", "feed", "praise", "reply", "collect", "category", "tags",
                          "items", "body"}),
                 number(p, "category"), body});
        for (const auto& tag : p.value("tags", json::array()))
            if (tag.is_number_integer()) db_.run("INSERT OR IGNORE INTO post_tags VALUES(?, ?)", {number(p, "id"), tag.get<int64_t>()});
        int64_t place = 0;
        for (const auto& item : p.value("items", json::array()))
            if (item.is_number_integer())
                db_.run("INSERT OR IGNORE INTO post_items VALUES(?, ?, ?)", {number(p, "id"), item.get<int64_t>(), place++});
    }
}

void Seeding::feed(const json& records) { db_.setMeta("feedRows", records.dump()); }

// A photo theme lists its posts; a video theme's are in its sections, which keep their words.
void Seeding::themes(const json& records) {
    for (const auto& t : records) {
        const bool video = t.value("video", false);
        json doc = json::parse(rest(t, {"id", "video", "posts"}));
        int64_t section = 0;
        if (doc.contains("sections") && doc["sections"].is_array())
            for (auto& s : doc["sections"]) {
                int64_t place = 0;
                for (const auto& tid : s.value("posts", json::array()))
                    if (tid.is_number_integer())
                        db_.run("INSERT OR IGNORE INTO theme_posts VALUES(?, ?, ?, ?)",
                                {number(t, "id"), tid.get<int64_t>(), section, place++});
                s.erase("posts");
                ++section;
            }
        int64_t place = 0;
        for (const auto& tid : t.value("posts", json::array()))
            if (tid.is_number_integer())
                db_.run("INSERT OR IGNORE INTO theme_posts VALUES(?, ?, 0, ?)", {number(t, "id"), tid.get<int64_t>(), place++});
        db_.run("INSERT INTO themes VALUES(?, ?, ?)", {number(t, "id"), int64_t{video ? 1 : 0}, doc.dump()});
    }
}

// A goods theme: its head and its goods, each with the editor's words on it.
void Seeding::goodsThemes(const json& records) {
    for (const auto& t : records) db_.setMeta("goodsTheme." + std::to_string(number(t, "id")), t.dump());
}

// A tour sign-up of goods the router opens it for (a trial a post offers): the card number it asks
// for and the departure places it offers.
void Seeding::tours(const json& records) {
    for (const auto& t : records)
        db_.setMeta("tour." + std::to_string(number(t, "id")),
                    json{{"cardType", number(t, "cardType")}, {"setOut", t.value("setOut", json::array())}}.dump());
}

void Seeding::replies(const json& records) {
    for (const auto& r : records)
        db_.run("INSERT INTO replies(id, tid, uid, pid, c, time) VALUES(?, ?, ?, ?, ?, ?)",
                {number(r, "id"), number(r, "tid"), who(r, "uid"), number(r, "pid"), text(r, "c"), at(r, "ct")});
}

void Seeding::likes(const json& records) {
    for (const auto& l : records)
        db_.run("INSERT OR IGNORE INTO likes VALUES(?, ?, ?)", {number(l, "tid"), who(l, "uid"), at(l, "time")});
}

void Seeding::favourites(const json& records) {
    for (const auto& f : records)
        db_.run("INSERT OR IGNORE INTO favourites VALUES(?, ?, ?)", {number(f, "tid"), who(f, "uid"), at(f, "time")});
}

void Seeding::follows(const json& records) {
    for (const auto& f : records)
        db_.run("INSERT OR IGNORE INTO follows VALUES(?, ?, ?)", {who(f, "uid"), who(f, "touid"), at(f, "time")});
}

void Seeding::items(const json& records) {
    for (const auto& i : records)
        db_.run("INSERT INTO items VALUES(?, ?, ?)", {number(i, "id"), number(i, "category"), rest(i, {"id", "category"})});
}

void Seeding::hooks(const json& records) {
    for (const auto& h : records)
        db_.run("INSERT OR IGNORE INTO hooks VALUES(?, ?, ?, ?)", {who(h, "uid"), number(h, "itemid"), number(h, "tid"), at(h, "time")});
}

void Seeding::stores(const json& records) {
    for (const auto& s : records) {
        db_.run("INSERT INTO stores VALUES(?, ?, ?, ?, ?)",
                {number(s, "id"), text(s, "name"), text(s, "head"), number(s, "freight"), text(s, "express")});
        // The store's home: its cover, whether it is verified, its followers before the data's
        // instant and its banners.
        db_.setMeta("storePage." + std::to_string(number(s, "id")),
                    json{{"isrz", number(s, "isrz")}, {"infoPic", {{"img", text(s, "cover")}}}, {"care", number(s, "care")},
                         {"ads", s.value("ads", json::array())}}
                        .dump());
    }
}

void Seeding::storeFollows(const json& records) {
    for (const auto& f : records)
        db_.run("INSERT OR IGNORE INTO store_follows VALUES(?, ?, ?)", {who(f, "uid"), number(f, "storeId"), at(f, "time")});
}

void Seeding::goods(const json& records) {
    for (const auto& g : records) {
        db_.run("INSERT INTO goods VALUES(?, ?, ?, ?, ?, ?, ?, ?)",
                {number(g, "id"), number(g, "storeId"), text(g, "title"), number(g, "price"), number(g, "yprice"),
                 number(g, "online", 1), rest(g, {"id", "storeId", "title", "price", "yprice", "online", "skus", "category", "tags", "parts"}),
                 number(g, "category")});
        for (const auto& tag : g.value("tags", json::array()))
            if (tag.is_number_integer()) db_.run("INSERT OR IGNORE INTO goods_tags VALUES(?, ?)", {number(g, "id"), tag.get<int64_t>()});
        for (const auto& s : g.value("skus", json::array()))
            db_.run("INSERT INTO skus VALUES(?, ?, ?, ?, ?)",
                    {number(s, "id"), number(g, "id"), text(s, "propertis"), number(s, "price"), number(s, "reserve")});
    }
}

void Seeding::goodsFavourites(const json& records) {
    for (const auto& f : records)
        db_.run("INSERT OR IGNORE INTO goods_favourites VALUES(?, ?, ?)", {number(f, "goodsId"), who(f, "uid"), at(f, "time")});
}

void Seeding::cart(const json& records) {
    for (const auto& c : records)
        db_.run("INSERT INTO cart VALUES(?, ?, ?, ?, ?, ?)",
                {number(c, "id"), who(c, "uid"), number(c, "skuId"), number(c, "pnum"), number(c, "select"), nowMs_});
}

void Seeding::addresses(const json& records) {
    for (const auto& a : records)
        db_.run("INSERT INTO addresses(id, uid, name, mobile, adress) VALUES(?, ?, ?, ?, ?)",
                {number(a, "id"), who(a, "uid"), text(a, "name"), text(a, "mobile"), text(a, "adress")});
}

void Seeding::orders(const json& records) {
    for (const auto& o : records) {
        const json express = o.value("express", json::object());
        // An order's number carries the day it was placed, so it is made from the moved time.
        db_.run("INSERT INTO orders VALUES(?, ?, ?, ?, ?, ?, 0, 0, ?, '', ?, ?, ?, ?, '', 0, ?)",
                {number(o, "id"), who(o, "uid"), orderNumberOf(number(o, "id"), at(o, "time")), number(o, "storeId"),
                 number(o, "ostatus"), number(o, "appraise"), number(o, "takeoverId", 0), at(o, "time"),
                 o.contains("up") ? at(o, "up") : int64_t{0}, text(express, "name"), text(express, "expressno"),
                 o.contains("paid") ? at(o, "paid") : int64_t{0}});
        int64_t line = 0;
        for (const auto& l : o.value("lines", json::array()))
            db_.run("INSERT INTO order_lines VALUES(?, ?, ?, ?, (SELECT price FROM skus WHERE id = ?), ?)",
                    {number(o, "id"), line++, number(l, "skuId"), number(l, "pnum", 1), number(l, "skuId"), number(l, "exchangestatus")});
        // The order's fee is what its lines cost, with its store's freight.
        db_.run("UPDATE orders SET freight = (SELECT freight FROM stores WHERE id = orders.storeid),"
                " totalfee = (SELECT SUM(price * pnum) FROM order_lines WHERE orderid = orders.id)"
                "  + (SELECT freight FROM stores WHERE id = orders.storeid) WHERE id = ?",
                {number(o, "id")});
    }
}

void Seeding::reviews(const json& records) {
    for (const auto& r : records)
        db_.run("INSERT INTO reviews VALUES(?, 0, ?, ?, ?, ?, ?, ?)",
                {number(r, "id"), number(r, "goodsId"), number(r, "skuId"), who(r, "uid"), number(r, "star", 5), text(r, "c"),
                 at(r, "ct")});
}

// The campaigns' entries with their pictures.
void Seeding::entries(const json& records) {
    for (const auto& e : records) {
        const json pic = e.value("pic", json::object());
        picture(pic);
        db_.run("INSERT INTO entries(id, actid, uid, mid, videoid, c, time, praise_base) VALUES(?, ?, ?, ?, ?, ?, ?, ?)",
                {number(e, "id"), number(e, "actid"), who(e, "uid"), number(pic, "mid"), number(e, "videoid"), text(e, "c"),
                 at(e, "time"), number(e, "praise")});
    }
}

// The replies to the campaigns' entries.
void Seeding::entryReplies(const json& records) {
    for (const auto& r : records)
        db_.run("INSERT INTO entry_replies(id, joinid, uid, pid, c, time) VALUES(?, ?, ?, ?, ?, ?)",
                {number(r, "id"), number(r, "joinid"), who(r, "uid"), number(r, "pid"), text(r, "c"), at(r, "ct")});
}

void Seeding::coins(const json& records) {
    for (const auto& c : records)
        db_.run("INSERT INTO coins VALUES(?, ?, ?, ?, ?, ?)",
                {number(c, "id"), who(c, "uid"), number(c, "flag"), text(c, "type"), number(c, "amount"), at(c, "time")});
}

void Seeding::messages(const json& records) {
    for (const auto& m : records)
        db_.run("INSERT INTO messages(id, uid, touid, tp, c, exc, time) VALUES(?, ?, ?, ?, ?, ?, ?)",
                {number(m, "msgid"), who(m, "uid"), who(m, "touid"), number(m, "tp", 1), text(m, "c"), text(m, "exc"),
                 at(m, "ct")});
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
    Seeding seeding(db, meta, nowMs, account);
    db.transaction([&] {
        seeding.meta(meta);
        // The vendor accounts the seed's people have.
        seedSocialAccounts(db, dataDir);
        for (const auto& [name, fill] : kSeedFiles) (seeding.*fill)(readSeed(dataDir, name));
    });
}

}  // namespace demo
