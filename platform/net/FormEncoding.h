#pragma once

#include <string>
#include <string_view>

#include "foundation/Value.h"

namespace net {

// Query-string and form-body encoding of a parameter dictionary.
//
// Keys are sorted (byte order of their UTF-8 text) at every level. Strings go as they are,
// numbers as decimal text (bools as 1 and 0), null as the bare key; nested values expand as
// key[sub]=… for dictionaries and key[]=… for arrays (array order kept). Keys and values are
// percent-encoded: unreserved characters (A-Z a-z 0-9 - . _ ~) stay, every other byte of the
// UTF-8 text becomes %XX (a space is %20); in keys the brackets of nesting stay as they are.
class FormEncoding {
public:
    static std::string encode(const fnd::Value& params);
    static std::string percentEscape(std::string_view text);
    static std::string percentEscapeKey(std::string_view key);
};

}  // namespace net
