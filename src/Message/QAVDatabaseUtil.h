#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Core/AppEnvironment.h"
#include "Message/ChatLinkModel.h"
#include "Core/PrivateChatMessageModel.h"
#include "Message/PrivateUserMessageModel.h"
#include "foundation/SerialQueue.h"
#include "foundation/Value.h"

namespace fnd {
class SqliteDatabase;
}

namespace zarv {

// The tables of the chat store. Table names reach SQL only through this enum.
enum class ChatTable { PrivateMessageTable, PrivateUserTable, ChatLinkTable };

// Order and page of a generic load: rows by one column, newest (highest) first, and a page.
struct ChatLoadOrder {
    std::string descendingColumn;
    int64_t limitStart = -1;  // no limit when negative
    int64_t limitSize = -1;
};

// A message's place in a conversation's order: by time, then by id.
struct ChatMessageKey {
    int64_t createTime = 0;
    int64_t messageId = 0;
};

// The local store of private chat: one SQLite file under Documents/database shared by every
// account on the device (messages, peers and conversation rows), owned by one serial queue
// "com.QAV.Hornwick.ChatMessage". Every statement runs on that queue, in the order the operations
// were called, and every completion runs on the main queue.
//
// Values reach SQL only as bound parameters. The generic operations take select and edit
// dictionaries (column name to value): a name that is not a column of the table fails the
// operation before anything runs. Errors are the failure texts listed with each operation.
class QAVDatabaseUtil : public Environmental, public std::enable_shared_from_this<QAVDatabaseUtil> {
public:
    static constexpr const char* kDatabaseFileName = "QAV_ZarV_ChatMessageAbout.db";
    static constexpr const char* kQueueLabel = "com.QAV.Hornwick.ChatMessage";
    static constexpr const char* kOpenFailed = "打开数据库失败";
    static constexpr const char* kBadArguments = "传入参数错误";

    // Nothing on success, else the failure text.
    using Completion = std::function<void(const std::optional<std::string>& error)>;
    using CountCompletion = std::function<void(int32_t count)>;
    using MessagesCompletion = std::function<void(std::vector<std::shared_ptr<PrivateChatMessageModel>> messages)>;
    template <class Model>
    using LoadCompletion =
        std::function<void(std::vector<std::shared_ptr<Model>> records, const std::optional<std::string>& error)>;
    template <class Model>
    using CheckCompletion =
        std::function<void(std::shared_ptr<Model> record, bool exists, const std::optional<std::string>& error)>;

    // Order and page of a generic load (defined outside the class, so that its default member
    // initializers can serve the default arguments below).
    using LoadOrder = ChatLoadOrder;

    // The table's columns in their stored order.
    static const std::vector<std::string>& columns(ChatTable table);

    // The environment's (AppEnvironment::chatStore()), made on first use: opens the file and
    // creates what is missing.
    explicit QAVDatabaseUtil(std::weak_ptr<AppEnvironment> owner);
    ~QAVDatabaseUtil();

    // Documents/database/ (the folder of the file, created when missing) and the file's path.
    static std::filesystem::path filePaths();
    static std::filesystem::path dbFilePath();

    // On the store queue (the caller waits): closes any open connection, opens the file and
    // creates the missing tables and indexes. A file that is no SQLite database is moved aside
    // ("<file>.corrupt-<n>") and an empty store takes its place. When the file cannot be opened
    // "打开数据库失败" is logged and every later operation completes at once with that error
    // (loads with nothing, counts with 0).
    void openCurrentUserDB();
    bool isOpen() const { return database_ != nullptr; }
    // On the store queue, the caller waiting: creates the table (and its indexes) when missing, or
    // deletes every row of it. False on failure or when the store is not open.
    bool createTable(ChatTable table);
    bool clearTable(ChatTable table);

    // Messages.

