#include "Core/PrivateChatMessageModel.h"

#include "Category/SafeAccess.h"
#include "Core/ServerChatMessage.h"

namespace zarv {

std::shared_ptr<PrivateChatMessageModel> PrivateChatMessageModel::modelWithDic(const fnd::Value& dic) {
    auto m = std::make_shared<PrivateChatMessageModel>();
    m->setMessageId(longlongForKey(dic, "messageId"));
    m->setFromUserId(longlongForKey(dic, "fromUserId"));
    m->setToUserId(longlongForKey(dic, "toUserId"));
    m->setCreateTime(longlongForKey(dic, "createTime"));
    m->setMessageType(intValueForKey(dic, "messageType"));
    m->setStatus(intValueForKey(dic, "status"));
    m->setLocal(intValueForKey(dic, "local"));
    m->setSoundPlay(intValueForKey(dic, "soundPlay"));
    m->setContent(textForKey(dic, "content"));
    m->setExcontent(safeObjectForKey(dic, "excontent"));
    m->setNick(textForKey(dic, "nick"));
    m->setHead(textForKey(dic, "head"));
    m->setSendFailedStr(textForKey(dic, "sendFailedStr"));
    m->readReserveFields(dic);
    return m;
}

std::shared_ptr<PrivateChatMessageModel> PrivateChatMessageModel::modelWithSeverDic(const fnd::Value& dic) {
    const ServerChatMessage server(dic);
    if (!server.exists()) return nullptr;
    // The values as sent, under the field names; what the server left out stays out.
    fnd::Value fields = fnd::Value::dictionary();
    safeSetObject(fields, server.contentValue(), "content");
    safeSetObject(fields, server.excValue(), "excontent");
    safeSetObject(fields, server.msgidValue(), "messageId");
    safeSetObject(fields, server.ctValue(), "createTime");
    safeSetObject(fields, server.tpValue(), "messageType");
    safeSetObject(fields, server.uidValue(), "fromUserId");
    safeSetObject(fields, server.touidValue(), "toUserId");
    return modelWithDic(fields);
}

}  // namespace zarv
