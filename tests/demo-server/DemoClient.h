#pragma once

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

#include "DemoServer.h"

namespace demo::test {

// The demo users with tokens of the server's own: 王小曼 (the data's account, signed in with her
// phone), 爱摄影的小林 (signed in with his) and the visitor.
constexpr int64_t kMe = 200852;
constexpr const char* kMyToken = "demo-mobile-7c3e1a9f52";
constexpr int64_t kXiaolin = 200731;
constexpr const char* kXiaolinToken = "demo-mobile-2d8b5e6f13";
constexpr int64_t kVisitor = 100086;
constexpr const char* kVisitorToken = "demo-visitor-4f1c9a7e2b";

// One request of the app: method, path and parameters, sent as one user (with that user's token
// when the server gave them one, unless another token is named; an empty one: none).
struct Query {
    std::string method;  // "GET" or "POST"
    std::string path;
    httplib::Params params;
    int64_t uid = kMe;
    std::optional<std::string> token = std::nullopt;
};

inline Query get(std::string path, httplib::Params params = {}, int64_t uid = kMe) {
    return {"GET", std::move(path), std::move(params), uid};
}
inline Query post(std::string path, httplib::Params params = {}, int64_t uid = kMe) {
    return {"POST", std::move(path), std::move(params), uid};
}

// The server's envelope for the query (null when there was no HTTP 200 answer, which fails the test).
inline nlohmann::json send(DemoServer& server, const Query& call) {
    httplib::Client client("127.0.0.1", server.port());
    client.set_read_timeout(10, 0);
    httplib::Headers headers;
    httplib::Params params = call.params;
    params.emplace("uid", std::to_string(call.uid));
    if (call.token) {
        if (!call.token->empty()) headers.emplace("token", *call.token);
    }
    else if (call.uid == kMe) headers.emplace("token", kMyToken);
    else if (call.uid == kXiaolin) headers.emplace("token", kXiaolinToken);
    else if (call.uid == kVisitor) headers.emplace("token", kVisitorToken);
    httplib::Result res = call.method == "GET" ? client.Get("/" + call.path, params, headers)
                                               : client.Post("/" + call.path, headers, params);
    EXPECT_TRUE(res) << call.path;
    if (!res) return nlohmann::json();
    EXPECT_EQ(res->status, 200) << call.path << ": " << res->body;
    return nlohmann::json::parse(res->body, nullptr, false);
}

// The attachment of a call that must succeed.
inline nlohmann::json ok(DemoServer& server, const Query& call) {
    nlohmann::json envelope = send(server, call);
    EXPECT_EQ(envelope["status"], 200) << call.path << ": " << envelope.dump();
    return envelope["attachment"];
}

}  // namespace demo::test
