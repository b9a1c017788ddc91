#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Reply.h"
#include "Request.h"
#include "StateContext.h"

namespace demo {

class Call;

// The paths the state answers, each with its handler. A request runs its handler in one read of
// the database, or, when it writes, in one transaction (StateDatabase::readFirst); a statement
// past its budget is answered 503 "服务器繁忙，请稍后再试"; a refusal (ApiError) or any other failure of the handler is
// answered with the error envelope, never an HTTP error. "{{base}}" in an answer becomes the
// server's address.
class StateRouter {
public:
    using Handler = std::function<Reply(Call&)>;

    StateRouter(StateContext& context, std::function<std::string()> baseUrl)
        : context_(context), baseUrl_(std::move(baseUrl)) {}

    void add(std::string path, Handler handler);
    // A handler for every path under a folder ("media/" answers "media/7001").
    void addFolder(std::string folder, Handler handler);
    // A path that only a signed-in user may ask for (Call::viewer), whoever answers it: a request
    // without its user's session is refused before any handler runs, and a path the state has no
    // handler for is then left to the data folder.
    void requireSignIn(std::string path);
    bool handles(std::string_view path) const;
    // Every path with a handler, every folder ("media/") and every path that requires a sign-in.
    std::vector<std::string> paths() const;
    // The answer for request, when its path is one of the state's.
    std::optional<Reply> answer(const Request& request) const;

private:
    StateContext& context_;
    std::function<std::string()> baseUrl_;
    const Handler* find(std::string_view path) const;

    std::map<std::string, Handler, std::less<>> handlers_;
    std::map<std::string, Handler, std::less<>> folders_;
    std::set<std::string, std::less<>> signedInOnly_;
};

}  // namespace demo