    // One transaction for the whole array. A record of ChatMessageType 4 stores no message but
    // writes the owner's "创建群组" row (linkType 5, linkToId 5, its messageId, unread 1) in the same
    // transaction, unless that row shows its messageId already (the same message delivered again).
    // A row that cannot be written fails alone; a message whose id is stored already is kept once
    // and counts as failed here. The error is "插入privateChatMessage失败" when any failed.
    void addPrivateChatMessageForArray(std::vector<std::shared_ptr<PrivateChatMessageModel>> messages,
                                       Completion completion);
    // What became of a message from the server once the transaction ended: written now, found
    // stored before (the same messageId: a second delivery; for a group-created record, its row
    // shows it already), or not stored (no message was written, or the transaction did not commit).
    enum class Received { NotStored, Written, StoredBefore };
    using ReceivedCompletion = std::function<void(const std::vector<Received>& received)>;
    // The same write, for messages that arrived from the server, each record's outcome in order:
    // what is stored may be acknowledged, and only what is written now is new to the user. A
    // message stored before is no failure (nothing is logged); a row the store cannot write is
    // logged and comes back NotStored.
    void addReceivedPrivateChatMessages(std::vector<std::shared_ptr<PrivateChatMessageModel>> messages,
                                        ReceivedCompletion completion);
    // Every message between the two users, either direction. Error "PrivateMessageTable数据删除失败".
    void deletePrivateChatMessageForUID(int64_t uid, int64_t toUid, Completion completion);
    void updatePrivateChatMessageForMessageId(int64_t messageId, const fnd::Value& edit, Completion completion);
    // A page of the conversation between the two users, newest first (ties: higher messageId
    // first), with the sender's nick and head from the peer table. Start counts from the newest.
    void loadPrivateChatMessageForSelfUID(int64_t selfUid, int64_t peerUid, int64_t start, int64_t size,
                                          MessagesCompletion completion);
    // The page of up to size messages just older than the key (the oldest one a page holds), in
    // the same order: what is stored meanwhile does not move it, and its cost does not grow with
    // its depth (the pair index is sought at the key).
    void loadPrivateChatMessageForSelfUID(int64_t selfUid, int64_t peerUid, ChatMessageKey olderThan, int64_t size,
                                          MessagesCompletion completion);
    // `local` 1 (sending) becomes 9 (failed) in PrivateMessageTable or ChatLinkTable (the launch
    // sweep). Error "<table>数据修改失败"; PrivateUserTable has no send state and fails.
    void upDateSendingToFailedForTableName(ChatTable table, Completion completion);
    // The unread messages between the two users become read (`status` 0 to 1).
    void upDateReadStateForSelfUID(int64_t selfUid, int64_t peerUid, Completion completion);
    // The note that was playing (`soundPlay` 2) counts as played (1).
    void upDateSoundPlayingToPlayed(Completion completion);
    // This note is the one playing (`soundPlay` 2).
    void upDateSoundPlayingForMessageId(int64_t messageId, Completion completion);

    // Peers.

    // Insert or replace by UID, one transaction; error "插入PrivateUserMessage失败".
    void addPrivateUserMessageForArray(std::vector<std::shared_ptr<PrivateUserMessageModel>> users,
                                       Completion completion);
    void updatePrivateUserMessageForUID(int64_t uid, const fnd::Value& edit, Completion completion);
    void loadPrivateUserMessageForUID(int64_t uid, LoadCompletion<PrivateUserMessageModel> completion);

    // Conversation rows.

    // Insert or replace by owner and peer, one transaction. The unread count of a private-chat
    // row (linkType 1) is counted from its messages (either direction, `status` 0); other rows
    // keep the record's. Error "插入ChatLink失败".
    void addChatLinkForArray(std::vector<std::shared_ptr<ChatLinkModel>> links, Completion completion);
    void deleteChatLinkForMeUID(int64_t meUid, int64_t linkToId, Completion completion);
    // The row upsert: updates the owner's row of that type and peer with the edit dictionary, or
    // writes a new one (a private chat takes the peer's nick and head from the peer table or the
    // peer cache; another kind starts at unread 1). A private-chat row's unread is recounted; another
    // row's grows by one when the edit brings a new messageId. Then the notice count is announced
    // (ChatLinkNewMessageAndCount) and the completion called.
    void updateChatLinkForMeUID(int64_t meUid, int32_t linkType, int64_t linkToId, const fnd::Value& edit,
                                Completion completion);
    // Brings the signed-in user's row up to date: for a private chat from the newest stored message
    // of the pair (nothing is written when there is none); for another kind with a content text,
    // that text as a text message; without one nothing happens.
    void upDateLinkContentForLinkType(int32_t linkType, int64_t linkToId, Completion completion);
    void upDateLinkContentForLinkType(int32_t linkType, int64_t linkToId, std::optional<std::string> content,
                                      Completion completion);
    // The owner's notice rows (linkToId 123), newest first.
    void loadChatLinkForUID(int64_t meUid, LoadCompletion<ChatLinkModel> completion);
    // The notice count: the sum of the unread counts of the owner's rows with linkToId 123. With a
    // completion it gets the count; without one ChatLinkNewMessageAndCount is posted with
    // {chatModel: the owner's newest row, count} (nothing when the owner has no row).
    void loadChatLinkUnreadMessageCountForUID(int64_t meUid);
    void loadChatLinkUnreadMessageCountForUID(int64_t meUid, CountCompletion completion);
    void loadChatLinkOnly123UnreadMessageCountForUID(int64_t meUid, CountCompletion completion);
    // The same over every row of the owner, leaving out the rows whose type and peer both differ
    // from the given ones when both are non-zero.
    void loadChatLinkUnreadMessageCountForUID(int64_t meUid, int32_t notLoadLinkType, int64_t linkToId,
                                              CountCompletion completion);

