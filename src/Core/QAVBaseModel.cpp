#include "Core/QAVBaseModel.h"

#include "Category/SafeAccess.h"

namespace zarv {

std::shared_ptr<QAVBaseModel> QAVBaseModel::modelWithDic(const fnd::Value&) {
    return std::make_shared<QAVBaseModel>();
}

fnd::Value QAVBaseModel::toArrayOrNSDictionary(const fnd::Value& text) {
    if (!text.isString()) return {};
    return fnd::Value::fromJSON(text.stringValue());
}

std::optional<std::string> QAVBaseModel::toJsonString(const fnd::Value& value) {
    if (value.isNil() || (value.isString() && value.stringValue().empty())) return std::string();
    if (!value.isContainer()) return std::nullopt;
    return value.toJSON(true);
}

std::optional<std::string> QAVBaseModel::textForKey(const fnd::Value& dic, std::string_view key) {
    fnd::Value v = safeObjectForKey(dic, key);
    if (v.isString()) return v.stringValue();
    if (v.isNumber()) return stringValueForKey(dic, key);
    return std::nullopt;
}

fnd::Value QAVBaseModel::textValue(const std::optional<std::string>& text) {
    return text ? fnd::Value(*text) : fnd::Value();
}

void QAVBaseModel::readReserveFields(const fnd::Value& dic) {
    setReserveText1(textForKey(dic, "reserveText1"));
    setReserveText2(textForKey(dic, "reserveText2"));
    setReserveInt1(intValueForKey(dic, "reserveInt1"));
    setReserveInt2(intValueForKey(dic, "reserveInt2"));
    setReserveLonglong1(longlongForKey(dic, "reserveLonglong1"));
    setReserveLonglong2(longlongForKey(dic, "reserveLonglong2"));
}

void QAVBaseModel::writeReserveFields(fnd::Value& dic) const {
    safeSetObject(dic, reserveInt1_, "reserveInt1");
    safeSetObject(dic, reserveInt2_, "reserveInt2");
    safeSetObject(dic, reserveLonglong1_, "reserveLonglong1");
    safeSetObject(dic, reserveLonglong2_, "reserveLonglong2");
    safeSetObject(dic, textValue(reserveText1_), "reserveText1");
    safeSetObject(dic, textValue(reserveText2_), "reserveText2");
}

}  // namespace zarv
