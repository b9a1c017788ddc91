#include "Category/JSONExtension.h"

#include <cmath>

namespace zarv {

namespace {

// Nesting the parser accepts; deeper values (or a container that holds itself) are not written.
constexpr int kMaxDepth = 512;

// JSON has no text for NaN or the infinities: a value holding one cannot be encoded.
bool encodable(const fnd::Value& value, int depth) {
    if (depth > kMaxDepth) return false;
    if (value.isDouble()) return std::isfinite(value.doubleValue());
    if (value.isArray()) {
        for (const auto& item : value.items())
            if (!encodable(item, depth + 1)) return false;
    } else if (value.isDictionary()) {
        for (const auto& [key, item] : value.entries())
            if (!encodable(item, depth + 1)) return false;
    }
    return true;
}

}  // namespace

std::string jsonString(const fnd::Value& value) {
    if (!value.isContainer() || !encodable(value, 1)) return {};
    return value.toJSON(true);
}

fnd::Value initWithJsonString(std::string_view text) {
    fnd::Value value = fnd::Value::fromJSON(text);
    return value.isContainer() ? value : fnd::Value();
}

}  // namespace zarv
