/*
 * Keeps the details of a sent request and passes a cancel, by identifier, to its weakly held
 * engine if that still exists.
 */
#include "net/HttpTask.h"

#include "net/CurlEngine.h"

namespace net {

HttpTask::HttpTask(uint64_t identifier, std::string method, std::string url, std::string body, std::weak_ptr<CurlEngine> engine)
    : identifier_(identifier), method_(std::move(method)), url_(std::move(url)), body_(std::move(body)), engine_(std::move(engine)) {}

void HttpTask::cancel() {
    if (auto engine = engine_.lock()) engine->cancel(identifier_);
}

}  // namespace net
