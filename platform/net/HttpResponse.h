#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "net/HttpError.h"

namespace net {

// Header names compare without regard to case, as HTTP wants.
struct HeaderNameLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};
using HttpHeaders = std::map<std::string, std::string, HeaderNameLess>;

// What the server sent: status, headers (of the final response after redirects) and the raw body.
struct HttpResponse {
    int status = 0;
    std::string url;
    HttpHeaders headers;
    std::string body;

    // The header's value, or the empty string.
    std::string header(std::string_view name) const;
};

// The outcome of one request: the response when the server answered (also for a non-2xx status),
// and an error unless the status was 2xx.
struct HttpResult {
    HttpResponse response;
    std::optional<HttpError> error;

    bool ok() const { return !error.has_value(); }
};

}  // namespace net
