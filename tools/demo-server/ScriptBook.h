#pragma once

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "Reply.h"
#include "Request.h"

namespace demo {

// The answers a test has scripted, per request path. Thread-safe: tests script from their
// thread while the server's threads take the answers.
//
// For a request the book gives, in this order: the next one-shot reply queued for its path;
// else the path's handler; else the path's sticky reply; else nothing (the data folder answers).
class ScriptBook {
public:
    using Handler = std::function<Reply(const Request&)>;

    // "/topic/info.json?" and "topic/info.json" name the same path.
    static std::string normalize(std::string_view path);

    void replyOnce(std::string_view path, Reply reply);
    void reply(std::string_view path, Reply reply);        // replaces the path's handler
    void onRequest(std::string_view path, Handler handler);  // replaces the path's sticky reply
    void clear(std::string_view path);
    void clearAll();

    // The scripted answer for `request`, consuming a one-shot reply. A handler runs on the
    // calling thread, outside the book's lock.
    std::optional<Reply> take(const Request& request);

private:
    struct Script {
        std::deque<Reply> once;
        std::optional<Reply> sticky;
        Handler handler;
    };

    std::mutex mutex_;
    std::map<std::string, Script, std::less<>> scripts_;
};

}  // namespace demo
