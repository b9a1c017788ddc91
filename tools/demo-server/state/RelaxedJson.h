#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace demo {

// JSON whose object keys may go without quotes ({star:5,c:"好"}), as some of the app's request
// texts are written. Keys of letters, digits and '_' get their quotes; strings are left alone.
class RelaxedJson {
public:
    static std::optional<nlohmann::json> parse(const std::string& text);
};

}  // namespace demo
