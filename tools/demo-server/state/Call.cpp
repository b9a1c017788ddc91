/*
 * Reads a request's parameters into checked values and works out who is asking. The number readers
 * build on each other: id, start and size go through integer, which goes through parseInteger, and
 * a bad value ends in an ApiError thrown out of the handler. viewer adds the demand for a
 * signed-in user to viewerOrNobody, which resolves the token through Sessions. fileEnvelope gives
 * handlers a JSON object to fill in, and runAfterCommit runs the queued work, which has to wait
 * for the commit.
 */
#include "Call.h"

#include <limits>

#include "ApiError.h"
#include "Sessions.h"

namespace demo {

std::optional<int64_t> Call::parseInteger(const std::string& text) {
    // The largest int64_t has 19 digits. The sign counts towards the limit, so a negative number
    // gets at most 18.
    if (text.empty() || text.size() > 19) return std::nullopt;
    size_t i = text[0] == '-' ? 1 : 0;
    if (i == text.size()) return std::nullopt;
    for (size_t k = i; k < text.size(); ++k)
        if (text[k] < '0' || text[k] > '9') return std::nullopt;
    // Nineteen digits can still overflow: 9999999999999999999 makes stoll throw, and that reads as
    // malformed.
    try {
        return std::stoll(text);
    } catch (...) {
        return std::nullopt;
    }
}

int64_t Call::viewer() const {
    const int64_t uid = viewerOrNobody();
    if (uid <= 0) throw ApiError::notSignedIn();
    return uid;
}

int64_t Call::viewerOrNobody() const {
    const std::string token = request_.header("token");
    if (token.empty()) return 0;
    const auto owner = Sessions::owner(db(), token, now());
    // A token the server never gave, or whose session ended, is no one's: its request is a
    // visitor's, whatever uid it names.
    if (!owner) return 0;
    // A uid of 0 names nobody (a signed-out app sends it); any other uid must be the owner's.
    const auto uid = parseInteger(request_.param("uid"));
    if (uid && *uid > 0 && *uid != *owner) throw ApiError::notSignedIn();
    return *owner;
}

int64_t Call::integer(const std::string& key) const {
    if (!request_.hasParam(key)) throw ApiError::badParameter();
    const auto value = parseInteger(request_.param(key));
    if (!value) throw ApiError::badParameter();
    return *value;
}

// The fallback stands in for an absent parameter only; one that is present but malformed is still
// a 400.
int64_t Call::integerOr(const std::string& key, int64_t fallback) const {
    if (!request_.hasParam(key)) return fallback;
    return integer(key);
}

int64_t Call::id(const std::string& key) const {
    const int64_t value = integer(key);
    if (value <= 0) throw ApiError::badParameter();
    return value;
}

std::string Call::text(const std::string& key) const {
    if (!request_.hasParam(key)) throw ApiError::badParameter();
    return request_.param(key);
}

std::string Call::textOr(const std::string& key, const std::string& fallback) const {
    return request_.hasParam(key) ? request_.param(key) : fallback;
}

std::string Call::text(const std::string& key, TextKind kind) const { return TextLimits::checked(kind, text(key)); }

std::string Call::textOr(const std::string& key, const std::string& fallback, TextKind kind) const {
    return TextLimits::checked(kind, textOr(key, fallback));
}

int64_t Call::start() const {
    const int64_t start = integerOr("start", 0);
    if (start < 0) throw ApiError::badParameter();
    return start;
}

int64_t Call::size(int64_t fallback) const {
    const int64_t size = integerOr("size", fallback);
    if (size <= 0 || size > 100) throw ApiError::badParameter();
    return size;
}

nlohmann::json Call::fileEnvelope() const { return envelopeOf(request_); }

nlohmann::json Call::fileEnvelope(const std::string& path) const {
    // Built afresh, so the caller's token and parameters don't carry over; only the time does.
    Request other;
    other.method = "GET";
    other.path = path;
    other.target = "/" + path;
    other.time = request_.time;
    return envelopeOf(other);
}

nlohmann::json Call::envelopeOf(const Request& request) const {
    if (context_.files)
        if (auto text = context_.files(request)) {
            // With exceptions off, bad JSON yields a discarded value, which is no object and falls
            // through to the empty envelope.
            auto parsed = nlohmann::json::parse(*text, nullptr, false);
            if (parsed.is_object()) {
                if (!parsed["attachment"].is_object()) parsed["attachment"] = nlohmann::json::object();
                return parsed;
            }
        }
    return {{"status", 200}, {"message", ""}, {"attachment", nlohmann::json::object()}};
}

void Call::runAfterCommit() {
    // Taken out of the member first, so work that queues more work doesn't change the vector being
    // looped over.
    auto work = std::move(afterCommit_);
    afterCommit_.clear();
    for (auto& each : work) each();
}

Reply ok(const nlohmann::json& attachment, const std::string& message) { return Reply::envelope(200, message, attachment); }

}  // namespace demo
