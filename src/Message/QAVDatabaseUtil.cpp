/*
 * Stores chat messages, peers and conversation rows in one SQLite file. Reads and writes pass
 * through perform, which runs them in call order on a serial queue with the connection; results
 * are posted back to the main loop. The generic helpers at the end build statements from
 * dictionaries, and the named operations above them mostly supply the conditions. A private
 * conversation's unread count is derived from the message table, so messages must be stored before
 * their conversation row is written. Without an open database, writes answer with an error and
 * reads with nothing.
 */
#include "Message/QAVDatabaseUtil.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "Category/SafeAccess.h"
#include "Message/ChatUserManager.h"
#include "Message/MessagePageMainViewController.h"
#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "Core/AppEnvironment.h"
#include "Core/StoredColumns.h"
#include "foundation/RunLoop.h"
#include "foundation/Sandbox.h"
#include "foundation/SqliteDatabase.h"
#include "foundation/UserDefaults.h"

namespace zarv {

// The values must stand in the order of the ? marks in sql, since they are bound by position
// alone.
struct QAVDatabaseUtil::Statement {
    std::string sql;
    std::vector<fnd::Value> values;
};

namespace {

// A table of the store: its name, how it is made and its columns, from its record's column table.
struct TableSchema {
    const char* name;
    std::string create;
    std::vector<std::string> columns;
};

template <class Model>
TableSchema schemaOf() {
    const auto& table = Model::storedTable();
    return {table.name(), table.createSql(), table.columnNames()};
}

// schema() indexes this array with the enum's number, so the entries must keep the order of
// ChatTable. A swap would send statements to the wrong table without any compile error.
const std::array<TableSchema, 3>& schemas() {
    static const std::array<TableSchema, 3> tables{
        {schemaOf<PrivateChatMessageModel>(), schemaOf<PrivateUserMessageModel>(), schemaOf<ChatLinkModel>()}};
    return tables;
}

const TableSchema& schema(ChatTable table) { return schemas()[static_cast<size_t>(table)]; }

// Made with a new message table.
constexpr const char* kUserIdIndex = "CREATE INDEX userId on PrivateMessageTable(fromUserId,toUserId)";
// The conversation page reads one pair newest first; this index hands each direction in order.
constexpr const char* kPairTimeIndex =
    "CREATE INDEX IF NOT EXISTS messagePairTime on PrivateMessageTable(fromUserId,toUserId,createTime,messageId)";
// A conversation's unread count, recounted at every write of its row, is read from this index alone.
constexpr const char* kPairStatusIndex =
    "CREATE INDEX IF NOT EXISTS messagePairStatus on PrivateMessageTable(fromUserId,toUserId,status)";

// Matches both directions of a conversation and takes four values: me, peer, peer, me. As it is
// one condition with OR, a message from a user to themselves is still matched once.
constexpr const char* kPairCondition = "((fromUserId=? and toUserId=?) OR (fromUserId=? and toUserId=?))";

constexpr const char* kMessageStored = "SELECT 1 FROM PrivateMessageTable WHERE messageId = ?";
// The owner's group-created row shows this message already.
constexpr const char* kGroupRowShows =
    "SELECT 1 FROM ChatLinkTable WHERE meUID = ? AND linkType = ? AND linkToId = ? AND messageId = ?";

// A message whose id is stored already (the table's one unique column) is left as it is: the
// statement succeeds and changes no row.
const std::string& insertMessageSql() {
    static const std::string sql = PrivateChatMessageModel::storedTable().insertSql("INSERT") + " ON CONFLICT DO NOTHING";
    return sql;
}
// On a key already stored, REPLACE removes the old row and inserts the new one whole, so a peer
// written with fields unset does not keep the earlier values of those fields.
const std::string& insertUserSql() {
    static const std::string sql = PrivateUserMessageModel::storedTable().insertSql("INSERT OR REPLACE");
    return sql;
}
const std::string& insertLinkGivenSql() {
    static const std::string sql = ChatLinkModel::storedTable().insertSql("INSERT OR REPLACE");
    return sql;
}
// A private conversation's unread count is counted from its messages as the row is written.
const std::string& insertLinkCountedSql() {
    // The subquery stands where the single ? of unread would be and brings four ? marks of its
    // own; writeLink widens the value list to match.
    static const std::string sql = ChatLinkModel::storedTable().insertSql(
        "INSERT OR REPLACE", "unread",
        std::string("(SELECT COUNT(status) FROM PrivateMessageTable WHERE ") + kPairCondition + " AND status = 0)");
    return sql;
}

// A page of one pair: each direction is read newest first from the pair index and the two are
// merged, so a page costs its start and size rather than the whole conversation. The sender's nick
// and head are joined to the page only. ZARV_PAGE_BELOW is empty for a page counted from the
// newest, or the condition that starts a page below a (time, id) key: the index seeks the key, and
// a page at any depth costs what the newest does.
#define ZARV_PAGE_COLUMNS "messageId,fromUserId,toUserId,content,excontent,messageType,createTime,status,local,soundPlay,sendFailedStr"
// The parts below are joined as string literals at compile time. The outer select names its
// columns one by one because both joined tables feed the result, and the aliases are the names the
// model reads.
#define ZARV_PAGE_SELECT                                                                                              \
    "SELECT m.messageId AS messageId,m.fromUserId AS fromUserId,m.toUserId AS toUserId,m.content AS content,"        \
    "m.excontent AS excontent,m.messageType AS messageType,m.createTime AS createTime,m.status AS status,"           \
    "m.local AS local,m.soundPlay AS soundPlay,m.sendFailedStr AS sendFailedStr,u.head AS head,u.nick AS nick FROM "
// One direction of a conversation: sender, receiver, then whatever BELOW adds. Both halves of a
// UNION ALL must list the same columns in the same order, which the shared column macro ensures.
#define ZARV_PAGE_ARM(BELOW) "SELECT " ZARV_PAGE_COLUMNS " FROM PrivateMessageTable WHERE fromUserId=? AND toUserId=?" BELOW
// The LEFT join keeps messages whose sender has no stored peer; their nick and head are then null.
// The order is stated again because SQL does not promise that a join keeps the order of its
// subquery.
#define ZARV_PAGE_JOIN \
    ") AS m LEFT OUTER JOIN PrivateUserTable AS u ON m.fromUserId = u.UID ORDER BY m.createTime DESC,m.messageId DESC"
// Compares time first and id second. Below the key (100, 7), a message (100, 6) qualifies and
// (100, 7) does not, so messages sharing one time are neither skipped nor repeated between pages.
#define ZARV_PAGE_BELOW " AND (createTime,messageId) < (?,?)"
// Takes six values: the two pairs of users, then start and size. In SQLite's LIMIT ?,? the first
// number is how many rows to skip.
constexpr const char* kLoadPagePair =
    ZARV_PAGE_SELECT "(" ZARV_PAGE_ARM("") " UNION ALL " ZARV_PAGE_ARM("")
    " ORDER BY createTime DESC,messageId DESC LIMIT ?,?" ZARV_PAGE_JOIN;
// Takes nine values: each half needs its two users followed by the key's time and id, and one size
// closes the list.
constexpr const char* kLoadOlderPair =
    ZARV_PAGE_SELECT "(" ZARV_PAGE_ARM(ZARV_PAGE_BELOW) " UNION ALL " ZARV_PAGE_ARM(ZARV_PAGE_BELOW)
    " ORDER BY createTime DESC,messageId DESC LIMIT ?" ZARV_PAGE_JOIN;
// A user's notes to themselves: one direction only.
constexpr const char* kLoadPageSelf =
    ZARV_PAGE_SELECT "(" ZARV_PAGE_ARM("") " ORDER BY createTime DESC,messageId DESC LIMIT ?,?" ZARV_PAGE_JOIN;
constexpr const char* kLoadOlderSelf =
    ZARV_PAGE_SELECT "(" ZARV_PAGE_ARM(ZARV_PAGE_BELOW) " ORDER BY createTime DESC,messageId DESC LIMIT ?" ZARV_PAGE_JOIN;
#undef ZARV_PAGE_BELOW
#undef ZARV_PAGE_JOIN
#undef ZARV_PAGE_ARM
#undef ZARV_PAGE_SELECT
#undef ZARV_PAGE_COLUMNS

// A column name cannot be bound as a value and has to be written into the SQL text, so names are
// checked against the table's own columns first.
bool isColumn(ChatTable table, std::string_view name) {
    const auto& cols = schema(table).columns;
    return std::find(cols.begin(), cols.end(), name) != cols.end();
}

// "a = ? AND b = ?" (or "a = ?,b = ?") of a dictionary's entries in key order, the values appended
// in the same order. False when a key is not a column or a value cannot be stored.
bool appendTerms(ChatTable table, const fnd::Value& dict, std::string_view separator, std::string& sql,
                 std::vector<fnd::Value>& values) {
    // For the entries linkToId 7 and meUID 9 with " AND " this appends "linkToId = ? AND meUID =
    // ?" and the values 7, 9. On false, sql and values may already hold the earlier terms, so the
    // caller must drop the statement.
    bool first = true;
    for (const auto& [key, value] : dict.entries()) {
        if (!isColumn(table, key) || value.isContainer()) {
            fnd::Log::warn(std::string("chat store: refused column ") + key + " of " + schema(table).name);
            return false;
        }
        if (!first) sql += separator;
        first = false;
        sql += key;
        sql += " = ?";
        // A nil is stored as SQL NULL. That clears a column in a SET list, but in a WHERE clause
        // "= NULL" matches no row.
        values.push_back(value.isNil() ? fnd::Value::null() : value);
    }
    return true;
}

// Runs the statement once with the values bound in order.
bool writeRow(fnd::SqliteStatement& stmt, const std::vector<fnd::Value>& values) {
    // One prepared statement serves many rows, and SQLite refuses new values on a statement that
    // has run until it is reset. Its parameters count from 1, hence the + 1 below.
    stmt.reset();
    for (size_t i = 0; i < values.size(); ++i)
        if (!stmt.bind(static_cast<int>(i) + 1, values[i])) return false;
    return stmt.run();
}

bool writeMessage(fnd::SqliteStatement& stmt, const PrivateChatMessageModel& m) {
    return writeRow(stmt, PrivateChatMessageModel::storedTable().values(m));
}

bool writeUser(fnd::SqliteStatement& stmt, const PrivateUserMessageModel& u) {
    return writeRow(stmt, PrivateUserMessageModel::storedTable().values(u));
}

// counted: the statement counts the unread messages of the pair (insertLinkCountedSql).
bool writeLink(fnd::SqliteStatement& stmt, const ChatLinkModel& l, bool counted) {
    const auto& table = ChatLinkModel::storedTable();
    std::vector<fnd::Value> values = table.values(l);
    if (counted) {
        // Swaps the one unread value for the four the subquery takes. With unread in the middle,
        // [a, unread, b] becomes [a, me, peer, peer, me, b]; values after it shift by three, in
        // step with the ? marks of insertLinkCountedSql.
        const auto at = values.begin() + table.indexOf("unread");
        const int64_t me = l.meUID(), peer = l.linkToId();
        values.insert(values.erase(at), {me, peer, peer, me});
    }
    return writeRow(stmt, values);
}


std::string updateFailure(ChatTable table) { return std::string(schema(table).name) + "数据修改失败"; }
std::string deleteFailure(ChatTable table) { return std::string(schema(table).name) + "数据删除失败"; }

void postOnMain(std::function<void()> work) { fnd::RunLoop::main().post(std::move(work)); }

// Answers completion with error on the main queue, once the caller has returned.
void failLater(const QAVDatabaseUtil::Completion& completion, std::string error) {
    postOnMain([completion, error = std::move(error)] {
        if (completion) completion(error);
    });
}

// Writes the rows in one transaction through statements prepared from sqls, in their order; the
// failure text when a statement cannot be prepared, a row fails or the transaction does not commit.
template <class Row, class Write>
std::optional<std::string> writeAll(fnd::SqliteDatabase& db, std::initializer_list<std::string_view> sqls,
                                    const std::vector<std::shared_ptr<Row>>& rows, const char* failure, Write write) {
    bool failed = false;
    const bool committed = db.transaction([&] {
        std::vector<fnd::SqliteStatement> statements;
        for (std::string_view sql : sqls) {
            statements.push_back(db.prepare(sql));
            // Sets failed and returns false in one expression, which ends the transaction without
            // a commit.
            if (!statements.back()) return !(failed = true);
        }
        for (const auto& row : rows)
            if (row && !write(statements, *row)) failed = true;
        // Returns true even after a row failed: the rows that could be written are kept, while the
        // caller still hears the failure text.
        return true;
    });
    // An empty list has nothing to lose, so a transaction that does not commit is no failure then.
    // Null rows are passed over without counting as one.
    if (failed || (!committed && !rows.empty())) return std::string(failure);
    return std::nullopt;
}

// The rows of the messages that are group-created records: such a record stores no message but
// the owner's "创建群组" row, which shows the message's id (null for every other message).
std::vector<std::shared_ptr<ChatLinkModel>> groupCreatedRows(
    const std::vector<std::shared_ptr<PrivateChatMessageModel>>& messages, int64_t meUid) {
    // As long as messages, with null where a message is no such record, because insertMessages
    // looks both up by the same index.
    std::vector<std::shared_ptr<ChatLinkModel>> groupRows(messages.size());
    for (size_t i = 0; i < messages.size(); ++i) {
        const auto& m = messages[i];
        if (!m || m->messageType() != kChatMessageTypeGroupCreated) continue;
        fnd::Value row = fnd::Value::dict({{"meUID", meUid},
                                           {"linkType", kChatLinkTypeGroupCreated},
                                           {"linkToId", 5},
                                           {"linkNick", "创建群组"},
                                           {"messageId", m->messageId()},
                                           {"unread", 1}});
        // Content is set only when the message has one; otherwise the key stays out of the
        // dictionary.
        if (m->content()) row.set("content", *m->content());
        groupRows[i] = ChatLinkModel::modelWithDic(row);
    }
    return groupRows;
}

}  // namespace

const std::vector<std::string>& QAVDatabaseUtil::columns(ChatTable table) { return schema(table).columns; }

std::shared_ptr<QAVDatabaseUtil> AppEnvironment::chatStore() { return storeMember<QAVDatabaseUtil>(); }

// The queue is built in the initializer list because openCurrentUserDB runs its work on it
// straight away.
QAVDatabaseUtil::QAVDatabaseUtil(std::weak_ptr<AppEnvironment> owner)
    : Environmental(std::move(owner)), queue_(std::make_unique<fnd::SerialQueue>(kQueueLabel)) {
    openCurrentUserDB();
}

QAVDatabaseUtil::~QAVDatabaseUtil() {
    // The queue finishes what was queued before the connection goes.
    queue_.reset();
    database_.reset();
}

std::filesystem::path QAVDatabaseUtil::filePaths() { return fnd::Sandbox::documents() / "database"; }

std::filesystem::path QAVDatabaseUtil::dbFilePath() {
    const auto folder = filePaths();
    fnd::Log::info("数据库目录：" + folder.string());
    // A failure here is only logged. The path is returned all the same, and opening the file
    // decides whether the store is usable.
    if (!fnd::Files::ensureDirectory(folder)) fnd::Log::error("创建DB目录失败");
    return folder / kDatabaseFileName;
}

void QAVDatabaseUtil::openCurrentUserDB() {
    const auto path = dbFilePath();
    std::shared_ptr<fnd::SqliteDatabase> opened;
    // Waits for the work queued earlier, so nothing is still using the old connection when it is
    // dropped and the file is opened again.
    queue_->sync([&] {
        database_.reset();
        std::string error;
        auto db = fnd::SqliteDatabase::open(path, &error);
        if (db && db->isDamaged()) {
            // A file that is no database would fail at every launch: it is kept aside and the
            // store starts empty.
            const std::string damage = db->lastError();
            // The connection is let go before the file is moved, so that none stays attached to
            // the file set aside.
            db.reset();
            std::string moveError;
            if (auto aside = fnd::Files::moveAside(path, &moveError)) {
                fnd::Log::error("聊天数据库损坏 (" + damage + ")，已移至 " + aside->string());
                db = fnd::SqliteDatabase::open(path, &error);
            } else {
                error = damage + "; cannot move it aside: " + moveError;
            }
        }
        if (!db) {
            fnd::Log::error(std::string(kOpenFailed) + " " + error);
            return;
        }
        db->setShouldCacheStatements(true);
        // Pushes arrive in bursts and each batch commits before it is acknowledged: a commit
        // appends to the write-ahead log and syncs it once, instead of writing and syncing a
        // rollback journal and the file.
        if (!db->execute("PRAGMA journal_mode=WAL")) fnd::Log::warn("chat store: no write-ahead log: " + db->lastError());
        // A table that cannot be made is logged but does not close the store; statements on the
        // other tables can still run.
        if (!createTables(*db)) fnd::Log::error("创建聊天数据表失败 " + db->lastError());
        opened = std::move(db);
    });
    // Set only here, after the queue's work. If opening failed it stays null, which perform treats
    // as a closed store.
    database_ = std::move(opened);
}

bool QAVDatabaseUtil::createTables(fnd::SqliteDatabase& db) {
    bool ok = true;
    for (const auto& t : schemas()) {
        // Asked before the table is made, since afterwards the answer would be yes in both cases.
        // kUserIdIndex has no IF NOT EXISTS and would fail on a table that already carries it.
        const bool isNew = !db.tableExists(t.name);
        if (isNew && !db.execute(t.create)) {
            ok = false;
            continue;
        }
        if (std::string_view(t.name) != "PrivateMessageTable") continue;
        if (isNew && !db.execute(kUserIdIndex)) ok = false;
        // Run for existing tables too, so a database made without these two indexes gains them at
        // the next opening.
        if (!db.execute(kPairTimeIndex) || !db.execute(kPairStatusIndex)) ok = false;
    }
    return ok;
}

// Blocks the caller until the queue has reached and run the statement, unlike the operations with
// a completion. A closed store gives false at once.
bool QAVDatabaseUtil::createTable(ChatTable table) {
    auto db = database_;
    if (!db) return false;
    bool ok = false;
    queue_->sync([&] {
        ok = db->execute(schema(table).create);
        if (ok && table == ChatTable::PrivateMessageTable) ok = db->execute(kPairTimeIndex) && db->execute(kPairStatusIndex);
    });
    return ok;
}

// Removes the rows only; the table and its indexes stay. It waits on the queue, so writes
// requested earlier are cleared as well, and later ones find an empty table.
bool QAVDatabaseUtil::clearTable(ChatTable table) {
    auto db = database_;
    if (!db) return false;
    bool ok = false;
    queue_->sync([&] { ok = db->execute(std::string("DELETE FROM ") + schema(table).name); });
    return ok;
}

// work runs on the queue, so it must not touch state that belongs to the main thread. When the
// store is closed, closed is posted rather than called, so a caller's completion does not run
// before the call has returned.
void QAVDatabaseUtil::perform(std::function<void(fnd::SqliteDatabase&)> work, std::function<void()> closed) {
    if (!database_) {
        if (closed) postOnMain(std::move(closed));
        return;
    }
    // The task carries its own reference to the connection, which therefore lives until the task
    // has run even if database_ is replaced meanwhile.
    queue_->async([db = database_, work = std::move(work)] { work(*db); });
}

// work returns nothing on success or the text of the failure. The task captures the loop and not
// the store, so the answer can be posted without touching the store again.
void QAVDatabaseUtil::write(std::function<std::optional<std::string>(fnd::SqliteDatabase&)> work, Completion completion) {
    auto loop = fnd::RunLoop::mainPtr();
    perform(
        [work = std::move(work), completion, loop](fnd::SqliteDatabase& db) {
            std::optional<std::string> error = work(db);
            if (completion) loop->post([completion, error = std::move(error)] { completion(error); });
        },
        [completion] {
            if (completion) completion(std::string(kOpenFailed));
        });
}

void QAVDatabaseUtil::execute(Statement statement, std::string failure, Completion completion) {
    write(
        [statement = std::move(statement), failure = std::move(failure)](fnd::SqliteDatabase& db) -> std::optional<std::string> {
            // Success means that the statement ran. An UPDATE or DELETE whose conditions match no
            // row also answers without an error. SQLite's own message goes to the log, and the
            // caller gets the general failure text.
            if (db.execute(statement.sql, statement.values)) return std::nullopt;
            fnd::Log::warn(failure + ": " + db.lastError());
            return failure;
        },
        std::move(completion));
}

// Messages.

void QAVDatabaseUtil::addPrivateChatMessageForArray(std::vector<std::shared_ptr<PrivateChatMessageModel>> messages,
                                                    Completion completion) {
    // A message whose id is stored already makes this call report an error, although the other
    // messages of the array are kept.
    insertMessages(std::move(messages), RepeatFails::Yes,
                   [completion](const std::optional<std::string>& error, const std::vector<Received>&) {
                       if (completion) completion(error);
                   });
}

void QAVDatabaseUtil::addReceivedPrivateChatMessages(std::vector<std::shared_ptr<PrivateChatMessageModel>> messages,
                                                     ReceivedCompletion completion) {
    // The general error is dropped because each message gets its own result, at the same index as
    // in the array. A repeat counts here as StoredBefore and not as a failure.
    insertMessages(std::move(messages), RepeatFails::No,
                   [completion](const std::optional<std::string>&, const std::vector<Received>& received) {
                       if (completion) completion(received);
                   });
}

void QAVDatabaseUtil::insertMessages(std::vector<std::shared_ptr<PrivateChatMessageModel>> messages, RepeatFails repeatFails,
                                     std::function<void(const std::optional<std::string>&, const std::vector<Received>&)> done) {
    // Must come before messages is moved into the task below, as must count, which the closed
    // answer needs to return one entry per message. selfUid is also read here on the caller's
    // side, not on the queue.
    std::vector<std::shared_ptr<ChatLinkModel>> groupRows = groupCreatedRows(messages, env().selfUid());
    auto loop = fnd::RunLoop::mainPtr();
    const size_t count = messages.size();
    perform(
        [messages = std::move(messages), groupRows = std::move(groupRows), repeatFails, done, loop](fnd::SqliteDatabase& db) {
            bool failed = false;
            // Starts at NotStored, so a null message, or one whose write fails without an earlier
            // copy, needs no further marking.
            std::vector<Received> received(messages.size(), Received::NotStored);
            const bool committed = db.transaction([&] {
                auto insert = db.prepare(insertMessageSql());
                auto link = db.prepare(insertLinkGivenSql());
                if (!insert || !link) return !(failed = true);
                for (size_t i = 0; i < messages.size(); ++i) {
                    const auto& m = messages[i];
                    if (!m) continue;
                    if (const auto& row = groupRows[i]) {
                        // Delivered again (its row shows its id), the message leaves the row as it
                        // is, unread count included. One without an id is never taken for a repeat.
                        if (m->messageId() != 0 &&
                            !db.query(kGroupRowShows, {row->meUID(), row->linkType(), row->linkToId(), row->messageId()}).empty()) {
                            received[i] = Received::StoredBefore;
                            continue;
                        }
                        // A group row that cannot be written is logged and stays NotStored, but
                        // does not raise the error for the whole array.
                        if (writeLink(link, *row, false)) received[i] = Received::Written;
                        else fnd::Log::warn("插入ChatLink失败: " + db.lastError());
                        continue;
                    }
                    if (writeMessage(insert, *m)) {
                        // Must be read right after the insert. The statement also succeeds on an
                        // id already stored, and only a change count of 0 tells that case from a
                        // new row.
                        if (db.changes() > 0) {
                            received[i] = Received::Written;
                            continue;
                        }
                        // Stored before (a second delivery, or twice in this array): kept once.
                        received[i] = Received::StoredBefore;
                        if (repeatFails == RepeatFails::Yes) failed = true;
                        continue;
                    }
                    fnd::Log::warn("插入privateChatMessage失败 " + std::to_string(m->messageId()) + ": " + db.lastError());
                    // The loop goes on and the transaction still commits, so one bad message does
                    // not cost the others of the same batch.
                    failed = true;
                    // One stored before is stored all the same.
                    if (!db.query(kMessageStored, {m->messageId()}).empty()) received[i] = Received::StoredBefore;
                }
                return true;
            });
            // Without a commit nothing from this batch is on disk, so results gathered on the way
            // are withdrawn: Written, NotStored, Written becomes three times NotStored.
            if (!committed) std::fill(received.begin(), received.end(), Received::NotStored);
            // A transaction that fails while holding only group-created records or nulls raises no
            // error text; their entries in received show it.
            const bool anyMessage = std::any_of(messages.begin(), messages.end(), [](const auto& m) {
                return m && m->messageType() != kChatMessageTypeGroupCreated;
            });
            std::optional<std::string> error;
            if (failed || (!committed && anyMessage)) error = "插入privateChatMessage失败";
            loop->post([done, error, received = std::move(received)] { done(error, received); });
        },
        [done, count] { done(std::string(kOpenFailed), std::vector<Received>(count, Received::NotStored)); });
}

void QAVDatabaseUtil::deletePrivateChatMessageForUID(int64_t uid, int64_t toUid, Completion completion) {
    // Deletes both directions, so the order of the two ids does not matter. The conversation row
    // is left in place and has to be removed or updated on its own.
    execute({std::string("DELETE FROM PrivateMessageTable WHERE ") + kPairCondition, {uid, toUid, toUid, uid}},
            deleteFailure(ChatTable::PrivateMessageTable), std::move(completion));
}

void QAVDatabaseUtil::updatePrivateChatMessageForMessageId(int64_t messageId, const fnd::Value& edit,
                                                           Completion completion) {
    updateDatabaseForTableName(ChatTable::PrivateMessageTable, fnd::Value::dict({{"messageId", messageId}}), edit,
                               std::move(completion));
}

void QAVDatabaseUtil::loadPrivateChatMessageForSelfUID(int64_t selfUid, int64_t peerUid, int64_t start, int64_t size,
                                                       MessagesCompletion completion) {
    // Notes to oneself need their own statement: with both ids equal, the two halves of the pair
    // statement would select the same rows and each note would come twice. Start 20 and size 20
    // give the 21st to 40th newest.
    if (selfUid == peerUid) loadPage(kLoadPageSelf, {selfUid, selfUid, start, size}, std::move(completion));
    else loadPage(kLoadPagePair, {selfUid, peerUid, peerUid, selfUid, start, size}, std::move(completion));
}

void QAVDatabaseUtil::loadPrivateChatMessageForSelfUID(int64_t selfUid, int64_t peerUid, ChatMessageKey olderThan,
                                                       int64_t size, MessagesCompletion completion) {
    // Continues below the oldest message already shown instead of counting from the newest. If
    // three messages arrive between two loads, a page starting at 20 would repeat three rows,
    // while the key still points at the same place. The pair statement takes the key twice, once
    // for each direction.
    const int64_t time = olderThan.createTime, id = olderThan.messageId;
    if (selfUid == peerUid) loadPage(kLoadOlderSelf, {selfUid, selfUid, time, id, size}, std::move(completion));
    else loadPage(kLoadOlderPair, {selfUid, peerUid, time, id, peerUid, selfUid, time, id, size}, std::move(completion));
}

// sql is kept as a bare pointer until the queue runs the task, so it must point to text that lives
// for the whole run, as the constants above do.
void QAVDatabaseUtil::loadPage(const char* sql, std::vector<fnd::Value> values, MessagesCompletion completion) {
    auto loop = fnd::RunLoop::mainPtr();
    perform(
        [sql, values = std::move(values), completion, loop](fnd::SqliteDatabase& db) {
            std::vector<fnd::Value> rows = db.query(sql, values);
            if (!completion) return;
            // The rows are read on the queue, but the models are made on the main loop, just
            // before the caller gets them in the order of the query.
            loop->post([completion, rows = std::move(rows)] {
                std::vector<std::shared_ptr<PrivateChatMessageModel>> messages;
                messages.reserve(rows.size());
                for (const auto& row : rows)
                    messages.push_back(QAVBaseModel::modelWithFMResultSet<PrivateChatMessageModel>(row));
                completion(std::move(messages));
            });
        },
        [completion] {
            if (completion) completion({});
        });
}

void QAVDatabaseUtil::upDateSendingToFailedForTableName(ChatTable table, Completion completion) {
    // Peers have no send state, so the request is answered with the update failure instead of
    // running a statement on a missing column.
    if (table == ChatTable::PrivateUserTable) {
        failLater(completion, updateFailure(table));
        return;
    }
    // Applies to the whole table, whoever the owner is. Called while a message is really being
    // sent, it would mark that one failed too.
    execute({std::string("UPDATE ") + schema(table).name + " SET local = ? WHERE local = ?",
             {kChatSendStateFailed, kChatSendStateSending}},
            updateFailure(table), std::move(completion));
}

void QAVDatabaseUtil::upDateReadStateForSelfUID(int64_t selfUid, int64_t peerUid, Completion completion) {
    // Touches only messages with status 0, in both directions. The unread number in the
    // conversation row does not change here; it follows when that row is next written with a
    // recount.
    execute({std::string("UPDATE PrivateMessageTable SET status = 1 WHERE ") + kPairCondition + " AND status = 0",
             {selfUid, peerUid, peerUid, selfUid}},
            updateFailure(ChatTable::PrivateMessageTable), std::move(completion));
}

void QAVDatabaseUtil::upDateSoundPlayingToPlayed(Completion completion) {
    // In soundPlay, 2 is the note being played and 1 one that has been played. There is no
    // condition on the conversation, so a note left at 2 anywhere in the table is cleared.
    execute({"UPDATE PrivateMessageTable SET soundPlay = 1 WHERE soundPlay = 2", {}},
            updateFailure(ChatTable::PrivateMessageTable), std::move(completion));
}

void QAVDatabaseUtil::upDateSoundPlayingForMessageId(int64_t messageId, Completion completion) {
    // Sets the mark without clearing another, so upDateSoundPlayingToPlayed has to come first if
    // only one note is to carry it.
    execute({"UPDATE PrivateMessageTable SET soundPlay = 2 WHERE messageId = ?", {messageId}},
            updateFailure(ChatTable::PrivateMessageTable), std::move(completion));
}

// Peers.

void QAVDatabaseUtil::addPrivateUserMessageForArray(std::vector<std::shared_ptr<PrivateUserMessageModel>> users,
                                                    Completion completion) {
    write(
        [users = std::move(users)](fnd::SqliteDatabase& db) {
            return writeAll(db, {insertUserSql()}, users, "插入PrivateUserMessage失败",
                            [](auto& statements, const PrivateUserMessageModel& u) { return writeUser(statements[0], u); });
        },
        std::move(completion));
}

void QAVDatabaseUtil::updatePrivateUserMessageForUID(int64_t uid, const fnd::Value& edit, Completion completion) {
    updateDatabaseForTableName(ChatTable::PrivateUserTable, fnd::Value::dict({{"UID", uid}}), edit,
                               std::move(completion));
}

void QAVDatabaseUtil::loadPrivateUserMessageForUID(int64_t uid, LoadCompletion<PrivateUserMessageModel> completion) {
    loadDatabaseForTableName<PrivateUserMessageModel>(ChatTable::PrivateUserTable, fnd::Value::dict({{"UID", uid}}),
                                                      std::move(completion));
}

// Conversation rows.

void QAVDatabaseUtil::addChatLinkForArray(std::vector<std::shared_ptr<ChatLinkModel>> links, Completion completion) {
    write(
        [links = std::move(links)](fnd::SqliteDatabase& db) {
            // A private conversation's unread count is counted from its messages as it is written.
            return writeAll(db, {insertLinkCountedSql(), insertLinkGivenSql()}, links, "插入ChatLink失败",
                            [](auto& statements, const ChatLinkModel& l) {
                                // The index must match the order of the two statements given to
                                // writeAll: 0 counts the unread messages and 1 stores the number
                                // in the model. For a private row the model's own unread is
                                // ignored, so its messages have to be in the table before this
                                // runs.
                                const bool isPrivate = l.linkType() == kChatLinkTypePrivate;
                                return writeLink(statements[isPrivate ? 0 : 1], l, isPrivate);
                            });
        },
        std::move(completion));
}

void QAVDatabaseUtil::deleteChatLinkForMeUID(int64_t meUid, int64_t linkToId, Completion completion) {
    // The type is not part of the condition: rows of different link types with the same owner and
    // linkToId go together.
    deleteDatabaseForTableName(ChatTable::ChatLinkTable, fnd::Value::dict({{"meUID", meUid}, {"linkToId", linkToId}}),
                               std::move(completion));
}

// Updates the conversation row or makes it if there is none. The stored row is read first because
// the choice between the two, and the way unread changes, depend on it. The steps are chained
// through completions, each starting after the one before has answered.
void QAVDatabaseUtil::updateChatLinkForMeUID(int64_t meUid, int32_t linkType, int64_t linkToId,
                                             const fnd::Value& edit, Completion completion) {
    const fnd::Value select = fnd::Value::dict({{"meUID", meUid}, {"linkType", linkType}, {"linkToId", linkToId}});
    // An edit that is no dictionary counts as empty. For a stored private row this still leaves
    // something to do, the recount of unread.
    const fnd::Value changes = edit.isDictionary() ? edit.mutableCopy() : fnd::Value::dictionary();
    auto self = shared_from_this();
    // After the write: the notice count is announced, then the caller hears the result.
    Completion written = [self, completion](const std::optional<std::string>& error) {
        // Passing no completion makes loadUnreadCount post its notification. This happens after a
        // failed write as well, and the count is queued behind the write, so it sees the new
        // number.
        self->loadChatLinkOnly123UnreadMessageCountForUID(self->env().selfUid(), nullptr);
        if (completion) completion(error);
    };
    checkDatabaseForTableName<ChatLinkModel>(
        ChatTable::ChatLinkTable, select,
        [self, select, changes, written, meUid, linkType, linkToId](std::shared_ptr<ChatLinkModel> stored, bool exists,
                                                                    const std::optional<std::string>&) {
            if (exists && stored) {
                // Given leaves unread to the edit. A private row is recounted from its messages;
                // any other row gains one only for a message it does not show yet. With message 40
                // stored and unread 3, an edit naming 41 gives 4, and the same edit again leaves
                // it at 4.
                UnreadRule rule = UnreadRule::Given;
                if (linkType == kChatLinkTypePrivate) rule = UnreadRule::RecountPair;
                else if (stored->messageId() != longlongForKey(changes, "messageId")) rule = UnreadRule::Increment;
                self->updateRows(ChatTable::ChatLinkTable, select, changes, rule, meUid, linkToId, written);
                return;
            }
            // No stored row was found, so one is built from the three keys and the edit; where
            // both name a column, the edit wins.
            fnd::Value row = select.mutableCopy();
            for (const auto& [key, value] : changes.entries()) row.set(key, value);
            auto write = [self, row, written] {
                self->addChatLinkForArray({ChatLinkModel::modelWithDic(row)}, written);
            };
            if (linkType != kChatLinkTypePrivate) {
                // A new row of another type starts at one unread unless the edit says otherwise. A
                // private row needs no number, since addChatLinkForArray counts it.
                if (!row.contains("unread")) row.set("unread", 1);
                write();
                return;
            }
            self->loadPrivateUserMessageForUID(
                linkToId, [self, row, write, linkToId](std::vector<std::shared_ptr<PrivateUserMessageModel>> users,
                                                       const std::optional<std::string>&) {
                    // The stored peer is used first, and the user manager is asked only when there
                    // is none. It may have nothing to give, and the row is then written without
                    // the name and head from a peer.
                    auto peer = users.empty() ? self->env().chatUsers()->needLoadPrivateUserID(linkToId)
                                              : users.front();
                    if (peer) {
                        safeSetObject(row, peer->nick() ? fnd::Value(*peer->nick()) : fnd::Value(), "linkNick");
                        safeSetObject(row, peer->head() ? fnd::Value(*peer->head()) : fnd::Value(), "linkhead");
                    }
                    write();
                });
        });
}

void QAVDatabaseUtil::upDateLinkContentForLinkType(int32_t linkType, int64_t linkToId, Completion completion) {
    upDateLinkContentForLinkType(linkType, linkToId, std::nullopt, std::move(completion));
}

void QAVDatabaseUtil::upDateLinkContentForLinkType(int32_t linkType, int64_t linkToId,
                                                   std::optional<std::string> content, Completion completion) {
    const int64_t me = env().selfUid();
    auto self = shared_from_this();
    if (linkType == kChatLinkTypePrivate) {
        // Start 0 and size 1 read just the newest message between the two, and the conversation
        // row is then rebuilt from it. It therefore has to be called after the message was stored
        // or deleted.
        loadPrivateChatMessageForSelfUID(
            me, linkToId, 0, 1,
            [self, me, linkToId, completion](std::vector<std::shared_ptr<PrivateChatMessageModel>> newest) {
                // No message with the peer: no link to bring up to date, and the caller still hears back.
                if (newest.empty()) {
                    if (completion) completion(std::nullopt);
                    return;
                }
                const auto& m = *newest.front();
                // The keys are the conversation row's columns, so createTime becomes
                // messageCreateTime, the column by which conversation rows are sorted here.
                fnd::Value edit = fnd::Value::dict({{"messageId", m.messageId()},
                                                    {"messageType", m.messageType()},
                                                    {"messageCreateTime", m.createTime()},
                                                    {"local", m.local()}});
                if (m.content()) edit.set("content", *m.content());
                self->updateChatLinkForMeUID(me, kChatLinkTypePrivate, linkToId, edit, completion);
            });
        return;
    }
    // Other link types have no message table to read from, so without a content there is nothing
    // to write. The caller still hears back later and without an error.
    if (!content) {
        if (completion) fnd::postMain([completion] { completion(std::nullopt); });
        return;
    }
    updateChatLinkForMeUID(me, linkType, linkToId,
                           fnd::Value::dict({{"content", *content}, {"messageType", kChatMessageTypeText}}),
                           std::move(completion));
}

void QAVDatabaseUtil::loadChatLinkForUID(int64_t meUid, LoadCompletion<ChatLinkModel> completion) {
    // Reads the owner's rows towards kNoticeChatUID only, not all conversations, newest first.
    loadDatabaseForTableName<ChatLinkModel>(ChatTable::ChatLinkTable,
                                            fnd::Value::dict({{"meUID", meUid}, {"linkToId", kNoticeChatUID}}),
                                            std::move(completion), LoadOrder{"messageCreateTime"});
}

void QAVDatabaseUtil::loadChatLinkUnreadMessageCountForUID(int64_t meUid) {
    // Without a completion the count is not returned but announced, together with the newest
    // conversation row, as kChatLinkNewMessageAndCount.
    loadUnreadCount(meUid, std::nullopt, true, nullptr);
}

void QAVDatabaseUtil::loadChatLinkUnreadMessageCountForUID(int64_t meUid, CountCompletion completion) {
    loadUnreadCount(meUid, std::nullopt, true, std::move(completion));
}

void QAVDatabaseUtil::loadChatLinkOnly123UnreadMessageCountForUID(int64_t meUid, CountCompletion completion) {
    loadUnreadCount(meUid, std::nullopt, true, std::move(completion));
}

void QAVDatabaseUtil::loadChatLinkUnreadMessageCountForUID(int64_t meUid, int32_t notLoadLinkType, int64_t linkToId,
                                                           CountCompletion completion) {
    std::optional<std::pair<int32_t, int64_t>> leaveOut;
    // Both values must be non-zero for anything to be left out; with either at 0 the sum covers
    // all rows of the owner.
    if (notLoadLinkType != 0 && linkToId != 0) leaveOut = std::pair{notLoadLinkType, linkToId};
    loadUnreadCount(meUid, leaveOut, false, std::move(completion));
}

void QAVDatabaseUtil::loadUnreadCount(int64_t meUid, std::optional<std::pair<int32_t, int64_t>> leaveOut,
                                      bool onlyNotices, CountCompletion completion) {
    Statement sum{"SELECT SUM(unread) FROM ChatLinkTable where meUID = ?", {meUid}};
    if (onlyNotices) {
        sum.sql += " AND linkToId = ?";
        sum.values.push_back(kNoticeChatUID);
    } else if (leaveOut) {
        sum.sql += " AND (linkType != ? AND linkToId != ?)";
        sum.values.push_back(leaveOut->first);
        sum.values.push_back(leaveOut->second);
    }
    auto loop = fnd::RunLoop::mainPtr();
    // The environment is held weakly, so a queued count does not keep it alive after its owner has
    // let it go.
    perform(
        [sum = std::move(sum), completion, loop, meUid, owner = std::weak_ptr(environment())](fnd::SqliteDatabase& db) {
            int32_t count = 0;
            // SUM over no rows yields one row holding NULL, not 0, hence the null check. A
            // statement that cannot be prepared or bound also leaves the count at 0.
            if (auto stmt = db.prepare(sum.sql); stmt && stmt.bindAll(sum.values) && stmt.step() && !stmt.columnIsNull(0))
                count = static_cast<int32_t>(stmt.columnInt64(0));
            if (completion) {
                loop->post([completion, count] { completion(count); });
                return;
            }
            // Takes the newest of all the owner's conversations, even when the count covers the
            // notices alone. An owner without any row gets no announcement.
            auto newest = db.query("SELECT * FROM ChatLinkTable WHERE meUID = ? ORDER BY messageCreateTime DESC LIMIT ?,?",
                                   {meUid, 0, 1});
            if (newest.size() != 1) return;
            loop->post([owner, row = newest.front(), count] {
                // Locked on the main loop, at the last moment: the environment may have gone while
                // the task was waiting.
                auto env = owner.lock();
                if (!env) return;
                auto model = QAVBaseModel::modelWithFMResultSet<ChatLinkModel>(row);
                env->notifications().post(
                    kChatLinkNewMessageAndCount, fnd::Value::dict({{"chatModel", model->toDic()}, {"count", count}}), {},
                    model);
            });
        },
        [completion] {
            if (completion) completion(0);
        });
}

// Generic operations.

void QAVDatabaseUtil::deleteDatabaseForTableName(ChatTable table, const fnd::Value& select, Completion completion) {
    Statement statement{std::string("DELETE FROM ") + schema(table).name, {}};
    // An empty select, or one that is no dictionary, adds no condition, and the statement then
    // deletes every row of the table. A select with an unknown column is refused before anything
    // runs.
    if (select.isDictionary() && select.size() > 0) {
        statement.sql += " WHERE ";
        if (!appendTerms(table, select, " AND ", statement.sql, statement.values)) {
            failLater(completion, deleteFailure(table));
            return;
        }
    }
    execute(std::move(statement), deleteFailure(table), std::move(completion));
}

void QAVDatabaseUtil::updateDatabaseForTableName(ChatTable table, const fnd::Value& select, const fnd::Value& edit,
                                                 Completion completion) {
    // Given leaves unread to the edit, so the two ids are not used and are passed as 0.
    updateRows(table, select, edit, UnreadRule::Given, 0, 0, std::move(completion));
}

void QAVDatabaseUtil::updateRows(ChatTable table, const fnd::Value& select, const fnd::Value& edit, UnreadRule rule,
                                 int64_t meUid, int64_t linkToId, Completion completion) {
    if (!select.isDictionary() || !edit.isDictionary()) {
        failLater(completion, kBadArguments);
        return;
    }
    const std::string failure = updateFailure(table);
    // Values are collected in the order in which their ? marks appear: the edit, the four ids of
    // the recount, then the conditions. Setting content to "hi" with a recount for owner 9 and
    // peer 7 binds hi, 9, 7, 7, 9 and after them the values of select. Moving a part of the text
    // means moving its values too.
    Statement statement{std::string("UPDATE ") + schema(table).name + " SET ", {}};
    bool ok = appendTerms(table, edit, ",", statement.sql, statement.values);
    if (ok && rule != UnreadRule::Given) {
        // The comma belongs only after at least one assignment; with an empty edit the unread term
        // is the first.
        if (edit.size() > 0) statement.sql += ",";
        if (rule == UnreadRule::Increment) {
            // The sum is done by SQLite on the value in the row at that moment, so it builds on
            // any change queued since the row was read.
            statement.sql += "unread = (unread + 1)";
        } else {
            statement.sql += "unread = (SELECT COUNT(status) FROM PrivateMessageTable WHERE ";
            statement.sql += kPairCondition;
            statement.sql += " AND status = 0)";
            for (int64_t id : {meUid, linkToId, linkToId, meUid}) statement.values.emplace_back(id);
        }
    }
    // No assignments or no conditions leave a statement that does not compile: it fails as such.
    statement.sql += " WHERE ";
    ok = ok && appendTerms(table, select, " AND ", statement.sql, statement.values);
    if (!ok) {
        failLater(completion, failure);
        return;
    }
    execute(std::move(statement), failure, std::move(completion));
}

void QAVDatabaseUtil::loadRows(ChatTable table, const fnd::Value& select, LoadOrder order,
                               std::function<void(std::vector<fnd::Value>)> done) {
    Statement statement{std::string("SELECT * FROM ") + schema(table).name + " WHERE ", {}};
    // Unlike the delete, a read without conditions is refused, and the caller gets an empty list.
    bool ok = select.isDictionary() && select.size() > 0 &&
              appendTerms(table, select, " AND ", statement.sql, statement.values);
    if (ok && !order.descendingColumn.empty()) {
        // The column is written into the text, so it has to be a known one. The text is extended
        // either way, but is dropped below when ok is false.
        ok = isColumn(table, order.descendingColumn);
        statement.sql += " ORDER BY " + order.descendingColumn + " DESC";
    }
    // A negative start or size means no limit; 0 and 1 read the first row only.
    if (ok && order.limitStart >= 0 && order.limitSize >= 0) {
        statement.sql += " LIMIT ?,?";
        statement.values.emplace_back(order.limitStart);
        statement.values.emplace_back(order.limitSize);
    }
    if (!ok) {
        // A refused request is answered from the main loop like a successful one, so done does not
        // run inside the call.
        postOnMain([done] { done({}); });
        return;
    }
    auto loop = fnd::RunLoop::mainPtr();
    perform(
        [statement = std::move(statement), done, loop](fnd::SqliteDatabase& db) {
            auto rows = db.query(statement.sql, statement.values);
            loop->post([done, rows = std::move(rows)]() mutable { done(std::move(rows)); });
        },
        [done] { done({}); });
}

}  // namespace zarv
