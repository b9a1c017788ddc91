#include "Message/PrivateUserMessageModel.h"

#include "Category/SafeAccess.h"

namespace zarv {

std::shared_ptr<PrivateUserMessageModel> PrivateUserMessageModel::modelWithDic(const fnd::Value& dic) {
    auto m = std::make_shared<PrivateUserMessageModel>();
    m->setUID(longlongForKey(dic, "UID"));
    m->setNick(textForKey(dic, "nick"));
    m->setHead(textForKey(dic, "head"));
    m->setLableIcon(textForKey(dic, "lableIcon"));
    m->setVipType(intValueForKey(dic, "vipType"));
    m->setGender(intValueForKey(dic, "gender"));
    m->setIsProve(intValueForKey(dic, "isProve"));
    m->readReserveFields(dic);
    return m;
}

std::shared_ptr<PrivateUserMessageModel> PrivateUserMessageModel::modelWithSeverDic(const fnd::Value& dic) {
    if (!dic.isDictionary()) return std::make_shared<PrivateUserMessageModel>();
    fnd::Value fields = fnd::Value::dictionary();
    safeSetObject(fields, safeObjectForKey(dic, "gender"), "gender");
    safeSetObject(fields, safeObjectForKey(dic, "head"), "head");
    safeSetObject(fields, safeObjectForKey(dic, "nick"), "nick");
    safeSetObject(fields, safeObjectForKey(dic, "uid"), "UID");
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
