#include "Core/PrivateChatMessageModel.h"

#include "Category/SafeAccess.h"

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
    if (!dic.isDictionary()) return nullptr;
    static const std::pair<const char*, const char*> kServerKeys[] = {
        {"c", "content"}, {"exc", "excontent"}, {"msgid", "messageId"}, {"ct", "createTime"},
        {"tp", "messageType"}, {"uid", "fromUserId"}, {"touid", "toUserId"}};
    fnd::Value fields = fnd::Value::dictionary();
    for (auto [server, field] : kServerKeys) safeSetObject(fields, safeObjectForKey(dic, server), field);
    return modelWithDic(fields);
}

}  // namespace zarv
