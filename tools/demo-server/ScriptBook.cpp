#include "ScriptBook.h"

namespace demo {

std::string ScriptBook::normalize(std::string_view path) {
    if (auto q = path.find('?'); q != std::string_view::npos) path = path.substr(0, q);
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    return std::string(path);
}

void ScriptBook::replyOnce(std::string_view path, Reply reply) {
    std::lock_guard lock(mutex_);
    scripts_[normalize(path)].once.push_back(std::move(reply));
}

void ScriptBook::reply(std::string_view path, Reply reply) {
    std::lock_guard lock(mutex_);
    auto& script = scripts_[normalize(path)];
    // A large body (a video) is not copied for every request that takes the reply: it is marked
    // shared here, where it is made, and the server counts it once.
    if (!reply.sharedBody && !reply.file) reply.sharedBody = std::make_shared<const std::string>(std::move(reply.body));
    reply.body.clear();
    // Nor are its bytes hashed for every request that may ask for a part of it.
    if (reply.kind == Reply::Kind::Answer && reply.httpStatus == 200 && !reply.namesVersion())
        reply.headers.emplace_back("ETag", reply.file ? reply.file->versionTag() : Reply::versionTag(*reply.sharedBody));
    script.sticky = std::move(reply);
    script.handler = nullptr;
}

void ScriptBook::onRequest(std::string_view path, Handler handler) {
    std::lock_guard lock(mutex_);
    auto& script = scripts_[normalize(path)];
    script.handler = std::move(handler);
    script.sticky.reset();
}

void ScriptBook::clear(std::string_view path) {
    std::lock_guard lock(mutex_);
    scripts_.erase(normalize(path));
}

void ScriptBook::clearAll() {
    std::lock_guard lock(mutex_);
    scripts_.clear();
}

std::optional<Reply> ScriptBook::take(const Request& request) {
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        auto it = scripts_.find(request.path);
        if (it == scripts_.end()) return std::nullopt;
        auto& script = it->second;
        if (!script.once.empty()) {
            Reply r = std::move(script.once.front());
            script.once.pop_front();
            return r;
        }
        if (script.sticky) return script.sticky;
        if (!script.handler) return std::nullopt;
        handler = script.handler;
    }
    return handler(request);
}

}  // namespace demo
