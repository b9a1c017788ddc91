#include "StateRouter.h"

#include <iostream>
#include <optional>
#include <set>

#include "ApiError.h"
#include "Call.h"

namespace demo {

namespace {

constexpr std::string_view kBaseToken = "{{base}}";

void fillBase(std::string& body, const std::string& base) {
    for (size_t at = body.find(kBaseToken); at != std::string::npos; at = body.find(kBaseToken, at + base.size()))
        body.replace(at, kBaseToken.size(), base);
}

}  // namespace

void StateRouter::add(std::string path, Handler handler) { handlers_[std::move(path)] = std::move(handler); }

void StateRouter::addFolder(std::string folder, Handler handler) { folders_[std::move(folder)] = std::move(handler); }

const StateRouter::Handler* StateRouter::find(std::string_view path) const {
    if (auto it = handlers_.find(path); it != handlers_.end()) return &it->second;
    for (const auto& [folder, handler] : folders_)
        if (path.size() > folder.size() && path.substr(0, folder.size()) == folder) return &handler;
    return nullptr;
}

void StateRouter::requireSignIn(std::string path) { signedInOnly_.insert(std::move(path)); }

bool StateRouter::handles(std::string_view path) const { return find(path) != nullptr; }

std::vector<std::string> StateRouter::paths() const {
    std::set<std::string> all(signedInOnly_.begin(), signedInOnly_.end());
    for (const auto& [path, handler] : handlers_) all.insert(path);
    for (const auto& [folder, handler] : folders_) all.insert(folder);
    return {all.begin(), all.end()};
}

std::optional<Reply> StateRouter::answer(const Request& request) const {
    const Handler* handler = find(request.path);
    const bool signedInOnly = signedInOnly_.count(request.path) > 0;
    if (!handler && !signedInOnly) return std::nullopt;
    Reply reply;
    try {
        // A request that only reads runs beside the writer; one that writes runs again, whole, as
        // a transaction of its own.
        std::optional<Call> call;
        reply = context_.db.readFirst([&] {
            call.emplace(request, context_);
            if (signedInOnly) call->viewer();
            return handler ? (*handler)(*call) : Reply::fromData();
        });
        call->runAfterCommit();
    } catch (const ApiError& refused) {
        return Reply::envelope(refused.status, refused.what());
    } catch (const StateDatabase::Busy&) {
        // Its statements went past their budget: stopped there, and answered as a server with
        // no time for it now (the time it took is charged to its client by the answering pool).
        return Reply::envelope(503, "服务器繁忙，请稍后再试");
    } catch (const std::exception& failure) {
        std::cerr << "demo state: " << request.path << ": " << failure.what() << std::endl;
        // The state at its most: nothing more is kept, for anyone, until an operator makes room.
        if (StateDatabase::isFull(failure)) return Reply::envelope(507, "服务器存储空间不足,请稍后再试");
        return Reply::envelope(500, "服务器错误");
    }
    if (reply.contentType.find("json") != std::string::npos) fillBase(reply.body, baseUrl_());
    return reply;
}

}  // namespace demo
