/*
 * Provides case-blind header lookup, with one ordering serving both the map and header().
 */
#include "net/HttpResponse.h"

#include <algorithm>
#include <cctype>

namespace net {

bool HeaderNameLess::operator()(std::string_view a, std::string_view b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // The casts matter because tolower is undefined for negative char values.
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

std::string HttpResponse::header(std::string_view name) const {
    auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
}

}  // namespace net
