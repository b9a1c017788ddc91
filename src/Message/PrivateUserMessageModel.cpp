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
    m->setReserveText1(textForKey(dic, "reserveText1"));
    m->setReserveText2(textForKey(dic, "reserveText2"));
    m->setReserveInt1(intValueForKey(dic, "reserveInt1"));
    m->setReserveInt2(intValueForKey(dic, "reserveInt2"));
    m->setReserveLonglong1(longlongForKey(dic, "reserveLonglong1"));
    m->setReserveLonglong2(longlongForKey(dic, "reserveLonglong2"));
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
    auto text = [](const std::optional<std::string>& t) { return t ? fnd::Value(*t) : fnd::Value(); };
    fnd::Value d = fnd::Value::dict({{"UID", UID_},
                                     {"vipType", vipType_},
                                     {"gender", gender_},
                                     {"isProve", isProve_},
                                     {"reserveInt1", reserveInt1()},
                                     {"reserveInt2", reserveInt2()},
                                     {"reserveLonglong1", reserveLonglong1()},
                                     {"reserveLonglong2", reserveLonglong2()}});
    safeSetObject(d, text(nick_), "nick");
    safeSetObject(d, text(head_), "head");
    safeSetObject(d, text(lableIcon_), "lableIcon");
    safeSetObject(d, text(reserveText1()), "reserveText1");
    safeSetObject(d, text(reserveText2()), "reserveText2");
    return d;
}

}  // namespace zarv
