#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "App/QAVBaseModel.h"
#include "foundation/Value.h"

namespace zarv {

// Send states of a chat message or conversation row (column `local`).
enum ChatSendState : int32_t { kChatSendStateConfirmed = 0, kChatSendStateSending = 1, kChatSendStateFailed = 9 };

// One private message: built from a server dictionary, from a row of the chat store, or field by
// field by the sending code.
class PrivateChatMessageModel : public QAVBaseModel {
public:
    // Reads the store's column names (`messageId`, `fromUserId`, ...) and the server's `msgid`.
    static std::shared_ptr<PrivateChatMessageModel> modelWithDic(const fnd::Value& dic);

    int64_t messageId() const { return messageId_; }
    void setMessageId(int64_t v) { messageId_ = v; }
    int64_t fromUserId() const { return fromUserId_; }
    void setFromUserId(int64_t v) { fromUserId_ = v; }
    int64_t toUserId() const { return toUserId_; }
    void setToUserId(int64_t v) { toUserId_ = v; }
    const std::string& content() const { return content_; }
    void setContent(std::string v) { content_ = std::move(v); }
    // Extra content of the message kind (a text in practice); may be nil.
    const fnd::Value& excontent() const { return excontent_; }
    void setExcontent(fnd::Value v) { excontent_ = std::move(v); }
    int32_t messageType() const { return messageType_; }
    void setMessageType(int32_t v) { messageType_ = v; }
    int64_t createTime() const { return createTime_; }
    void setCreateTime(int64_t v) { createTime_ = v; }
    int32_t status() const { return status_; }
    void setStatus(int32_t v) { status_ = v; }
    int32_t local() const { return local_; }
    void setLocal(int32_t v) { local_ = v; }
    int32_t soundPlay() const { return soundPlay_; }
    void setSoundPlay(int32_t v) { soundPlay_ = v; }
    // Context ids sent with an outgoing message only when above 0; not stored.
    int64_t popId() const { return popId_; }
    void setPopId(int64_t v) { popId_ = v; }
    int64_t aId() const { return aId_; }
    void setAId(int64_t v) { aId_ = v; }
    const std::string& nick() const { return nick_; }
    void setNick(std::string v) { nick_ = std::move(v); }
    const std::string& head() const { return head_; }
    void setHead(std::string v) { head_ = std::move(v); }

private:
    int64_t messageId_ = 0;
    int64_t fromUserId_ = 0;
    int64_t toUserId_ = 0;
    std::string content_;
    fnd::Value excontent_ = fnd::Value("");
    int32_t messageType_ = 0;
    int64_t createTime_ = 0;
    int32_t status_ = 0;
    int32_t local_ = 0;
    int32_t soundPlay_ = 0;
    int64_t popId_ = 0;
    int64_t aId_ = 0;
    std::string nick_;
    std::string head_;
};

}  // namespace zarv
