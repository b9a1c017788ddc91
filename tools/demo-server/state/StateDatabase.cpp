#include "StateDatabase.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "ListPages.h"
#include "RunStore.h"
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

// The texts the searches match, each indexed by its runs of three characters (FTS5's trigram
// tokenizer, its letters folded to one case; which rows hold a run, not where) in a table of its
// own that triggers keep with the rows: a search looks up the rows holding the runs of its words,
// however many rows there are.
struct SearchIndex {
    const char* name;       // the index's table
    const char* table;      // the rows it indexes, by their integer key
    const char* key;
    const char* columns;    // the index's columns
    const char* values;     // their values from a row of the table (its columns by name)
    const char* newValues;  // the same from the row a trigger is given
    const char* source;     // the table's columns they are made from
};
constexpr SearchIndex kSearchIndexes[] = {
    {"users_search", "users", "uid", "nick", "nick", "new.nick", "nick"},
    {"posts_search", "posts", "id", "title, summary", "title, summary", "new.title, new.summary", "title, summary"},
    {"goods_search", "goods", "id", "title", "title", "new.title", "title"},
    {"items_search", "items", "id", "name", "json_extract(doc, '$.name')", "json_extract(new.doc, '$.name')", "doc"},
};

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

// A hold of the database by the calling thread: its connection, and what it spent of its budget.
struct StateDatabase::Hold {
    const StateDatabase* db = nullptr;
    fnd::SqliteDatabase* connection = nullptr;
    bool writer = false;
    // A read's: the commits its snapshot holds, when they are the ones `generation` counted.
    bool keeps = false;
    uint64_t generation = 0;
    int64_t steps = 0;
    bool stopped = false;
    Hold* outer = nullptr;  // the thread's hold of another database, if any
};

thread_local StateDatabase::Hold* StateDatabase::threadHolds_ = nullptr;

namespace {

// How often a statement's virtual machine asks whether it is past its budget.
constexpr int kStepsBetweenChecks = 1000;

}  // namespace

StateDatabase::Hold* StateDatabase::held() const {
    for (Hold* hold = threadHolds_; hold; hold = hold->outer)
        if (hold->db == this) return hold;
    return nullptr;
}

bool StateDatabase::heldHere() const { return held() != nullptr; }

fnd::SqliteDatabase& StateDatabase::connection() const {
    const Hold* hold = held();
    return hold ? *hold->connection : *writer_;
}

bool StateDatabase::pastBudget() {
    Hold* hold = held();
    const int64_t budget = budget_.load();
    if (!hold || budget <= 0) return false;
    hold->steps += kStepsBetweenChecks;
    if (hold->steps <= budget) return false;
    hold->stopped = true;
    return true;
}

std::unique_ptr<fnd::SqliteDatabase> StateDatabase::openConnection(bool writer) {
    std::string error;
    auto db = fnd::SqliteDatabase::open(file_, &error);
    if (!db) throw std::runtime_error("demo state: cannot open " + file_.string() + ": " + error);
    db->setShouldCacheStatements(true);
    db->setProgressHandler(kStepsBetweenChecks, [this] { return pastBudget(); });
    if (!writer && !db->execute("PRAGMA query_only = 1"))
        throw std::runtime_error("demo state: cannot set up " + file_.string() + ": " + db->lastError());
    return db;
}

