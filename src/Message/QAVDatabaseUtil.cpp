#include "Message/QAVDatabaseUtil.h"

#include <array>
#include <string_view>

#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/ProcessSingleton.h"
#include "foundation/RunLoop.h"
#include "foundation/Sandbox.h"
#include "foundation/SqliteDatabase.h"

namespace zarv {

namespace {

struct TableSchema {
    const char* name;
    const char* create;
    const char* index;  // made together with a new table, or nullptr
};

const std::array<TableSchema, 3>& schemas() {
    static const std::array<TableSchema, 3> tables{{
        {QAVDatabaseUtil::kPrivateMessageTable,
         "CREATE TABLE IF NOT EXISTS PrivateMessageTable (messageId longlong NOT NULL UNIQUE,fromUserId "
         "longlong,toUserId longlong,content text,excontent text,messageType integer,createTime longlong,status "
         "integer,local integer,soundPlay integer,sendFailedStr text,reserveInt1 integer,reserveInt2 "
         "integer,reserveLonglong1 longlong,reserveLonglong2 longlong,reserveText1 text,reserveText2 text)",
         "CREATE INDEX userId on PrivateMessageTable(fromUserId,toUserId)"},
        {QAVDatabaseUtil::kPrivateUserTable,
         "CREATE TABLE IF NOT EXISTS PrivateUserTable (UID longlong NOT NULL UNIQUE,nick text,head text,vipType "
         "int,gender integer,lableIcon text,isProve intger,reserveInt1 integer,reserveInt2 integer,reserveLonglong1 "
         "longlong,reserveLonglong2 longlong,reserveText1 text,reserveText2 text)",
         nullptr},
        {QAVDatabaseUtil::kChatLinkTable,
         "CREATE TABLE IF NOT EXISTS ChatLinkTable (meUID longlong,linkNick text,linkhead text,contentNick "
         "text,content text,messageId longlong,top int,unread int,showPoint int,local int,messageType "
         "int,messageCreateTime longlong,linkType int,linkToId longlong,meUID_LinkToId Text NOT NULL "
         "UNIQUE,reserveInt1 integer,reserveInt2 integer,reserveLonglong1 longlong,reserveLonglong2 "
         "longlong,reserveText1 text,reserveText2 text)",
         nullptr},
    }};
    return tables;
}

bool isStoreTable(std::string_view name) {
    for (const auto& t : schemas())
        if (name == t.name) return true;
    return false;
}

}  // namespace

std::shared_ptr<QAVDatabaseUtil> QAVDatabaseUtil::sharedInstance() {
    return fnd::ProcessSingleton<QAVDatabaseUtil>::get();
}

QAVDatabaseUtil::QAVDatabaseUtil() { openCurrentUserDB(); }

QAVDatabaseUtil::~QAVDatabaseUtil() {
    // The queue finishes what was queued before the connection goes.
    queue_.reset();
    database_.reset();
}

std::filesystem::path QAVDatabaseUtil::filePaths() { return fnd::Sandbox::documents() / "database"; }

std::filesystem::path QAVDatabaseUtil::dbFilePath() {
    const auto folder = filePaths();
    fnd::Log::info("数据库目录：" + folder.string());
    if (!fnd::Files::ensureDirectory(folder)) fnd::Log::error("创建DB目录失败");
    return folder / kDatabaseFileName;
}

void QAVDatabaseUtil::openCurrentUserDB() {
    queue_.reset();
    database_.reset();
    std::string error;
    const auto path = dbFilePath();
    auto db = fnd::SqliteDatabase::open(path, &error);
    if (db && db->isDamaged()) {
        // A file that is no database would fail at every launch: it is kept aside and the
        // store starts empty.
        const std::string damage = db->lastError();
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
        fnd::Log::error("打开数据库失败 " + error);
        return;
    }
    database_ = std::move(db);
    if (!createTables()) fnd::Log::error("创建聊天数据表失败 " + database_->lastError());
    queue_ = std::make_unique<fnd::SerialQueue>(kQueueLabel);
}

bool QAVDatabaseUtil::createTables() {
    bool ok = true;
    for (const auto& t : schemas()) {
        if (database_->tableExists(t.name)) continue;
        if (!database_->execute(t.create)) {
            ok = false;
            continue;
        }
        if (t.index && !database_->execute(t.index)) ok = false;
    }
    return ok;
}

void QAVDatabaseUtil::performOnQueue(std::function<void(fnd::SqliteDatabase&)> work) {
    if (!queue_ || !database_) return;
    queue_->async([db = database_, work = std::move(work)] { work(*db); });
}

void QAVDatabaseUtil::upDateForTableName(const std::string& table, const std::string& set, const std::string& where,
                                         Completion completion) {
    if (table.empty() || set.empty()) return;
    const std::string failure = table + "数据修改失败";
    auto finish = [completion](std::optional<std::string> error) {
        if (completion) completion(error);
    };
    if (!isStoreTable(table)) {
        fnd::Log::warn("refused update of unknown table " + table);
        fnd::RunLoop::main().post([finish, failure] { finish(failure); });
        return;
    }
    if (!queue_ || !database_) {
        fnd::RunLoop::main().post([finish, failure] { finish(failure); });
        return;
    }
    // The table is one of ours; the two clauses are the callers' constant texts.
    std::string sql = "UPDATE " + table + " SET " + set + " WHERE " + where;
    queue_->async(
        [db = database_, sql = std::move(sql), failure]() -> std::optional<std::string> {
            if (db->execute(sql)) return std::nullopt;
            fnd::Log::warn(failure + ": " + db->lastError());
            return failure;
        },
        [finish](std::optional<std::string> error) { finish(std::move(error)); });
}

void QAVDatabaseUtil::loadChatLinkOnly123UnreadMessageCountForUID(int64_t uid, CountCompletion completion) {
    if (!queue_ || !database_) {
        if (completion) fnd::RunLoop::main().post([completion] { completion(0); });
        return;
    }
    queue_->async(
        [db = database_, uid]() -> int32_t {
            auto stmt = db->prepare("SELECT SUM(unread) FROM ChatLinkTable where meUID = ? AND linkToId = ?");
            if (!stmt || !stmt.bindAll({fnd::Value(static_cast<long long>(uid)),
                                        fnd::Value(static_cast<long long>(kNoticeChatUID))}))
                return 0;
            if (!stmt.step() || stmt.columnIsNull(0)) return 0;
            return static_cast<int32_t>(stmt.columnInt64(0));
        },
        [completion](int32_t count) {
            if (completion) completion(count);
        });
}

}  // namespace zarv
