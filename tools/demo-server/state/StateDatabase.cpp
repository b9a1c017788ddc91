#include "StateDatabase.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "ListPages.h"
#include "foundation/SqliteDatabase.h"

namespace demo {

namespace {

// Counts (likes, replies, fans) are rows; the data's own figures for what happened before the
// data's instant are the `*_base` columns. Fans and follows have no such figure, so that a user's
// counts are the lengths of their lists (`fans_base` and `care_base` stay 0; state folders of
// earlier runs have them). Documents (`card`, `doc`) keep a record's fields that nothing changes,
// as JSON.
constexpr const char* kStoreFollows =
    "CREATE TABLE store_follows(uid INTEGER NOT NULL, storeid INTEGER NOT NULL, time INTEGER NOT NULL,"
    " PRIMARY KEY(uid, storeid))";
// The goods a user opened, the last time they did.
constexpr const char* kBrowses =
    "CREATE TABLE browses(uid INTEGER NOT NULL, goodsid INTEGER NOT NULL, time INTEGER NOT NULL, PRIMARY KEY(uid, goodsid))";

// A user's Zarv coins: each coin earned (flag 1) or spent (flag 10), why, how many and when; the
// balance is their sum. A state folder written before them has no history.
constexpr const char* kCoins =
    "CREATE TABLE coins(id INTEGER PRIMARY KEY, uid INTEGER NOT NULL, flag INTEGER NOT NULL, type TEXT NOT NULL,"
    " amount INTEGER NOT NULL, time INTEGER NOT NULL)";

// The payments handed to WeChat Pay: each prepay id (made for one payment, unguessable) with the
// order it pays and the sum, which WeChat's sheet shows the payer.
constexpr const char* kPrepays =
    "CREATE TABLE prepays(id TEXT PRIMARY KEY, orderid INTEGER NOT NULL, uid INTEGER NOT NULL, totalfee INTEGER NOT NULL,"
    " body TEXT NOT NULL)";

// Signing in: the code last sent to a number, until when it holds and the wrong codes it was tried
// with; the user each vendor identity signs in (by vendor: "wechat", "qq", "weibo").
// A number holds two codes at most: the last sent on an ask from an address its user signed in from
// before (`own` 1), and the last sent on anyone else's (0).
constexpr std::string_view kPhoneCodes[] = {
    "CREATE TABLE phone_codes(mobile TEXT NOT NULL, own INTEGER NOT NULL, code TEXT NOT NULL, expires INTEGER NOT NULL,"
    " wrong INTEGER NOT NULL DEFAULT 0, PRIMARY KEY(mobile, own))",
    "CREATE INDEX phone_codes_by_expiry ON phone_codes(expires)",
};
constexpr const char* kSocialAccounts =
    "CREATE TABLE social_accounts(vendor TEXT NOT NULL, identity TEXT NOT NULL, uid INTEGER NOT NULL,"
    " PRIMARY KEY(vendor, identity))";
// The WeChat codes taken (a code signs in once), kept until their lifetime is over.
constexpr std::string_view kVendorCodesTaken[] = {
    "CREATE TABLE vendor_codes_taken(code TEXT PRIMARY KEY, expires INTEGER NOT NULL)",
    "CREATE INDEX IF NOT EXISTS vendor_codes_taken_by_expiry ON vendor_codes_taken(expires)",
};
// What limits the phone sign-ins (SignInLimits): the texts sent with a code (to which number, asked
// from which client address, when) and the codes tried from each client address, each kept until
// it counts no longer. Every request deletes what has aged out and counts what is left by time:
// each has an index that starts with the time or with what it is counted by.
// A text and a try also name the address's block (AddressBlock), and a text whether it was asked
// from an address the number's user signed in from before (`own`).
constexpr std::string_view kPhoneTexts[] = {
    "CREATE TABLE phone_texts(mobile TEXT NOT NULL, address TEXT NOT NULL, time INTEGER NOT NULL)",
    "CREATE INDEX phone_texts_by_mobile ON phone_texts(mobile, time)",
    "CREATE INDEX phone_texts_by_address ON phone_texts(address, time)",
};
constexpr std::string_view kPhoneTries[] = {
    "CREATE TABLE phone_tries(address TEXT NOT NULL, time INTEGER NOT NULL)",
    "CREATE INDEX phone_tries_by_address ON phone_tries(address, time)",
    "CREATE INDEX phone_tries_by_time ON phone_tries(time)",
    "CREATE INDEX IF NOT EXISTS phone_texts_by_time ON phone_texts(time)",
};
constexpr std::string_view kBlocks[] = {
    "ALTER TABLE phone_texts ADD COLUMN block TEXT NOT NULL DEFAULT ''",
    "ALTER TABLE phone_texts ADD COLUMN own INTEGER NOT NULL DEFAULT 0",
    "ALTER TABLE phone_tries ADD COLUMN block TEXT NOT NULL DEFAULT ''",
    "ALTER TABLE new_users ADD COLUMN block TEXT NOT NULL DEFAULT ''",
    "CREATE INDEX IF NOT EXISTS phone_texts_by_block ON phone_texts(block, own, time)",
    "CREATE INDEX IF NOT EXISTS phone_texts_by_own_mobile ON phone_texts(mobile, own, time)",
    "CREATE INDEX IF NOT EXISTS phone_texts_by_own ON phone_texts(own, time)",
    "CREATE INDEX IF NOT EXISTS phone_tries_by_block ON phone_tries(block, time)",
    "CREATE INDEX IF NOT EXISTS new_users_by_block ON new_users(block, time)",
};
// The addresses each user signed in from (by any means), the last time they did: an ask for a code
// from one of them is the number's owner's. Kept for 90 days, ten a user at most.
constexpr std::string_view kSignInPlaces[] = {
    "CREATE TABLE IF NOT EXISTS sign_in_places(uid INTEGER NOT NULL, address TEXT NOT NULL, time INTEGER NOT NULL,"
    " PRIMARY KEY(uid, address))",
    "CREATE INDEX IF NOT EXISTS sign_in_places_by_time ON sign_in_places(time)",
    "CREATE INDEX IF NOT EXISTS users_by_mobile ON users(mobile)",
};
// The users a sign-in made (for a number or a vendor identity the demo did not know), by the client
// address that asked and when, kept for a day: what an address may make a day is counted by them.
constexpr std::string_view kNewUsers[] = {
    "CREATE TABLE IF NOT EXISTS new_users(address TEXT NOT NULL, time INTEGER NOT NULL)",
    "CREATE INDEX IF NOT EXISTS new_users_by_address ON new_users(address, time)",
    "CREATE INDEX IF NOT EXISTS new_users_by_time ON new_users(time)",
    // When each account a sign-in made was made, and from which block (AccountStanding).
    "CREATE TABLE IF NOT EXISTS account_origins(uid INTEGER PRIMARY KEY, made INTEGER NOT NULL, block TEXT NOT NULL)",
};
// The numbers a user checked with their code for a tour sign-up, until the sign-up may no longer
// name them.
constexpr std::string_view kPhoneChecks[] = {
    "CREATE TABLE phone_checks(uid INTEGER NOT NULL, mobile TEXT NOT NULL, until INTEGER NOT NULL,"
    " PRIMARY KEY(uid, mobile))",
    "CREATE INDEX IF NOT EXISTS phone_checks_by_time ON phone_checks(until)",
};

// What each user added to the state since the start of their day (WriteBudget): records and bytes.
constexpr const char* kWriteBudget =
    "CREATE TABLE IF NOT EXISTS write_budget(uid INTEGER PRIMARY KEY, since INTEGER NOT NULL, records INTEGER NOT NULL,"
    " bytes INTEGER NOT NULL)";
// What the accounts made from each block of addresses added to the state since the start of the
// block's day (WriteBudget).
constexpr const char* kBlockWrites =
    "CREATE TABLE IF NOT EXISTS block_writes(block TEXT PRIMARY KEY, since INTEGER NOT NULL, records INTEGER NOT NULL,"
    " bytes INTEGER NOT NULL)";

// The world the posts and goods belong to: categories (with their circle), circles, tags (a tag
// may name an item, and a sub-tag its parent tag), and which tags and items a post names and which
// tags a goods item carries, and the items a user is verified to own. A state folder written before
// them gets them empty.
constexpr std::string_view kWorld[] = {
    "CREATE TABLE categories(id INTEGER PRIMARY KEY, name TEXT NOT NULL, pic TEXT NOT NULL, circle INTEGER NOT NULL)",
    "CREATE TABLE circles(id INTEGER PRIMARY KEY, name TEXT NOT NULL, head TEXT NOT NULL, member INTEGER NOT NULL)",
    "CREATE TABLE tags(id INTEGER PRIMARY KEY, name TEXT NOT NULL, category INTEGER NOT NULL, item INTEGER NOT NULL,"
    " parent INTEGER NOT NULL, grp TEXT NOT NULL, hot INTEGER NOT NULL)",
    "CREATE TABLE post_tags(tid INTEGER NOT NULL, tagid INTEGER NOT NULL, PRIMARY KEY(tid, tagid))",
    "CREATE INDEX post_tags_by_tag ON post_tags(tagid, tid)",
    "CREATE TABLE post_items(tid INTEGER NOT NULL, itemid INTEGER NOT NULL, place INTEGER NOT NULL, PRIMARY KEY(tid, itemid))",
    "CREATE INDEX post_items_by_item ON post_items(itemid, tid)",
    "CREATE TABLE goods_tags(goodsid INTEGER NOT NULL, tagid INTEGER NOT NULL, PRIMARY KEY(goodsid, tagid))",
    "CREATE TABLE owned(uid INTEGER NOT NULL, itemid INTEGER NOT NULL, place INTEGER NOT NULL, PRIMARY KEY(uid, itemid))",
    "CREATE INDEX goods_tags_by_tag ON goods_tags(tagid, goodsid)",
};

// The special topics (themes) with the posts in them: a photo theme's in one section, a video
// theme's in the sections of its doc, each at its place.
constexpr std::string_view kThemes[] = {
    "CREATE TABLE themes(id INTEGER PRIMARY KEY, video INTEGER NOT NULL, doc TEXT NOT NULL)",
    "CREATE TABLE theme_posts(themeid INTEGER NOT NULL, tid INTEGER NOT NULL, section INTEGER NOT NULL,"
    " place INTEGER NOT NULL, PRIMARY KEY(themeid, tid))",
};

constexpr std::string_view kSchema[] = {
    "CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL)",
    "CREATE TABLE users(uid INTEGER PRIMARY KEY, nick TEXT NOT NULL, head TEXT NOT NULL, gender INTEGER NOT NULL,"
    " city TEXT NOT NULL, birthday TEXT NOT NULL, level INTEGER NOT NULL, levelpic TEXT NOT NULL, kind TEXT NOT NULL,"
    " fans_base INTEGER NOT NULL, care_base INTEGER NOT NULL, praised_base INTEGER NOT NULL,"
    " mobile TEXT NOT NULL DEFAULT '')",
    // A session: its token, its user and when a request last kept it alive (Sessions).
    "CREATE TABLE sessions(token TEXT PRIMARY KEY, uid INTEGER NOT NULL, used INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE posts(id INTEGER PRIMARY KEY, uid INTEGER NOT NULL, type INTEGER NOT NULL, title TEXT NOT NULL,"
    " summary TEXT NOT NULL, time INTEGER NOT NULL, feed INTEGER NOT NULL, deleted INTEGER NOT NULL DEFAULT 0,"
    " community INTEGER NOT NULL, praise_base INTEGER NOT NULL, reply_base INTEGER NOT NULL,"
    " collect_base INTEGER NOT NULL, card TEXT NOT NULL, body TEXT, edits INTEGER NOT NULL DEFAULT 0,"
    " category INTEGER NOT NULL DEFAULT 0, views INTEGER NOT NULL DEFAULT 0)",
    "CREATE INDEX posts_by_time ON posts(feed, deleted, time DESC, id DESC)",
    "CREATE INDEX posts_by_user ON posts(uid, deleted, time DESC, id DESC)",
    "CREATE TABLE likes(tid INTEGER NOT NULL, uid INTEGER NOT NULL, time INTEGER NOT NULL, PRIMARY KEY(tid, uid))",
    "CREATE INDEX likes_by_user ON likes(uid, time DESC)",
    "CREATE TABLE favourites(tid INTEGER NOT NULL, uid INTEGER NOT NULL, time INTEGER NOT NULL, PRIMARY KEY(tid, uid))",
    "CREATE INDEX favourites_by_user ON favourites(uid, time DESC)",
    "CREATE TABLE replies(id INTEGER PRIMARY KEY, tid INTEGER NOT NULL, uid INTEGER NOT NULL, pid INTEGER NOT NULL,"
    " c TEXT NOT NULL, time INTEGER NOT NULL, deleted INTEGER NOT NULL DEFAULT 0)",
    "CREATE INDEX replies_by_post ON replies(tid, deleted, time DESC, id DESC)",
    "CREATE INDEX replies_by_user ON replies(uid, deleted, time DESC)",
    "CREATE TABLE follows(uid INTEGER NOT NULL, touid INTEGER NOT NULL, time INTEGER NOT NULL, PRIMARY KEY(uid, touid))",
    "CREATE INDEX follows_by_followed ON follows(touid, time DESC)",
    "CREATE TABLE items(id INTEGER PRIMARY KEY, category INTEGER NOT NULL, doc TEXT NOT NULL)",
    "CREATE TABLE hooks(uid INTEGER NOT NULL, itemid INTEGER NOT NULL, tid INTEGER NOT NULL, time INTEGER NOT NULL,"
    " PRIMARY KEY(uid, itemid))",
    "CREATE TABLE stores(id INTEGER PRIMARY KEY, name TEXT NOT NULL, head TEXT NOT NULL, freight INTEGER NOT NULL,"
    " express TEXT NOT NULL)",
    kStoreFollows,
    kBrowses,
    kPrepays,
    "CREATE TABLE goods(id INTEGER PRIMARY KEY, storeid INTEGER NOT NULL, title TEXT NOT NULL, price INTEGER NOT NULL,"
    " yprice INTEGER NOT NULL, online INTEGER NOT NULL, doc TEXT NOT NULL, category INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE skus(id INTEGER PRIMARY KEY, goodsid INTEGER NOT NULL, propertis TEXT NOT NULL,"
    " price INTEGER NOT NULL, reserve INTEGER NOT NULL)",
    "CREATE INDEX skus_by_goods ON skus(goodsid)",
    "CREATE TABLE goods_favourites(goodsid INTEGER NOT NULL, uid INTEGER NOT NULL, time INTEGER NOT NULL,"
    " PRIMARY KEY(goodsid, uid))",
    "CREATE TABLE cart(id INTEGER PRIMARY KEY, uid INTEGER NOT NULL, skuid INTEGER NOT NULL, pnum INTEGER NOT NULL,"
    " selected INTEGER NOT NULL, time INTEGER NOT NULL)",
    "CREATE TABLE addresses(id INTEGER PRIMARY KEY, uid INTEGER NOT NULL, name TEXT NOT NULL, mobile TEXT NOT NULL,"
    " adress TEXT NOT NULL, deleted INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE orders(id INTEGER PRIMARY KEY, uid INTEGER NOT NULL, orderno TEXT NOT NULL, storeid INTEGER NOT NULL,"
    " status INTEGER NOT NULL, appraise INTEGER NOT NULL, totalfee INTEGER NOT NULL, freight INTEGER NOT NULL,"
    " takeoverid INTEGER NOT NULL, postscript TEXT NOT NULL, time INTEGER NOT NULL, shipped INTEGER NOT NULL,"
    " express TEXT NOT NULL, expressno TEXT NOT NULL, payword TEXT NOT NULL, batch INTEGER NOT NULL DEFAULT 0,"
    " paid INTEGER NOT NULL DEFAULT 0)",
    "CREATE INDEX orders_by_user ON orders(uid, time DESC, id DESC)",
    "CREATE TABLE order_lines(orderid INTEGER NOT NULL, line INTEGER NOT NULL, skuid INTEGER NOT NULL,"
    " pnum INTEGER NOT NULL, price INTEGER NOT NULL, exchangestatus INTEGER NOT NULL, PRIMARY KEY(orderid, line))",
    "CREATE TABLE reviews(id INTEGER PRIMARY KEY, orderid INTEGER NOT NULL, goodsid INTEGER NOT NULL,"
    " skuid INTEGER NOT NULL, uid INTEGER NOT NULL, star INTEGER NOT NULL, c TEXT NOT NULL, time INTEGER NOT NULL)",
    "CREATE INDEX reviews_by_goods ON reviews(goodsid, time DESC, id DESC)",
    "CREATE TABLE aftersales(id INTEGER PRIMARY KEY, orderid INTEGER NOT NULL, skuid INTEGER NOT NULL,"
    " uid INTEGER NOT NULL, type INTEGER NOT NULL, name TEXT NOT NULL, mobile TEXT NOT NULL, reason TEXT NOT NULL,"
    " report INTEGER NOT NULL, mids TEXT NOT NULL, expressid INTEGER NOT NULL, expressno TEXT NOT NULL,"
    " time INTEGER NOT NULL)",
    "CREATE TABLE messages(id INTEGER PRIMARY KEY, uid INTEGER NOT NULL, touid INTEGER NOT NULL, tp INTEGER NOT NULL,"
    " c TEXT NOT NULL, exc TEXT NOT NULL, time INTEGER NOT NULL, fetched INTEGER NOT NULL DEFAULT 0)",
    "CREATE INDEX messages_by_receiver ON messages(touid, fetched, time)",
    "CREATE TABLE media(mid INTEGER PRIMARY KEY, url TEXT NOT NULL, w INTEGER NOT NULL, h INTEGER NOT NULL)",
    "CREATE TABLE entries(id INTEGER PRIMARY KEY, actid INTEGER NOT NULL, uid INTEGER NOT NULL, mid INTEGER NOT NULL,"
    " videoid INTEGER NOT NULL, c TEXT NOT NULL, time INTEGER NOT NULL)",
};

// A campaign entry's replies, and the data's like count of an entry. A state folder written before
// them gets them empty.
constexpr std::string_view kEntryReplies[] = {
    "CREATE TABLE entry_replies(id INTEGER PRIMARY KEY, joinid INTEGER NOT NULL, uid INTEGER NOT NULL, pid INTEGER NOT NULL,"
    " c TEXT NOT NULL, time INTEGER NOT NULL, deleted INTEGER NOT NULL DEFAULT 0)",
    "CREATE INDEX entry_replies_by_entry ON entry_replies(joinid, deleted, time, id)",
    "ALTER TABLE entries ADD COLUMN praise_base INTEGER NOT NULL DEFAULT 0",
};

// Who liked which campaign entry. A state folder written before them gets none.
constexpr std::string_view kEntryPraises =
    "CREATE TABLE entry_praises(joinid INTEGER NOT NULL, uid INTEGER NOT NULL, PRIMARY KEY(joinid, uid))";

// The words of a statement's head, lower case, as far as they are plain words.
std::vector<std::string> headWords(std::string_view sql, size_t count) {
    std::vector<std::string> words;
    size_t at = 0;
    while (words.size() < count) {
        while (at < sql.size() && std::isspace(static_cast<unsigned char>(sql[at]))) ++at;
        std::string word;
        while (at < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[at])) || sql[at] == '_'))
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(sql[at++])));
        if (word.empty()) break;
        words.push_back(std::move(word));
    }
    return words;
}

