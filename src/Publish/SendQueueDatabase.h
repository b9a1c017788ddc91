#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "foundation/SerialQueue.h"

namespace fnd {
class SqliteDatabase;
}

namespace zarv {

// The send queues' file Documents/database/QAV_ZarV_FileUpLoad.db. Its one connection belongs to
// the serial queue "com.QAV.ZarV.UpLoadFile", which both the post queue and the video queue use:
// every statement runs there. Tables are made when missing; a file that does not open logs
// "打开数据库失败" and leaves the store closed (reads empty, writes failing), never crashing.
class SendQueueDatabase {
public:
    static constexpr const char* kWaitSendTopicTable = "WaitSendTopicTable";
    static constexpr const char* kTopicMessageTable = "TopicMessageTable";
    static constexpr const char* kTopicRZPicTable = "TopicRZPicTable";
    static constexpr const char* kWaitSendVideoTable = "WaitSendVideoTable";
    static constexpr const char* kDatabaseName = "QAV_ZarV_FileUpLoad.db";

    SendQueueDatabase();
    ~SendQueueDatabase();
    SendQueueDatabase(const SendQueueDatabase&) = delete;
    SendQueueDatabase& operator=(const SendQueueDatabase&) = delete;

    // Documents/database/ (made when missing) and the file in it.
    static std::filesystem::path filePaths();
    static std::filesystem::path dbFilePath();
    // Documents/UpLoadFile and Documents/VideoTempFile.
    static std::filesystem::path upLoadPath();
    static std::filesystem::path videoTempPath();

    fnd::SerialQueue& queue() { return queue_; }
    // The connection; null when the file did not open. Use on queue() only.
    fnd::SqliteDatabase* db() { return database_.get(); }

    // A new batch id: the time stamp, or one above the largest id either queue holds, so two
    // batches of one second never share an id. On queue() only.
    int64_t nextBatchId(int64_t timeStamp);

    // Stores a new batch, waiting for queue() to do it: its cover (picture bytes; none when empty)
    // in the upload folder under the batch's id, then its rows through `insert` in one
    // transaction. A batch whose rows are not stored takes its cover away again and logs `failure`
    // with the database's error (when a failure text is given); a stored one runs `stored` on the
    // queue. Whether the batch was stored.
    using BatchInsert = std::function<bool(fnd::SqliteDatabase& db, int64_t id)>;
    bool storeBatch(int64_t timeStamp, const std::string& cover, const BatchInsert& insert,
                    const std::function<void(int64_t id)>& stored, const std::string& failure = {});

    // Named points of the send passes ("enqueued", "mid-written", "publish-answered" ...), told to
    // an observer as they are passed; for tools that watch a queue from outside. Any thread.
    using StepObserver = std::function<void(const std::string& step)>;
    void setStepObserver(StepObserver observer);
    void step(const std::string& name);

private:
    std::mutex observerMutex_;
    StepObserver observer_;
    fnd::SerialQueue queue_{"com.QAV.ZarV.UpLoadFile"};
    std::unique_ptr<fnd::SqliteDatabase> database_;  // used on queue_ only
};

}  // namespace zarv
