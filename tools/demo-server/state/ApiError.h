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
    // A record names an upload whose file the upload service no longer holds (removed a day after
    // nothing named it). Worded for every client: the send queues upload the file again on their
    // own; elsewhere the person reads it and picks the file again.
    static ApiError mediaGone() { return {410, "上传的图片或视频已过期"}; }
};

}  // namespace demo
