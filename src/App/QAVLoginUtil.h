#pragma once

#include <string>

#include "foundation/Value.h"

namespace zarv {

// The sign-in state of the app's one user, in the standard user defaults; its two secrets
// (`selftoken` and the chat signature `ImSDK_User_sig`) are kept in the keychain instead. Class
// methods only, main thread.
class QAVLoginUtil {
public:
    // Stores token, user id and profile keys of a login reply (or a bare user record).
    static void saveLoginInfoWithDict(const fnd::Value& reply);
    // Stores the splash, marketplace and chat-server settings of the launch information.
    static void saveLaunchInfoWithDict(const fnd::Value& info);
    // true: signed in. false: sign-out (notification, keys removed, token header dropped).
    static void setLoginState(bool state);
    static bool checkLoginStateOnly();
    // The login gate: true when signed in; otherwise asks for the login sheet and answers false.
    static bool getLoginState();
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

    // How many times the gate asked for the login sheet (the sheet itself comes with the share
    // sheet); dropped with the process state.
    static int loginSheetRequests();
};

}  // namespace zarv
