#include "Message/ChatLinkModel.h"

#include "Category/SafeAccess.h"
#include "Message/ChatLinkRow.h"

namespace zarv {

std::shared_ptr<ChatLinkModel> ChatLinkModel::modelWithDic(const fnd::Value& dic) {
    const ChatLinkRow row(dic);
    auto m = std::make_shared<ChatLinkModel>();
    m->setMeUID(row.meUID());
    m->setMessageId(row.messageId());
    m->setLinkToId(row.linkToId());
    m->setMessageCreateTime(row.messageCreateTime());
    m->setTop(row.top());
    m->setUnread(row.unread());
    m->setShowPoint(row.showPoint());
    m->setLocal(row.local());
    m->setMessageType(row.messageType());
    m->setLinkType(row.linkType());
    m->setLinkNick(row.linkNick());
    m->setContentNick(row.contentNick());
    m->setContent(row.content());
    if (auto head = row.linkHead()) m->setLinkHead(std::move(*head));
    m->readReserveFields(row);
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
