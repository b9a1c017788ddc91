#pragma once

#include <string>

namespace zarv {

// Start-up, return URLs and sign-out of the Taobao and JD marketplace components. For now the
// components are not present: the start-ups record their flags and the calls are counted; the
// marketplace subsystem plugs the components in here.
class BuySDKUtils {
public:
    static constexpr const char* kTaobaoStartedKey = "kBUYSDKbaichuan";
    static constexpr const char* kJDStartedKey = "kBUYSDKkaipule";

    // Start the Taobao / JD component with the keys of the bundle's settings; the flag is written
    // when the start answers (on a later turn of the main loop).
    static void registerALBBSDKAbout();
    static void registerJDKPLAbout();
    // Hand a returning URL to the component; whether it was handled.
    static bool setALBBOpenURL(const std::string& url);
    static bool setJDKPLOpenURL(const std::string& url);
    // Sign-out of the Taobao login service and the JD authorisation.
    static void logoutALBB();
    static void cancelJDAuth();

    static int logoutCount();
};

}  // namespace zarv