StateDatabase::StateDatabase(const std::filesystem::path& file, int64_t most) : file_(file) {
    if (file_.empty()) {
        runStore_ = std::make_unique<RunStore>(RunStore::kStatePrefix);
        std::error_code ec;
        if (!runStore_->make(std::filesystem::temp_directory_path(ec)))
            throw std::runtime_error("demo state: cannot make a folder for the run's state");
        file_ = runStore_->dir() / "state.sqlite";
    }
    writer_ = openConnection(true);
    // A run's own state is gone with the run: its commits need not reach the disk.
    const char* syncing = runStore_ ? "PRAGMA synchronous = OFF" : "PRAGMA synchronous = NORMAL";
    if (!writer_->execute("PRAGMA journal_mode = WAL") || !writer_->execute(syncing))
        throw std::runtime_error("demo state: cannot set up " + file_.string() + ": " + writer_->lastError());
    // The most the state holds (past it a write fails as the disk being full would: isFull()).
    if (most <= 0) most = runStore_ ? kMostBytesOfARun : kMostBytesInFile;
    mostBytes_ = most;
    int64_t page = 4096;
    {
        auto statement = writer_->prepare("PRAGMA page_size");
        if (statement && statement.step()) page = std::max<int64_t>(512, statement.columnInt64(0));
    }
    if (!writer_->execute("PRAGMA max_page_count = " + std::to_string(most / page)))
        throw std::runtime_error("demo state: cannot set up " + file_.string() + ": " + writer_->lastError());
    writerLists_ = std::make_unique<ListPages>(*this);
    readerLists_ = std::make_unique<ListPages>(*this);
    fnd::MutexLock lock(writeMutex_);
    if (!writer_->tableExists("meta")) {
        createSchema();
        isNew_ = true;
    } else if (!integer("SELECT 1 FROM pragma_table_info('orders') WHERE name = 'paid'")) {
        // A state folder written before orders kept their time of payment.
        run("ALTER TABLE orders ADD COLUMN paid INTEGER NOT NULL DEFAULT 0");
    }
    // A state folder written before users followed stores or their opened goods were kept, or before posts and goods had their
    // categories, tags and items.
    if (!writer_->tableExists("store_follows")) run(kStoreFollows);
    if (!writer_->tableExists("themes"))
        for (auto sql : kThemes) run(sql);
    if (!writer_->tableExists("coins")) run(kCoins);
    if (!writer_->tableExists("browses")) run(kBrowses);
    if (!writer_->tableExists("prepays")) run(kPrepays);
    if (!writer_->tableExists("categories")) {
        for (auto sql : kWorld) run(sql);
        run("ALTER TABLE posts ADD COLUMN category INTEGER NOT NULL DEFAULT 0");
        run("ALTER TABLE posts ADD COLUMN views INTEGER NOT NULL DEFAULT 0");
        run("ALTER TABLE goods ADD COLUMN category INTEGER NOT NULL DEFAULT 0");
    }
    if (!writer_->tableExists("entry_replies"))
        for (auto sql : kEntryReplies) run(sql);
    if (!writer_->tableExists("entry_praises")) run(kEntryPraises);
    // A state folder written before the sign-ins were limited, or before a number held a code of
    // its owner's apart: the codes it waits on (kept in another form) are asked for again.
    if (writer_->tableExists("phone_codes") &&
        (!writer_->tableExists("phone_texts") || !integer("SELECT 1 FROM pragma_table_info('phone_codes') WHERE name = 'own'")))
        run("DROP TABLE phone_codes");
    if (!writer_->tableExists("phone_codes"))
        for (auto sql : kPhoneCodes) run(sql);
    if (!writer_->tableExists("social_accounts")) run(kSocialAccounts);
    if (!writer_->tableExists("phone_texts"))
        for (auto sql : kPhoneTexts) run(sql);
    // A state folder written when wrong codes were counted by number and locked it: its codes wait
    // with no wrong ones counted, and the locks are over.
    if (!writer_->tableExists("phone_tries")) {
        if (!integer("SELECT 1 FROM pragma_table_info('phone_codes') WHERE name = 'wrong'")) {
            run("ALTER TABLE phone_codes ADD COLUMN wrong INTEGER NOT NULL DEFAULT 0");
            run(kPhoneCodes[1]);
        }
        run("DROP TABLE IF EXISTS phone_wrong_codes");
        run("DROP TABLE IF EXISTS phone_locks");
        for (auto sql : kPhoneTries) run(sql);
    }
    if (!writer_->tableExists("vendor_codes_taken")) run(kVendorCodesTaken[0]);
    run(kVendorCodesTaken[1]);
    if (!writer_->tableExists("phone_checks")) run(kPhoneChecks[0]);
    run(kPhoneChecks[1]);
    for (auto sql : kNewUsers) run(sql);
    if (!integer("SELECT 1 FROM pragma_table_info('phone_texts') WHERE name = 'own'"))
        for (auto sql : kBlocks) run(sql);
    for (auto sql : kSignInPlaces) run(sql);
    run(kWriteBudget);
    run(kBlockWrites);
    // A state folder written before the searches had their indexes: its rows are indexed now.
    for (const auto& index : kSearchIndexes) {
        if (writer_->tableExists(index.name)) continue;
        const std::string name = index.name, table = index.table, key = index.key, columns = index.columns;
        const std::string fill = "INSERT INTO " + name + "(rowid, " + columns + ") VALUES(new." + key + ", " + index.newValues + ")";
        const std::string drop = "DELETE FROM " + name + " WHERE rowid = old." + key;
        run("CREATE VIRTUAL TABLE " + name + " USING fts5(" + columns + ", tokenize = 'trigram', detail = 'none')");
        run("CREATE TRIGGER " + name + "_insert AFTER INSERT ON " + table + " BEGIN " + fill + "; END");
        run("CREATE TRIGGER " + name + "_update AFTER UPDATE OF " + index.source + " ON " + table + " BEGIN " + drop + "; " + fill + "; END");
        run("CREATE TRIGGER " + name + "_delete AFTER DELETE ON " + table + " BEGIN " + drop + "; END");
        run("INSERT INTO " + name + "(rowid, " + columns + ") SELECT " + key + ", " + index.values + " FROM " + table);
    }
    run("CREATE INDEX IF NOT EXISTS sessions_by_user ON sessions(uid)");
    // A nick is taken by one user: an edit looks it up.
    run("CREATE INDEX IF NOT EXISTS users_by_nick ON users(nick)");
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

StateDatabase::WriteHold::WriteHold(StateDatabase& db) : db_(db), hold_(std::make_unique<Hold>()) {
    hold_->db = &db;
    hold_->connection = db.writer_.get();
    hold_->writer = true;
    hold_->outer = threadHolds_;
    threadHolds_ = hold_.get();
    try {
        db_.begin();
    } catch (...) {
        threadHolds_ = hold_->outer;
        throw;
    }
}

void StateDatabase::WriteHold::commit() {
    db_.commit();
    done_ = true;
}

StateDatabase::WriteHold::~WriteHold() {
    if (!done_) db_.rollback();
    threadHolds_ = hold_->outer;
}

StateDatabase::ReadHold::ReadHold(StateDatabase& db) : db_(db), hold_(std::make_unique<Hold>()) {
    hold_->db = &db;
    {
        fnd::MutexLock lock(db.readersMutex_);
        if (!db.idleReaders_.empty()) {
            hold_->connection = db.idleReaders_.back().release();
            db.idleReaders_.pop_back();
        }
    }
    if (!hold_->connection) hold_->connection = db.openConnection(false).release();
    bool committing = false;
    uint64_t generation = 0;
    {
        fnd::MutexLock lock(db.versionMutex_);
        committing = db.committing_;
        generation = db.generation_;
    }
    // The snapshot begins with the first read: the commits counted before it are in it, and when
    // none came about meanwhile, no other.
    if (!hold_->connection->execute("BEGIN") || !hold_->connection->execute("SELECT 1 FROM meta LIMIT 1")) {
        const std::string error = hold_->connection->lastError();
        delete hold_->connection;
        throw std::runtime_error("demo state: " + error);
    }
    {
        fnd::MutexLock lock(db.versionMutex_);
        hold_->keeps = !committing && !db.committing_ && generation == db.generation_;
        hold_->generation = generation;
    }
    hold_->outer = threadHolds_;
    threadHolds_ = hold_.get();
}

StateDatabase::ReadHold::~ReadHold() {
    threadHolds_ = hold_->outer;
    std::unique_ptr<fnd::SqliteDatabase> connection(hold_->connection);
    if (!connection->execute("COMMIT")) return;  // a connection that does not end its read goes
    fnd::MutexLock lock(db_.readersMutex_);
    db_.idleReaders_.push_back(std::move(connection));
}

fnd::SqliteStatement StateDatabase::prepare(std::string_view sql, const Args& args) {
    auto statement = connection().prepare(sql);
    if (!statement) fail(sql);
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

void StateDatabase::fail(std::string_view sql) {
    if (Hold* hold = held(); hold && hold->stopped) throw Busy();
    throw std::runtime_error("demo state: " + connection().lastError() + " in " + std::string(sql));
}

void StateDatabase::run(std::string_view sql, const Args& args) {
    const Hold* hold = held();
    if (hold && !hold->writer) throw WriteWanted{};
    noteWrite(sql);
    auto statement = prepare(sql, args);
    if (!statement.run()) fail(sql);
}

void StateDatabase::each(std::string_view sql, const Args& args, const std::function<void(const Row&)>& each) {
    auto statement = prepare(sql, args);
    Row row(statement);
    while (statement.step()) each(row);
    if (statement.failed()) fail(sql);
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

int64_t StateDatabase::lastInsertId() const { return connection().lastInsertRowId(); }
int64_t StateDatabase::changes() const { return connection().changes(); }

// Writes run on the writer alone (run() refuses them elsewhere), under the write lock or in the
// opening, before any other thread has the database.
void StateDatabase::noteWrite(std::string_view sql) {
    const auto table = writtenTable(sql);
    if (!table) {
        ++everyTableWrites_;
        pendingEvery_ = true;
    } else if (!table->empty()) {
        ++tableWrites_[*table];
        pendingTables_.push_back(*table);
    }
}

std::optional<uint64_t> StateDatabase::version(const std::vector<std::string>& tables) const {
    const Hold* hold = held();
    if (!hold || hold->writer) {
        // The writer's own counts, under the write lock (or in the opening): each only grows, so
        // their sum moves whenever one of them does.
        uint64_t sum = everyTableWrites_;
        for (const auto& table : tables)
            if (auto it = tableWrites_.find(table); it != tableWrites_.end()) sum += it->second;
        return sum;
    }
    fnd::MutexLock lock(versionMutex_);
    if (!hold->keeps || hold->generation != generation_) return std::nullopt;
    uint64_t sum = everyCommittedWrites_;
    for (const auto& table : tables)
        if (auto it = committedWrites_.find(table); it != committedWrites_.end()) sum += it->second;
    return sum;
}

ListPages& StateDatabase::lists() {
    const Hold* hold = held();
    return hold && !hold->writer ? *readerLists_ : *writerLists_;
}

std::string StateDatabase::meta(const std::string& key) {
    return text("SELECT value FROM meta WHERE key = ?", {key}).value_or("");
}

void StateDatabase::setMeta(const std::string& key, const std::string& value) {
    run("INSERT INTO meta(key, value) VALUES(?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value", {key, value});
}

void StateDatabase::begin() {
    pendingTables_.clear();
    pendingEvery_ = false;
    if (!writer_->execute("BEGIN IMMEDIATE")) throw std::runtime_error("demo state: " + writer_->lastError());
}

// The readers' counts move with the commit: a read that begins while it is under way keeps nothing.
void StateDatabase::commit() {
    {
        fnd::MutexLock lock(versionMutex_);
        committing_ = true;
    }
    const bool committed = writer_->execute("COMMIT");
    {
        fnd::MutexLock lock(versionMutex_);
        if (pendingEvery_ || !committed) ++everyCommittedWrites_;
        for (const auto& table : pendingTables_) ++committedWrites_[table];
        ++generation_;
        committing_ = false;
    }
    pendingTables_.clear();
    pendingEvery_ = false;
    if (!committed) throw std::runtime_error("demo state: " + writer_->lastError());
}

void StateDatabase::rollback() {
    // What was read in the transaction may have seen writes that are now undone.
    ++everyTableWrites_;
    pendingTables_.clear();
    pendingEvery_ = false;
    writer_->execute("ROLLBACK");
}

}  // namespace demo
