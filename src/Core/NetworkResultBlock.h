#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/Value.h"

namespace zarv {

// The form of both completion callbacks of every server call: the result code (an ApiResultCode:
// a server status, or 1000, -997, -998, -999 made by the client), the message (empty when there
// is none) and the payload (nil when there is none).
using NetworkResultBlock = std::function<void(int64_t code, const std::string& message, const fnd::Value& data)>;

// A call whose answer nothing waits for passes nullptr as its success block. As its failure block,
// nullptr keeps a failure silent, while showFailureOnly lets the client show its failure message
// (it shows one only when there is a failure block to tell) and does nothing more.
inline void showFailureOnly(int64_t, const std::string&, const fnd::Value&) {}

// Codes the client produces itself.
namespace ApiResultCode {
inline constexpr int64_t Ok = 200;
inline constexpr int64_t Unauthorized = 401;
inline constexpr int64_t Silent = 405;
inline constexpr int64_t FromCache = 1000;
inline constexpr int64_t NotJson = -997;
inline constexpr int64_t NotObject = -998;
inline constexpr int64_t NoReply = -999;
inline constexpr int64_t AuthFailed = -1000;
}  // namespace ApiResultCode

// Notifications of the signed-in user.
inline constexpr const char* kLoginSuccessNotification = "kLoginSuccessNotification";
inline constexpr const char* QAVLoginOutNotification = "QAVLoginOutNotification";
inline constexpr const char* kAttentionArticleidNotification = "kAttentionArticleidNotification";

}  // namespace zarv
