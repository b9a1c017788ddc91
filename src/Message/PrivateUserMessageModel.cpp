#include "Message/PrivateUserMessageModel.h"

#include "Category/SafeAccess.h"
#include "Core/User.h"
#include "Message/PrivateUserRow.h"

namespace zarv {

std::shared_ptr<PrivateUserMessageModel> PrivateUserMessageModel::modelWithDic(const fnd::Value& dic) {
    const PrivateUserRow row(dic);
    auto m = std::make_shared<PrivateUserMessageModel>();
    m->setUID(row.uid());
    m->setNick(row.nick());
    m->setHead(row.head());
    m->setLableIcon(row.lableIcon());
    m->setVipType(row.vipType());
    m->setGender(row.gender());
    m->setIsProve(row.isProve());
    m->readReserveFields(row);
    return m;
}

std::shared_ptr<PrivateUserMessageModel> PrivateUserMessageModel::modelWithSeverDic(const fnd::Value& dic) {
    const User user(dic);
    if (!user.exists()) return std::make_shared<PrivateUserMessageModel>();
    // Only these four; the texts as sent, so that a missing one stays absent.
    fnd::Value fields = fnd::Value::dict({{"UID", user.uid()}, {"gender", user.gender()}});
    if (user.hasHead()) safeSetObject(fields, user.head(), "head");
    if (user.hasNick()) safeSetObject(fields, user.nick(), "nick");
    return modelWithDic(fields);
}

fnd::Value PrivateUserMessageModel::toDic() const {
    fnd::Value d = fnd::Value::dict({{"UID", UID_},
                                     {"vipType", vipType_},
                                     {"gender", gender_},
                                     {"isProve", isProve_}});
    safeSetObject(d, textValue(nick_), "nick");
    safeSetObject(d, textValue(head_), "head");
    safeSetObject(d, textValue(lableIcon_), "lableIcon");
    writeReserveFields(d);
    return d;
}

}  // namespace zarv