// The table a write statement changes ("INSERT [OR x] INTO t", "REPLACE INTO t", "UPDATE [OR x] t",
// "DELETE FROM t"), "" for a plain read, nothing when it cannot tell.
std::optional<std::string> writtenTable(std::string_view sql) {
    const auto words = headWords(sql, 5);
    if (words.empty()) return std::nullopt;
    const std::string& verb = words[0];
    if (verb == "select") return std::string();
    size_t at = 1;
    if (verb == "insert" || verb == "replace") {
        while (at < words.size() && words[at] != "into") ++at;
        ++at;
    } else if (verb == "update") {
        if (at < words.size() && words[at] == "or") at += 2;
    } else if (verb == "delete") {
        if (at >= words.size() || words[at] != "from") return std::nullopt;
        ++at;
    } else {
        return std::nullopt;
    }
    if (at >= words.size()) return std::nullopt;
    return words[at];
}

}  // namespace

int64_t StateDatabase::Row::integer(int column) const { return statement_.columnInt64(column); }
std::string StateDatabase::Row::text(int column) const { return statement_.columnText(column); }
bool StateDatabase::Row::isNull(int column) const { return statement_.columnIsNull(column); }

StateDatabase::StateDatabase(const std::filesystem::path& file, int64_t most) {
    std::string error;
    db_ = fnd::SqliteDatabase::open(file.empty() ? std::filesystem::path(":memory:") : file, &error);
    if (!db_) throw std::runtime_error("demo state: cannot open " + file.string() + ": " + error);
    db_->setShouldCacheStatements(true);
    if (!file.empty() && (!db_->execute("PRAGMA journal_mode = WAL") || !db_->execute("PRAGMA synchronous = NORMAL")))
        throw std::runtime_error("demo state: cannot set up " + file.string() + ": " + db_->lastError());
    // The most the state holds (past it a write fails as the disk being full would: isFull()).
    if (most <= 0) most = file.empty() ? kMostBytesInMemory : kMostBytesInFile;
    mostBytes_ = most;
    int64_t page = 4096;
    {
        auto statement = db_->prepare("PRAGMA page_size");
        if (statement && statement.step()) page = std::max<int64_t>(512, statement.columnInt64(0));
    }
    if (!db_->execute("PRAGMA max_page_count = " + std::to_string(most / page)))
        throw std::runtime_error("demo state: cannot set up " + file.string() + ": " + db_->lastError());
    lists_ = std::make_unique<ListPages>(*this);
    std::lock_guard lock(mutex_);
    if (!db_->tableExists("meta")) {
        createSchema();
        isNew_ = true;
    } else if (!integer("SELECT 1 FROM pragma_table_info('orders') WHERE name = 'paid'")) {
        // A state folder written before orders kept their time of payment.
        run("ALTER TABLE orders ADD COLUMN paid INTEGER NOT NULL DEFAULT 0");
    }
    // A state folder written before users followed stores or their opened goods were kept, or before posts and goods had their
    // categories, tags and items.
    if (!db_->tableExists("store_follows")) run(kStoreFollows);
    if (!db_->tableExists("themes"))
        for (auto sql : kThemes) run(sql);
    if (!db_->tableExists("coins")) run(kCoins);
    if (!db_->tableExists("browses")) run(kBrowses);
    if (!db_->tableExists("prepays")) run(kPrepays);
    if (!db_->tableExists("categories")) {
        for (auto sql : kWorld) run(sql);
        run("ALTER TABLE posts ADD COLUMN category INTEGER NOT NULL DEFAULT 0");
        run("ALTER TABLE posts ADD COLUMN views INTEGER NOT NULL DEFAULT 0");
        run("ALTER TABLE goods ADD COLUMN category INTEGER NOT NULL DEFAULT 0");
    }
    if (!db_->tableExists("entry_replies"))
        for (auto sql : kEntryReplies) run(sql);
    if (!db_->tableExists("entry_praises")) run(kEntryPraises);
    // A state folder written before the sign-ins were limited, or before a number held a code of
    // its owner's apart: the codes it waits on (kept in another form) are asked for again.
    if (db_->tableExists("phone_codes") &&
        (!db_->tableExists("phone_texts") || !integer("SELECT 1 FROM pragma_table_info('phone_codes') WHERE name = 'own'")))
        run("DROP TABLE phone_codes");
    if (!db_->tableExists("phone_codes"))
        for (auto sql : kPhoneCodes) run(sql);
    if (!db_->tableExists("social_accounts")) run(kSocialAccounts);
    if (!db_->tableExists("phone_texts"))
        for (auto sql : kPhoneTexts) run(sql);
    // A state folder written when wrong codes were counted by number and locked it: its codes wait
    // with no wrong ones counted, and the locks are over.
    if (!db_->tableExists("phone_tries")) {
        if (!integer("SELECT 1 FROM pragma_table_info('phone_codes') WHERE name = 'wrong'")) {
            run("ALTER TABLE phone_codes ADD COLUMN wrong INTEGER NOT NULL DEFAULT 0");
            run(kPhoneCodes[1]);
        }
        run("DROP TABLE IF EXISTS phone_wrong_codes");
        run("DROP TABLE IF EXISTS phone_locks");
        for (auto sql : kPhoneTries) run(sql);
    }
    if (!db_->tableExists("vendor_codes_taken")) run(kVendorCodesTaken[0]);
    run(kVendorCodesTaken[1]);
    if (!db_->tableExists("phone_checks")) run(kPhoneChecks[0]);
    run(kPhoneChecks[1]);
    for (auto sql : kNewUsers) run(sql);
    if (!integer("SELECT 1 FROM pragma_table_info('phone_texts') WHERE name = 'own'"))
        for (auto sql : kBlocks) run(sql);
    for (auto sql : kSignInPlaces) run(sql);
    run(kWriteBudget);
    run(kBlockWrites);
    run("CREATE INDEX IF NOT EXISTS sessions_by_user ON sessions(uid)");
    // A state folder written before sessions ended: its sessions count as used when the server
    // starts (ServerState).
    if (!integer("SELECT 1 FROM pragma_table_info('sessions') WHERE name = 'used'"))
        run("ALTER TABLE sessions ADD COLUMN used INTEGER NOT NULL DEFAULT 0");
}

