#pragma once

namespace zarv {

// Posted by the post send queue when a post or a campaign entry of the queue is published.
inline constexpr const char* kSendTopicSuccessNotification = "kSendTopicSuccessNotification";

}  // namespace zarv