    // Generic operations.

    // Deletes the rows matching every entry of the select dictionary (every row without one).
    // Error "<table>数据删除失败".
    void deleteDatabaseForTableName(ChatTable table, const fnd::Value& select, Completion completion);
    // Sets the edit dictionary's columns on the rows matching the select dictionary. Without either
    // dictionary nothing runs and the error is "传入参数错误"; else "<table>数据修改失败".
    void updateDatabaseForTableName(ChatTable table, const fnd::Value& select, const fnd::Value& edit,
                                    Completion completion);
    // The rows matching the select dictionary as records of Model; nothing when the statement
    // cannot run (no select entries, an unknown column).
    template <class Model>
    void loadDatabaseForTableName(ChatTable table, const fnd::Value& select, LoadCompletion<Model> completion,
                                  LoadOrder order = {}) {
        loadRows(table, select, std::move(order), [completion = std::move(completion)](std::vector<fnd::Value> rows) {
            if (!completion) return;
            std::vector<std::shared_ptr<Model>> records;
            records.reserve(rows.size());
            for (const auto& row : rows) records.push_back(QAVBaseModel::modelWithFMResultSet<Model>(row));
            completion(std::move(records), std::nullopt);
        });
    }
    // The first matching row, and whether one exists.
    template <class Model>
    void checkDatabaseForTableName(ChatTable table, const fnd::Value& select, CheckCompletion<Model> completion) {
        loadRows(table, select, LoadOrder{{}, 0, 1}, [completion = std::move(completion)](std::vector<fnd::Value> rows) {
            if (!completion) return;
            if (rows.empty()) completion(nullptr, false, std::nullopt);
            else completion(QAVBaseModel::modelWithFMResultSet<Model>(rows.front()), true, std::nullopt);
        });
    }

    fnd::SerialQueue* databaseMessageQueue() const { return queue_.get(); }

private:
    enum class UnreadRule { Given, RecountPair, Increment };
    struct Statement;

    bool createTables(fnd::SqliteDatabase& db);
    // Whether a message stored before fails the call (it is kept once either way).
    enum class RepeatFails { No, Yes };
    void insertMessages(std::vector<std::shared_ptr<PrivateChatMessageModel>> messages, RepeatFails repeatFails,
                        std::function<void(const std::optional<std::string>& error, const std::vector<Received>& received)> done);
    // Runs work on the store queue and result on the main queue; when the store is not open,
    // closed() is posted to the main queue instead.
    void perform(std::function<void(fnd::SqliteDatabase&)> work, std::function<void()> closed);
    // Runs work on the store queue and hands the error it returns (none: done) to completion on
    // the main queue; a store that is not open answers kOpenFailed.
    void write(std::function<std::optional<std::string>(fnd::SqliteDatabase&)> work, Completion completion);
    void execute(Statement statement, std::string failure, Completion completion);
    void loadPage(const char* sql, std::vector<fnd::Value> values, MessagesCompletion completion);
    void loadRows(ChatTable table, const fnd::Value& select, LoadOrder order,
                  std::function<void(std::vector<fnd::Value>)> done);
    void updateRows(ChatTable table, const fnd::Value& select, const fnd::Value& edit, UnreadRule rule,
                    int64_t meUid, int64_t linkToId, Completion completion);
    void loadUnreadCount(int64_t meUid, std::optional<std::pair<int32_t, int64_t>> leaveOut, bool onlyNotices,
                         CountCompletion completion);

    std::shared_ptr<fnd::SqliteDatabase> database_;
    std::unique_ptr<fnd::SerialQueue> queue_;
};

}  // namespace zarv
