/*
 * Fills a call's parameter dictionary one pair at a time; each overload decides for its own type
 * what counts as absent, and returns the same object for chaining.
 */
#include "Core/ApiCall.h"

#include "Category/SafeAccess.h"

namespace zarv {

ApiCall::ApiCall(std::string path, bool get) : path_(std::move(path)), get_(get), params_(fnd::Value::dictionary()) {}

// An integer has no absent form: 0 is put too, as in page(0, 10).
ApiCall& ApiCall::with(std::string_view key, int64_t value) {
    safeSetObject(params_, static_cast<long long>(value), key);
    return *this;
}

ApiCall& ApiCall::with(std::string_view key, const std::string& text) {
    if (!text.empty()) safeSetObject(params_, text, key);
    return *this;
}

ApiCall& ApiCall::with(std::string_view key, const std::optional<std::string>& text) {
    if (text) safeSetObject(params_, *text, key);
    return *this;
}

ApiCall& ApiCall::with(std::string_view key, const fnd::Value& value) {
    safeSetObject(params_, value, key);  // nil is left out
    return *this;
}

}  // namespace zarv
