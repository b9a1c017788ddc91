#pragma once

#include <string>
#include <string_view>

namespace fnd {

// Percent-encoding of URL components and form bodies.
class PercentEncoding {
public:
    // Every byte but the unreserved characters (A-Z a-z 0-9 - . _ ~) and those in `keep` becomes
    // %XX (upper-case hex).
    static std::string escape(std::string_view text, std::string_view keep = {});
    // %XX becomes its byte; a broken escape stays as it is. With plusIsSpace (form bodies), '+' is
    // a space.
    static std::string unescape(std::string_view text, bool plusIsSpace = false);
};

}  // namespace fnd
