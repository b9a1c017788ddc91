#include "Core/PrivateChatMessageModel.h"

#include "Category/SafeAccess.h"
#include "Core/ChatMessageRow.h"
#include "Core/ServerChatMessage.h"

namespace zarv {

std::shared_ptr<PrivateChatMessageModel> PrivateChatMessageModel::modelWithDic(const fnd::Value& dic) {
    const ChatMessageRow row(dic);
    auto m = std::make_shared<PrivateChatMessageModel>();
    m->setMessageId(row.messageId());
    m->setFromUserId(row.fromUserId());
    m->setToUserId(row.toUserId());
    m->setCreateTime(row.createTime());
    m->setMessageType(row.messageType());
    m->setStatus(row.status());
    m->setLocal(row.local());
    m->setSoundPlay(row.soundPlay());
    m->setContent(row.content());
    m->setExcontent(row.excontent());
    m->setNick(row.nick());
    m->setHead(row.head());
    m->setSendFailedStr(row.sendFailedStr());
    m->readReserveFields(row);
    return m;
}

std::shared_ptr<PrivateChatMessageModel> PrivateChatMessageModel::modelWithSeverDic(const fnd::Value& dic) {
    const ServerChatMessage server(dic);
    if (!server.exists()) return nullptr;
    return modelWithDic(server.storedFields());
}

}  // namespace zarv
