#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace net {

// One request as an HttpClient sent it.
struct SentRequest {
    uint64_t id = 0;     // the task's identifier
    // Its completion has run (reply, error, timeout or cancellation handled by the app).
    bool answered = false;
    // Once answered: the HTTP status (0 when no reply came: a transport error, a timeout, a
    // cancellation) and the reply's body as the app received it (empty for one written to a file).
    int answerStatus = 0;
    std::string answerBody;
    std::string method;  // "GET", "POST", ...
    std::string url;     // absolute, with the query string
    // The URL's path, decoded, without the leading '/' or the query: "topic/info.json".
    std::string path;
    std::multimap<std::string, std::string> query;  // decoded query parameters
    std::multimap<std::string, std::string> form;   // decoded form body parameters
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // First value of a query or form parameter (query first), or "" when absent.
    std::string param(const std::string& key) const;
    bool hasParam(const std::string& key) const;
    // First value of a header (name case-insensitive), or "".
    std::string header(std::string_view name) const;
    // Whether the URL starts with base (a server's base URL).
    bool isTo(std::string_view base) const;
};

// Records every request an HttpClient of the process sends, at the moment it goes out (handed to
// the transfer engine or run synchronously), on the thread that sends it, and marks it answered,
// with the reply's status and body, once its completion has run. A request refused at once because there is no network is not sent
// and not recorded; a request whose client went away before the reply stays unanswered.
//
// Recording runs while a recorder is alive; several may be alive at once, each sees every request
// sent during its life. Thread-safe.
class RequestRecorder {
public:
    RequestRecorder();
    ~RequestRecorder();
    RequestRecorder(const RequestRecorder&) = delete;
    RequestRecorder& operator=(const RequestRecorder&) = delete;

    std::vector<SentRequest> requests() const;
    std::vector<SentRequest> requestsFor(std::string_view path) const;
    std::optional<SentRequest> last(std::string_view path) const;
    size_t count() const;
    size_t count(std::string_view path) const;
    // Requests sent whose completion has not run yet.
    size_t unanswered() const;
    // The answered requests, in the order they were sent, which the recorder then forgets.
    std::vector<SentRequest> takeAnswered();
    void clear();

    // Called by HttpClient as a request goes out (headerLines are "Name: value" or "Name;"), and
    // after its completion ran with the reply's status and body.
    static void noteSent(uint64_t id, const std::string& method, const std::string& url, const std::string& body,
                         const std::vector<std::string>& headerLines);
    static void noteAnswered(uint64_t id, int status = 0, const std::string& body = {});

private:
    void add(const SentRequest& request);
    void markAnswered(uint64_t id, int status, const std::string& body);

    mutable std::mutex mutex_;
    std::vector<SentRequest> requests_;
};

}  // namespace net
