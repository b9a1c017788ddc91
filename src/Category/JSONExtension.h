#pragma once

#include <string>
#include <string_view>

#include "foundation/Value.h"

namespace zarv {

// A dictionary or array as pretty-printed JSON; the empty text for any other kind and for a
// container that cannot be encoded (it holds NaN or an infinity, or nests too deeply).
std::string jsonString(const fnd::Value& value);
// The dictionary or array a JSON text holds; nil for malformed text and for a bare scalar.
fnd::Value initWithJsonString(std::string_view text);

}  // namespace zarv