StateDatabase::~StateDatabase() = default;

void StateDatabase::createSchema() {
    begin();
    try {
        for (auto sql : kSchema) run(sql);
        for (auto sql : kWorld) run(sql);
        for (auto sql : kThemes) run(sql);
        commit();
    } catch (...) {
        rollback();
        throw;
    }
}

fnd::SqliteStatement StateDatabase::prepare(std::string_view sql, const Args& args) {
    auto statement = db_->prepare(sql);
    if (!statement) throw std::runtime_error("demo state: " + db_->lastError() + " in " + std::string(sql));
    int index = 1;
    for (const auto& arg : args) {
        bool bound = true;
        if (std::holds_alternative<int64_t>(arg))
            bound = statement.bindInt64(index, std::get<int64_t>(arg));
        else if (std::holds_alternative<std::string>(arg))
            bound = statement.bindText(index, std::get<std::string>(arg));
        else
            bound = statement.bindNull(index);
        if (!bound) throw std::runtime_error("demo state: cannot bind parameter " + std::to_string(index));
        ++index;
    }
    return statement;
}

void StateDatabase::run(std::string_view sql, const Args& args) {
    noteWrite(sql);
    auto statement = prepare(sql, args);
    if (!statement.run()) throw std::runtime_error("demo state: " + db_->lastError() + " in " + std::string(sql));
}

