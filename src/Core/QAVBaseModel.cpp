#include "Core/QAVBaseModel.h"

#include "Category/SafeAccess.h"
#include "Core/ModelRow.h"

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

fnd::Value QAVBaseModel::textValue(const std::optional<std::string>& text) {
    return text ? fnd::Value(*text) : fnd::Value();
}

void QAVBaseModel::readReserveFields(const ModelRow& row) {
    setReserveText1(row.reserveText1());
    setReserveText2(row.reserveText2());
    setReserveInt1(row.reserveInt1());
    setReserveInt2(row.reserveInt2());
    setReserveLonglong1(row.reserveLonglong1());
    setReserveLonglong2(row.reserveLonglong2());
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
