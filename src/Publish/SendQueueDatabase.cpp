/*
 * Opens the SQLite store of the send queue and writes batches to it. The connection is opened,
 * written to and closed inside queue_.sync. storeBatch picks an id there, writes the cover file
 * named after it, runs the caller's insert in a transaction and reports the id, so file and rows
 * share one number. The step observer is separate and has its own mutex.
 */
#include "Publish/SendQueueDatabase.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <system_error>

#include "foundation/Files.h"
#include "foundation/Log.h"
#include "Core/AppEnvironment.h"
#include "foundation/Sandbox.h"
#include "foundation/SqliteDatabase.h"

namespace zarv {

namespace {

// IF NOT EXISTS leaves a table made on an earlier run as it is, so a column added here does not
// reach an existing database.
constexpr const char* kCreateStatements[] = {
    "CREATE TABLE IF NOT EXISTS WaitSendTopicTable (batchid longlong,tid longlong,commid longlong,type integer,"
    "channel integer,range integer,articleid longlong,articleName text,titleStr text,topicTags text,headImgMID long "
    "long,headTags text,uid longlong,otherMessage text,reserveInt integer,reserveLonglong longlong,reserveText text)",
    "CREATE TABLE IF NOT EXISTS TopicMessageTable (batchid longlong,location integer,type integer,uploadType "
    "integer,content text,mid long long,otherMessage text,reserveInt integer,reserveLonglong longlong,reserveText "
    "text)",
    "CREATE TABLE IF NOT EXISTS TopicRZPicTable (batchid longlong,location integer,type integer,uploadType "
    "integer,content text,mid long long,otherMessage text,reserveInt integer,reserveLonglong longlong,reserveText "
    "text)",
    "CREATE TABLE IF NOT EXISTS WaitSendVideoTable (batchid longlong,temVideoId longlong,temuploadip text,temupid "
    "longlong,videoId longlong,videoPath text,content text,commId text,coverMid longlong,uid longlong,otherMessage "
    "text,reserveInt integer,reserveLonglong longlong,reserveText text)",
};

constexpr const char* kSendQueueDatabaseLargestId =
    "SELECT MAX(m) AS m FROM (SELECT MAX(batchid) AS m FROM WaitSendTopicTable UNION ALL SELECT MAX(batchid) FROM "
    "TopicMessageTable UNION ALL SELECT MAX(batchid) FROM WaitSendVideoTable)";

}  // namespace

std::shared_ptr<SendQueueDatabase> AppEnvironment::sendQueue() { return store<SendQueueDatabase>(); }

std::filesystem::path SendQueueDatabase::filePaths() { return fnd::Sandbox::documents() / "database"; }

std::filesystem::path SendQueueDatabase::dbFilePath() {
    if (!fnd::Files::ensureDirectory(filePaths())) fnd::Log::error("创建DB目录失败");
    return filePaths() / kDatabaseName;
}

std::filesystem::path SendQueueDatabase::upLoadPath() { return fnd::Sandbox::documents() / "UpLoadFile"; }

std::filesystem::path SendQueueDatabase::videoTempPath() { return fnd::Sandbox::documents() / "VideoTempFile"; }

SendQueueDatabase::SendQueueDatabase() {
    queue_.sync([this] {
        std::string error;
        database_ = fnd::SqliteDatabase::open(dbFilePath(), &error);
        // After a failed open database_ stays null: nextBatchId then returns the time stamp and
        // storeBatch returns false.
        if (!database_) {
            fnd::Log::error("打开数据库失败: " + error);
            return;
        }
        for (const char* sql : kCreateStatements) database_->execute(sql);
    });
}

SendQueueDatabase::~SendQueueDatabase() {
    queue_.sync([this] { database_.reset(); });
}

// Gives the time stamp, or one past the largest stored id if that is higher: stamp 1000 with
// largest 1000 gives 1001, with largest 900 it stays 1000. Empty tables give a null MAX, which is
// no number, so the stamp stands.
int64_t SendQueueDatabase::nextBatchId(int64_t timeStamp) {
    int64_t id = timeStamp;
    if (!database_) return id;
    auto largest = database_->query(kSendQueueDatabaseLargestId);
    if (!largest.empty() && largest.front().get("m").isNumber()) id = std::max(id, largest.front().get("m").intValue() + 1);
    return id;
}

bool SendQueueDatabase::storeBatch(int64_t timeStamp, const std::string& cover, const BatchInsert& insert,
                                   const std::function<void(int64_t id)>& stored, const std::string& failure) {
    bool ok = false;
    queue_.sync([&] {
        auto* db = database_.get();
        if (!db) return;
        const int64_t id = nextBatchId(timeStamp);
        std::optional<std::filesystem::path> coverPath;
        if (!cover.empty()) {
            coverPath = upLoadPath() / std::to_string(id);
            fnd::Files::ensureDirectory(upLoadPath());
            // The cover comes before the rows, so no rows are written for a cover that could not
            // be saved; insert is then not run and the result is false.
            if (!fnd::Files::writeFileAtomically(*coverPath, cover)) return;
        }
        ok = db->transaction([&] { return insert(*db, id); });
        if (!ok) {
            if (!failure.empty()) fnd::Log::error(failure + db->lastError());
            // The transaction failed, so the cover goes too; with an error_code, a delete that
            // fails is not thrown as an exception.
            std::error_code ec;
            if (coverPath) std::filesystem::remove(*coverPath, ec);
            return;
        }
        // Runs after the transaction, still inside the queue's block and before storeBatch
        // returns.
        if (stored) stored(id);
    });
    return ok;
}

void SendQueueDatabase::setStepObserver(StepObserver observer) {
    std::lock_guard lock(observerMutex_);
    observer_ = std::move(observer);
}

void SendQueueDatabase::step(const std::string& name) {
    StepObserver observer;
    {
        // Copied under the lock and called outside it, so an observer that calls setStepObserver
        // does not lock the same mutex twice.
        std::lock_guard lock(observerMutex_);
        observer = observer_;
    }
    if (observer) observer(name);
}

}  // namespace zarv
