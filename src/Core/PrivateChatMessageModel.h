#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Core/QAVBaseModel.h"
#include "foundation/Value.h"

namespace zarv {

template <class Model>
class StoredTable;

// Send states of a chat message or conversation row (column `local`).
enum ChatSendState : int32_t { kChatSendStateConfirmed = 0, kChatSendStateSending = 1, kChatSendStateFailed = 9 };

// Kinds of a chat message (`messageType`, the server's `tp`); any other value is shown as text.
enum ChatMessageType : int32_t {
    kChatMessageTypeText = 1,
    kChatMessageTypePicture = 2,
    kChatMessageTypeVoice = 3,
    kChatMessageTypeGroupCreated = 4,  // never stored as a message: it becomes a conversation row
    kChatMessageTypeCardList = 5,
    kChatMessageTypeShareCard = 6,
};

// Whether a message of this kind shows as a picture (kinds 7 and 8 do too).
inline bool isChatPictureType(int32_t type) { return type == kChatMessageTypePicture || type == 7 || type == 8; }

// Whether this version knows the kind: one of the kinds above, or 7 or 8.
inline bool isKnownChatMessageType(int32_t type) { return type >= kChatMessageTypeText && type <= 8; }

// The peer id of the notice conversation.
inline constexpr int64_t kNoticeChatUID = 123;

// One private message: built from a server dictionary, from a row of the chat store, or field by
// field by the sending code. Texts that may be absent are optional: absent is kept apart from "".
class PrivateChatMessageModel : public QAVBaseModel {
public:
    // Reads the store's column names: ids and times as 64-bit numbers, kinds and states as ints
    // (numbers or numeric texts, 0 when missing); `content`, `excontent`, `nick`, `head`, the
    // reserve texts and `sendFailedStr` as objects (absent when missing or null). `popId` and
    // `aId` are not read.
    static std::shared_ptr<PrivateChatMessageModel> modelWithDic(const fnd::Value& dic);
    // A server message (`c`, `exc`, `msgid`, `ct`, `tp`, `uid`, `touid`); nothing when the
    // argument is not a dictionary. The record is unread, received and not played.
    static std::shared_ptr<PrivateChatMessageModel> modelWithSeverDic(const fnd::Value& dic);
    // The chat store's message table (PrivateMessageTable).
    static const StoredTable<PrivateChatMessageModel>& storedTable();

    int64_t messageId() const { return messageId_; }
    void setMessageId(int64_t v) { messageId_ = v; }
    int64_t fromUserId() const { return fromUserId_; }
    void setFromUserId(int64_t v) { fromUserId_ = v; }
    int64_t toUserId() const { return toUserId_; }
    void setToUserId(int64_t v) { toUserId_ = v; }
    const std::optional<std::string>& content() const { return content_; }
    void setContent(std::optional<std::string> v) { content_ = std::move(v); }
    // Attachment of the message kind (in practice a JSON text or a file path); may be nil.
    const fnd::Value& excontent() const { return excontent_; }
    void setExcontent(fnd::Value v) { excontent_ = std::move(v); }
    int32_t messageType() const { return messageType_; }
    void setMessageType(int32_t v) { messageType_ = v; }
    int64_t createTime() const { return createTime_; }
    void setCreateTime(int64_t v) { createTime_ = v; }
    // Read state: 0 unread, 1 read.
    int32_t status() const { return status_; }
    void setStatus(int32_t v) { status_ = v; }
    int32_t local() const { return local_; }
    void setLocal(int32_t v) { local_ = v; }
    // Voice notes: 0 not played, 1 played or own, 2 playing.
    int32_t soundPlay() const { return soundPlay_; }
    void setSoundPlay(int32_t v) { soundPlay_ = v; }
    // Context ids sent with an outgoing message only when above 0; not stored.
    int64_t popId() const { return popId_; }
    void setPopId(int64_t v) { popId_ = v; }
    int64_t aId() const { return aId_; }
    void setAId(int64_t v) { aId_ = v; }
    // The sender's nick and avatar, filled when a message is loaded from the store.
    const std::optional<std::string>& nick() const { return nick_; }
    void setNick(std::optional<std::string> v) { nick_ = std::move(v); }
    const std::optional<std::string>& head() const { return head_; }
    void setHead(std::optional<std::string> v) { head_ = std::move(v); }

private:
    int64_t messageId_ = 0;
    int64_t fromUserId_ = 0;
    int64_t toUserId_ = 0;
    std::optional<std::string> content_ = std::string();
    fnd::Value excontent_ = fnd::Value("");
    int32_t messageType_ = 0;
    int64_t createTime_ = 0;
    int32_t status_ = 0;
    int32_t local_ = 0;
    int32_t soundPlay_ = 0;
    int64_t popId_ = 0;
    int64_t aId_ = 0;
    std::optional<std::string> nick_ = std::string();
    std::optional<std::string> head_ = std::string();
};

}  // namespace zarv