void StateDatabase::each(std::string_view sql, const Args& args, const std::function<void(const Row&)>& each) {
    auto statement = prepare(sql, args);
    Row row(statement);
    while (statement.step()) each(row);
    if (statement.failed()) throw std::runtime_error("demo state: " + db_->lastError() + " in " + std::string(sql));
}

std::optional<int64_t> StateDatabase::integer(std::string_view sql, const Args& args) {
    std::optional<int64_t> value;
    each(sql, args, [&](const Row& row) {
        if (!value && !row.isNull(0)) value = row.integer(0);
    });
    return value;
}

std::optional<std::string> StateDatabase::text(std::string_view sql, const Args& args) {
    std::optional<std::string> value;
    each(sql, args, [&](const Row& row) {
        if (!value && !row.isNull(0)) value = row.text(0);
    });
    return value;
}

bool StateDatabase::isFull(const std::exception& failure) {
    return std::string_view(failure.what()).find("database or disk is full") != std::string_view::npos;
}

int64_t StateDatabase::usedBytes() {
    return integer("SELECT c.page_count * s.page_size FROM pragma_page_count() AS c, pragma_page_size() AS s").value_or(0);
}

int64_t StateDatabase::lastInsertId() const { return db_->lastInsertRowId(); }
int64_t StateDatabase::changes() const { return db_->changes(); }

