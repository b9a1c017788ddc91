#pragma once

#include <stdexcept>
#include <string>

namespace demo {

// A request the state refuses, answered with the server's error envelope {status, message, null}.
struct ApiError : std::runtime_error {
    ApiError(int status, const std::string& message) : std::runtime_error(message), status(status) {}
    int status;

    static ApiError badParameter() { return {400, "参数错误"}; }
    static ApiError notSignedIn() { return {401, "验证失败,请重新登录"}; }
    static ApiError notFound(const std::string& what) { return {404, what}; }
};

}  // namespace demo
