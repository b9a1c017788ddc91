/*
 * Builds the error values that failed requests complete with. There are two ways in: withCode
 * looks up a fixed text for a failure without an HTTP answer, while forStatus composes its text
 * from the status and keeps the server's body. A status of 0 tells the two apart afterwards, and
 * toValue relies on that.
 */
#include "net/HttpError.h"

namespace net {

std::string HttpError::descriptionForCode(int64_t code) {
    switch (code) {
    case UrlError::Cancelled: return "已取消";
    case UrlError::BadURL: return "URL 错误。";
    case UrlError::TimedOut: return "请求超时。";
    case UrlError::UnsupportedURL: return "不支持的 URL。";
    case UrlError::CannotFindHost: return "未能找到使用指定主机名的服务器。";
    case UrlError::CannotConnectToHost: return "未能连接到服务器。";
    case UrlError::NetworkConnectionLost: return "网络连接已中断。";
    case UrlError::NotConnectedToInternet: return "似乎已断开与互联网的连接。";
    case UrlError::BadServerResponse: return "服务器响应错误。";
    case UrlError::AppTransportSecurityRequiresSecureConnection: return "无法载入资源，因为安全策略要求使用安全连接。";
    case UrlError::DataLengthExceedsMaximum: return "资源超出了最大大小。";
    case UrlError::SecureConnectionFailed: return "发生了 SSL 错误，无法建立与该服务器的安全连接。";
    case UrlError::ServerCertificateUntrusted: return "此服务器的证书无效。";
    case UrlError::CannotCreateFile: return "无法创建文件。";
    case UrlError::CannotWriteToFile: return "无法写入文件。";
    // UrlError::Unknown has no case of its own and ends here, together with any unlisted number.
    default: return "未知错误。";
    }
}

std::string HttpError::reasonForStatus(int status) {
    switch (status) {
    case 300: return "multiple choices";
    case 301: return "moved permanently";
    case 302: return "found";
    case 303: return "see other";
    case 304: return "not modified";
    case 307: return "temporarily redirected";
    case 400: return "bad request";
    case 401: return "unauthorized";
    case 403: return "forbidden";
    case 404: return "not found";
    case 405: return "method not allowed";
    case 408: return "request timed out";
    case 409: return "conflict";
    case 410: return "no longer exists";
    case 413: return "request too large";
    case 429: return "too many requests";
    case 500: return "internal server error";
    case 501: return "unimplemented";
    case 502: return "bad gateway";
    case 503: return "service unavailable";
    case 504: return "gateway timed out";
    // The phrase ends up inside forStatus's text, so an unlisted status such as 418 reads "Request
    // failed: unknown (418)".
    default: return "unknown";
    }
}

// Leaves status at 0 and body empty.
HttpError HttpError::withCode(int64_t code, std::string url) {
    HttpError e;
    e.code = code;
    e.description = descriptionForCode(code);
    e.url = std::move(url);
    return e;
}

HttpError HttpError::forStatus(int status, std::string url, std::string body) {
    HttpError e;
    // Every status shares this one code, so callers must read status to tell a 404 from a 500.
    e.code = UrlError::BadServerResponse;
    e.description = "Request failed: " + reasonForStatus(status) + " (" + std::to_string(status) + ")";
    e.status = status;
    e.url = std::move(url);
    e.body = std::move(body);
    return e;
}

fnd::Value HttpError::toValue() const {
    auto v = fnd::Value::dict({{"code", fnd::Value(static_cast<long long>(code))}, {"localizedDescription", description}});
    // Fields without a value are left out rather than sent as 0 or an empty string. The body is
    // never included.
    if (status != 0) v.set("statusCode", status);
    if (!url.empty()) v.set("url", url);
    return v;
}

}  // namespace net
