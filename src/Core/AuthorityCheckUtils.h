#pragma once

#include <functional>

namespace zarv {

class AppEnvironment;

// Whether the app may use the camera, the microphone and the photo library, with a guide to the
// settings when it may not; the reminder to switch notifications on (at most every 14 days);
// the no-network warning. The alerts show over the root page of env's shell. Main thread only.
class AuthorityCheckUtils {
public:
    using Callback = std::function<void()>;

    // Not yet asked or allowed: success. Restricted or denied: fail, then the denial alert.
    static void cameraAuthorityCheckSuccess(AppEnvironment& env, const Callback& success, const Callback& fail);
    static void audioAuthorityCheckSuccess(AppEnvironment& env, const Callback& success, const Callback& fail);
    static void albumAuthorityCheckSuccess(AppEnvironment& env, const Callback& success, const Callback& fail);
    static void pushNotificationCheck(AppEnvironment& env);
    static void checkNetworkReachability(AppEnvironment& env);

    static constexpr const char* kPushNotificationCheckTime = "pushNotificationCheckTime";
    static constexpr int64_t kReminderIntervalMs = 1209600000;  // 14 days
};

}  // namespace zarv
