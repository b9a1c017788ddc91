/*
 * Converts between JSON text and values, checking the kind of value first, next to a factory that
 * ignores its argument.
 */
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
    // Tested before the container check, which would otherwise answer nullopt for these two.
    if (value.isNil() || (value.isString() && value.stringValue().empty())) return std::string();
    if (!value.isContainer()) return std::nullopt;
    return value.toJSON(true);
}

}  // namespace zarv
