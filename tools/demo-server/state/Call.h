#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Reply.h"
#include "Request.h"
#include "StateContext.h"
#include "TextLimits.h"

namespace demo {

// One request to the state, with the readings every handler wants: the acting user, typed
// parameters (a missing or malformed one is an ApiError 400) and the data file's answer.
class Call {
public:
    Call(const Request& request, StateContext& context) : request_(request), context_(context) {}

    const Request& request() const { return request_; }
    StateContext& context() const { return context_; }
    StateDatabase& db() const { return context_.db; }
    int64_t now() const { return context_.nowMs(); }

    // The signed-in user: the owner of the live session whose token the request carries (the
    // request keeps it alive, see Sessions). ApiError 401 (the answer the app takes for "sign in
    // again") without such a token, or when the `uid` parameter names someone else.
    int64_t viewer() const;
    // The signed-in user, else 0: a visitor, who reads what anyone may read. A `uid` parameter
    // alone names nobody; with a token it must name the token's owner (or be 0), else ApiError 401.
    int64_t viewerOrNobody() const;
    // The address of the client the request came from ("" when it came over no connection).
    const std::string& address() const { return request_.remoteAddress; }

    bool has(const std::string& key) const { return request_.hasParam(key); }
    // A decimal integer parameter (an optional sign, digits only).
    int64_t integer(const std::string& key) const;
    int64_t integerOr(const std::string& key, int64_t fallback) const;
    // `integer` that must be above zero (ids, counts).
    int64_t id(const std::string& key) const;
    std::string text(const std::string& key) const;  // required, may be empty only when sent empty
    std::string textOr(const std::string& key, const std::string& fallback) const;
    // The same for what a person typed, which the state keeps or matches: past its kind's length
    // (TextLimits) an ApiError 400 that says so.
    std::string text(const std::string& key, TextKind kind) const;
    std::string textOr(const std::string& key, const std::string& fallback, TextKind kind) const;
    // A list page's start (0 or more) and size (1 to 100; fallback when absent).
    int64_t start() const;
    int64_t size(int64_t fallback) const;

    // The data file's envelope for this request, or an empty successful one.
    nlohmann::json fileEnvelope() const;
    // The same for a plain GET of another path (a page that shows what another answer holds).
    nlohmann::json fileEnvelope(const std::string& path) const;

    // Work for once the request's transaction has committed (what leaves the state: a text
    // message sent, the chat server told of the sessions); dropped when it rolls back.
    void afterCommit(std::function<void()> work) { afterCommit_.push_back(std::move(work)); }
    void runAfterCommit();

    static std::optional<int64_t> parseInteger(const std::string& text);

private:
    nlohmann::json envelopeOf(const Request& request) const;

    const Request& request_;
    StateContext& context_;
    std::vector<std::function<void()>> afterCommit_;
};

// The app's envelope {status, message, attachment} as a reply.
Reply ok(const nlohmann::json& attachment, const std::string& message = "");

}  // namespace demo
