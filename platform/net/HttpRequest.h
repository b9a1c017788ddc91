#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/Value.h"

namespace net {

// One request as the app describes it. The URL is a path relative to the client's base URL or an
// absolute http(s) URL. GET parameters go into the query string, POST parameters into a form body;
// both are encoded with sorted keys (see FormEncoding).
struct HttpRequest {
    std::string method = "GET";
    std::string url;
    fnd::Value params;
    // Extra headers for this request only; they win over the client's default headers.
    std::vector<std::pair<std::string, std::string>> headers;
    // Seconds; 0 (or less) means the standard 30 seconds.
    double timeout = 0;
    // Names of the client's default headers that this request goes without.
    std::vector<std::string> omittedHeaders{};
    // Told on the main run loop, before the completion, as the reply's body arrives: the bytes
    // received so far and the bytes announced (-1 when the reply does not say). Reports that pile
    // up while the loop is busy come as one, with the latest counts.
    std::function<void(int64_t received, int64_t expected)> progress{};
};

}  // namespace net
