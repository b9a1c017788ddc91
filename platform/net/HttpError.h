#pragma once

#include <cstdint>
#include <string>

#include "foundation/Value.h"

namespace net {

// Error codes of failed transfers, numbered like the phone's URL-loading errors so that app code
// that checks them keeps working.
namespace UrlError {
inline constexpr int64_t Unknown = -1;
inline constexpr int64_t Cancelled = -999;
inline constexpr int64_t BadURL = -1000;
inline constexpr int64_t TimedOut = -1001;
inline constexpr int64_t UnsupportedURL = -1002;
inline constexpr int64_t CannotFindHost = -1003;
inline constexpr int64_t CannotConnectToHost = -1004;
inline constexpr int64_t NetworkConnectionLost = -1005;
inline constexpr int64_t NotConnectedToInternet = -1009;
inline constexpr int64_t BadServerResponse = -1011;
// A redirect from https down to plain http.
inline constexpr int64_t AppTransportSecurityRequiresSecureConnection = -1022;
// The reply is larger than the client takes (see HttpClient::setMaxReplyBytes).
inline constexpr int64_t DataLengthExceedsMaximum = -1103;
inline constexpr int64_t SecureConnectionFailed = -1200;
inline constexpr int64_t ServerCertificateUntrusted = -1202;
inline constexpr int64_t CannotCreateFile = -3000;
inline constexpr int64_t CannotWriteToFile = -3003;
}  // namespace UrlError

// Why a request brought no reply: a transport failure, a cancellation, or an HTTP status outside
// 200 to 299 (code BadServerResponse, with the status and the body the server sent).
struct HttpError {
    int64_t code = UrlError::Unknown;
    std::string description;
    int status = 0;         // HTTP status when the server answered, else 0
    std::string url;        // the request's absolute URL
    std::string body;       // what the server sent with a non-2xx status

    // The error with its standard description (the texts the phone shows for these codes).
    static HttpError withCode(int64_t code, std::string url = {});
    // The error for a reply whose status is outside 200 to 299.
    static HttpError forStatus(int status, std::string url, std::string body);
    // The standard description of a code; "未知错误。" for codes without one.
    static std::string descriptionForCode(int64_t code);
    // Lower-case reason phrase of an HTTP status ("not found"), or "unknown".
    static std::string reasonForStatus(int status);

    // A dictionary for app code that hands the error on as data:
    // {"code", "localizedDescription", "statusCode" (when answered), "url"}.
    fnd::Value toValue() const;
};

}  // namespace net
