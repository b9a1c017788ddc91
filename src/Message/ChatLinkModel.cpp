#include "Message/ChatLinkModel.h"

#include "Category/SafeAccess.h"

namespace zarv {

std::shared_ptr<ChatLinkModel> ChatLinkModel::modelWithDic(const fnd::Value& dic) {
    auto m = std::make_shared<ChatLinkModel>();
    m->setMeUID(longlongForKey(dic, "meUID"));
    m->setMessageId(longlongForKey(dic, "messageId"));
    m->setLinkToId(longlongForKey(dic, "linkToId"));
    m->setMessageCreateTime(longlongForKey(dic, "messageCreateTime"));
    m->setTop(intValueForKey(dic, "top"));
    m->setUnread(intValueForKey(dic, "unread"));
    m->setShowPoint(intValueForKey(dic, "showPoint"));
    m->setLocal(intValueForKey(dic, "local"));
    m->setMessageType(intValueForKey(dic, "messageType"));
    m->setLinkType(intValueForKey(dic, "linkType"));
    m->setLinkNick(textForKey(dic, "linkNick"));
    m->setContentNick(textForKey(dic, "contentNick"));
    m->setContent(textForKey(dic, "content"));
    if (dic.isDictionary() && dic.contains("linkHead")) m->setLinkHead(textForKey(dic, "linkHead"));
    if (dic.isDictionary() && dic.contains("linkhead")) m->setLinkHead(textForKey(dic, "linkhead"));
    m->readReserveFields(dic);
    return m;
}

fnd::Value ChatLinkModel::toDic() const {
    fnd::Value d = fnd::Value::dict({{"meUID", meUID_},
                                     {"messageId", messageId_},
                                     {"top", top_},
                                     {"unread", unread_},
                                     {"showPoint", showPoint_},
                                     {"local", local_},
                                     {"messageType", messageType_},
                                     {"linkType", linkType_},
                                     {"linkToId", linkToId_},
                                     {"messageCreateTime", messageCreateTime_}});
    safeSetObject(d, textValue(linkNick_), "linkNick");
    safeSetObject(d, textValue(linkHead_), "linkHead");
    safeSetObject(d, textValue(contentNick_), "contentNick");
    safeSetObject(d, textValue(content_), "content");
    writeReserveFields(d);
    return d;
}

}  // namespace zarv
