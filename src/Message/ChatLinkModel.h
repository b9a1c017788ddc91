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

// Kinds of a conversation row (`linkType`).
enum ChatLinkType : int32_t {
    kChatLinkTypePrivate = 1,       // linkToId is the peer; unread is counted from the messages
    kChatLinkTypeGroup = 2,
    kChatLinkTypeGroupNotice = 3,
    kChatLinkTypeGroupNoticeOther = 4,
    kChatLinkTypeGroupCreated = 5,  // linkToId 5, title "创建群组"
};

// Posted (object nil) when a conversation row may have changed: the conversation list reloads.
inline constexpr const char* kChatLinkUpDateNotification = "ChatLinkUpDateNotification";

// One row of the conversation list: one per owner (`meUID`) and peer (`linkToId`).
class ChatLinkModel : public QAVBaseModel {
public:
    // Reads the field names; `linkHead` from the key `linkHead`, then from the store's column
    // `linkhead` when that is present. `sendFailedStr` is not read.
    static std::shared_ptr<ChatLinkModel> modelWithDic(const fnd::Value& dic);
    // The fields as a dictionary of field names (absent texts left out).
    fnd::Value toDic() const;
    // The chat store's conversation table (ChatLinkTable); its key column `meUID_LinkToId` is made
    // from the owner and the peer.
    static const StoredTable<ChatLinkModel>& storedTable();

    int64_t meUID() const { return meUID_; }
    void setMeUID(int64_t v) { meUID_ = v; }
    const std::optional<std::string>& linkNick() const { return linkNick_; }
    void setLinkNick(std::optional<std::string> v) { linkNick_ = std::move(v); }
    const std::optional<std::string>& linkHead() const { return linkHead_; }
    void setLinkHead(std::optional<std::string> v) { linkHead_ = std::move(v); }
    const std::optional<std::string>& contentNick() const { return contentNick_; }
    void setContentNick(std::optional<std::string> v) { contentNick_ = std::move(v); }
    const std::optional<std::string>& content() const { return content_; }
    void setContent(std::optional<std::string> v) { content_ = std::move(v); }
    int64_t messageId() const { return messageId_; }
    void setMessageId(int64_t v) { messageId_ = v; }
    int32_t top() const { return top_; }
    void setTop(int32_t v) { top_ = v; }
    int32_t unread() const { return unread_; }
    void setUnread(int32_t v) { unread_ = v; }
    int32_t showPoint() const { return showPoint_; }
    void setShowPoint(int32_t v) { showPoint_ = v; }
    int32_t local() const { return local_; }
    void setLocal(int32_t v) { local_ = v; }
    int32_t messageType() const { return messageType_; }
    void setMessageType(int32_t v) { messageType_ = v; }
    int32_t linkType() const { return linkType_; }
    void setLinkType(int32_t v) { linkType_ = v; }
    int64_t linkToId() const { return linkToId_; }
    void setLinkToId(int64_t v) { linkToId_ = v; }
    int64_t messageCreateTime() const { return messageCreateTime_; }
    void setMessageCreateTime(int64_t v) { messageCreateTime_ = v; }

private:
    int64_t meUID_ = 0;
    std::optional<std::string> linkNick_ = std::string();
    std::optional<std::string> linkHead_ = std::string();
    std::optional<std::string> contentNick_ = std::string();
    std::optional<std::string> content_ = std::string();
    int64_t messageId_ = 0;
    int32_t top_ = 0;
    int32_t unread_ = 0;
    int32_t showPoint_ = 0;
    int32_t local_ = 0;
    int32_t messageType_ = 0;
    int32_t linkType_ = 0;
    int64_t linkToId_ = 0;
    int64_t messageCreateTime_ = 0;
};

}  // namespace zarv
