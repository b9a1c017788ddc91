#pragma once

#include <string>

#include "foundation/Value.h"

namespace zarv {

// The sign-in state of the app's one user, in the standard user defaults; its two secrets
// (`selftoken` and the chat signature `ImSDK_User_sig`) are kept in the keychain instead. Class
// methods only, main thread.
class QAVLoginUtil {
public:
    // The longest splash the launch information can ask for, in seconds.
    static constexpr double kMaxFlashingDuration = 10;

    // Stores token, user id and profile keys of a login reply (or a bare user record).
    static void saveLoginInfoWithDict(const fnd::Value& reply);
    // Stores the splash, marketplace and chat-server settings of the launch information. The
    // splash duration (`stime`) is kept within 0 to kMaxFlashingDuration.
    static void saveLaunchInfoWithDict(const fnd::Value& info);
    // true: signed in. false: sign-out (notification, keys removed, token header dropped).
    static void setLoginState(bool state);
    static bool checkLoginStateOnly();
    // The login gate: true when signed in; otherwise shows the login sheet ("请先登录": WeChat when
    // installed, Weibo, QQ, phone) in the app's window and answers false. The caller's action is
    // not resumed after a sign-in.
    static bool getLoginState();
    // A row of the sheet: signs in with the social service (1 QQ, 3 Weibo, 6 WeChat) under a
    // progress overlay that ends in "登录成功" (and kLoginSuccessNotification) or "登录失败".
    static void snsLogin(int64_t type);
    // The phone row: the phone login page in a navigation controller, presented modally.
    static void showMobileLogin();
    static bool getFirstLoginState();
    static void setFirstLoginStateNO();

    // The secrets. Empty when absent. A clear value left in the user defaults moves to the
    // keychain on the first read.
    static std::string selfToken();
    static void setSelfToken(const std::string& token);
    static std::string imUserSig();
    static void setImUserSig(const std::string& sig);
    // The stored user id (0 when none).
    static int64_t selfUid();
};

}  // namespace zarv
