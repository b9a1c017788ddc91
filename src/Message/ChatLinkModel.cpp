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
    m->setReserveText1(textForKey(dic, "reserveText1"));
    m->setReserveText2(textForKey(dic, "reserveText2"));
    m->setReserveInt1(intValueForKey(dic, "reserveInt1"));
    m->setReserveInt2(intValueForKey(dic, "reserveInt2"));
    m->setReserveLonglong1(longlongForKey(dic, "reserveLonglong1"));
    m->setReserveLonglong2(longlongForKey(dic, "reserveLonglong2"));
    return m;
}

fnd::Value ChatLinkModel::toDic() const {
    auto text = [](const std::optional<std::string>& t) { return t ? fnd::Value(*t) : fnd::Value(); };
    fnd::Value d = fnd::Value::dict({{"meUID", meUID_},
                                     {"messageId", messageId_},
                                     {"top", top_},
                                     {"unread", unread_},
                                     {"showPoint", showPoint_},
                                     {"local", local_},
                                     {"messageType", messageType_},
                                     {"linkType", linkType_},
                                     {"linkToId", linkToId_},
                                     {"messageCreateTime", messageCreateTime_},
                                     {"reserveInt1", reserveInt1()},
                                     {"reserveInt2", reserveInt2()},
                                     {"reserveLonglong1", reserveLonglong1()},
                                     {"reserveLonglong2", reserveLonglong2()}});
    safeSetObject(d, text(linkNick_), "linkNick");
    safeSetObject(d, text(linkHead_), "linkHead");
    safeSetObject(d, text(contentNick_), "contentNick");
    safeSetObject(d, text(content_), "content");
    safeSetObject(d, text(reserveText1()), "reserveText1");
    safeSetObject(d, text(reserveText2()), "reserveText2");
    return d;
}

}  // namespace zarv
