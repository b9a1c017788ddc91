#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "foundation/SerialQueue.h"

namespace fnd {
class SqliteDatabase;
}

namespace zarv {

// The local store of private chat: one SQLite file under Documents/database shared by every
// account on the device, owned by one serial queue. Every statement runs on that queue and every
// completion runs on the main queue. Values reach SQL only as bound parameters.
class QAVDatabaseUtil : public std::enable_shared_from_this<QAVDatabaseUtil> {
public:
    static constexpr const char* kPrivateMessageTable = "PrivateMessageTable";
    static constexpr const char* kPrivateUserTable = "PrivateUserTable";
    static constexpr const char* kChatLinkTable = "ChatLinkTable";
    static constexpr const char* kDatabaseFileName = "QAV_ZarV_ChatMessageAbout.db";
    static constexpr const char* kQueueLabel = "com.QAV.Hornwick.ChatMessage";
    // The fixed peer id of the notice conversation.
    static constexpr int64_t kNoticeChatUID = 123;

    // Nothing on success, else the failure text.
    using Completion = std::function<void(const std::optional<std::string>& error)>;
    using CountCompletion = std::function<void(int32_t count)>;

    // Made on first use (opens the file and creates the missing tables); dropped with the
    // process state.
    static std::shared_ptr<QAVDatabaseUtil> sharedInstance();
    QAVDatabaseUtil();
    ~QAVDatabaseUtil();

    // Documents/database/ (the folder of the file) and the file's path; the folder is created.
    static std::filesystem::path filePaths();
    static std::filesystem::path dbFilePath();

    // Closes any open connection, opens the file and creates the missing tables. A file that is
    // no SQLite database is moved aside ("<file>.corrupt-<n>") and an empty store takes its
    // place. On failure the store stays closed ("打开数据库失败" is logged) and every later
    // operation fails at once.
    void openCurrentUserDB();
    bool isOpen() const { return database_ != nullptr; }

    // "UPDATE <table> SET <set> WHERE <where>" on the store's queue. The clauses are the app's own
    // constant SQL texts (never outside input); the table must be one of the store's tables, any
    // other name is refused with an error and nothing runs. With an empty table name or set text
    // nothing runs and the completion is not called. Failure text: "<table>数据修改失败".
    void upDateForTableName(const std::string& table, const std::string& set, const std::string& where,
                            Completion completion);

    // The unread total of the owner's notice conversation (rows with peer 123), 0 when none.
    void loadChatLinkOnly123UnreadMessageCountForUID(int64_t uid, CountCompletion completion);

    // Runs work with the open connection on the store's queue (nothing when the store is closed).
    void performOnQueue(std::function<void(fnd::SqliteDatabase&)> work);

    fnd::SerialQueue* databaseMessageQueue() const { return queue_.get(); }

private:
    bool createTables();

    std::shared_ptr<fnd::SqliteDatabase> database_;
    std::unique_ptr<fnd::SerialQueue> queue_;
};

}  // namespace zarv
