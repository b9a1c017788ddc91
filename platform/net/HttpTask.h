#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace net {

class CurlEngine;

// A request that was handed to an HttpClient. It tells what went out (for logging the absolute
// URL, or a POST's form body) and can be cancelled: a request cancelled before its reply arrived
// completes with UrlError::Cancelled on a later turn of the main loop. Cancelling after the reply
// has no effect.
class HttpTask {
public:
    HttpTask(uint64_t identifier, std::string method, std::string url, std::string body, std::weak_ptr<CurlEngine> engine);

    uint64_t identifier() const { return identifier_; }
    const std::string& method() const { return method_; }
    // The absolute URL, including the query string of a GET.
    const std::string& url() const { return url_; }
    // The form-encoded body of a POST; empty for a GET.
    const std::string& body() const { return body_; }

    void cancel();

private:
    uint64_t identifier_;
    std::string method_;
    std::string url_;
    std::string body_;
    std::weak_ptr<CurlEngine> engine_;
};

}  // namespace net
