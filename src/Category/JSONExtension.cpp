#include "Category/JSONExtension.h"

namespace zarv {

std::string jsonString(const fnd::Value& value) {
    if (!value.isContainer()) return {};
    return value.toJSON(true);
}

fnd::Value initWithJsonString(std::string_view text) {
    fnd::Value value = fnd::Value::fromJSON(text);
    return value.isContainer() ? value : fnd::Value();
}

}  // namespace zarv
