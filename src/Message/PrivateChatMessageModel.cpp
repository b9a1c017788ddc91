/*
 * Turns one dictionary, from the server or from a row of the chat store, into a new message model,
 * field by field.
 */
#include "Message/PrivateChatMessageModel.h"

#include "Category/SafeAccess.h"

namespace zarv {

std::shared_ptr<PrivateChatMessageModel> PrivateChatMessageModel::modelWithDic(const fnd::Value& dic) {
    auto m = std::make_shared<PrivateChatMessageModel>();
    // The key's presence decides, not its value: {"messageId": 0, "msgid": 7} gives 0, while
    // {"msgid": 7} gives 7.
    m->setMessageId(dic.contains("messageId") ? longlongForKey(dic, "messageId") : longlongForKey(dic, "msgid"));
    m->setFromUserId(longlongForKey(dic, "fromUserId"));
    m->setToUserId(longlongForKey(dic, "toUserId"));
    m->setContent(stringValueForKey(dic, "content"));
    // Without the key the model keeps its initial empty text; an unconditional set would replace
    // that with whatever the lookup gives for a missing key.
    if (dic.contains("excontent")) m->setExcontent(safeObjectForKey(dic, "excontent"));
    m->setMessageType(intValueForKey(dic, "messageType"));
    m->setCreateTime(longlongForKey(dic, "createTime"));
    m->setStatus(intValueForKey(dic, "status"));
    m->setLocal(intValueForKey(dic, "local"));
    m->setSoundPlay(intValueForKey(dic, "soundPlay"));
    m->setNick(stringValueForKey(dic, "nick"));
    m->setHead(stringValueForKey(dic, "head"));
    m->setSendFailedStr(textForKey(dic, "sendFailedStr"));
    m->setReserveInt1(intValueForKey(dic, "reserveInt1"));
    m->setReserveInt2(intValueForKey(dic, "reserveInt2"));
    m->setReserveLonglong1(longlongForKey(dic, "reserveLonglong1"));
    m->setReserveLonglong2(longlongForKey(dic, "reserveLonglong2"));
    if (auto t = textForKey(dic, "reserveText1")) m->setReserveText1(t);
    if (auto t = textForKey(dic, "reserveText2")) m->setReserveText2(t);
    return m;
}

}  // namespace zarv