void StateDatabase::noteWrite(std::string_view sql) {
    const auto table = writtenTable(sql);
    if (!table) ++everyTableWrites_;
    else if (!table->empty()) ++tableWrites_[*table];
}

uint64_t StateDatabase::version(const std::vector<std::string>& tables) const {
    // Each count only grows, so their sum moves whenever one of them does.
    uint64_t sum = everyTableWrites_;
    for (const auto& table : tables)
        if (auto it = tableWrites_.find(table); it != tableWrites_.end()) sum += it->second;
    return sum;
}

std::string StateDatabase::meta(const std::string& key) {
    return text("SELECT value FROM meta WHERE key = ?", {key}).value_or("");
}

void StateDatabase::setMeta(const std::string& key, const std::string& value) {
    run("INSERT INTO meta(key, value) VALUES(?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value", {key, value});
}

void StateDatabase::begin() {
    if (!db_->execute("BEGIN IMMEDIATE")) throw std::runtime_error("demo state: " + db_->lastError());
}

void StateDatabase::commit() {
    if (!db_->execute("COMMIT")) throw std::runtime_error("demo state: " + db_->lastError());
}

void StateDatabase::rollback() {
    // What was read in the transaction may have seen writes that are now undone.
    ++everyTableWrites_;
    db_->execute("ROLLBACK");
}

}  // namespace demo
