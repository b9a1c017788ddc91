#pragma once

#include <memory>
#include <string>

#include "foundation/Value.h"

namespace ui {
class ViewController;
}

namespace zarv {

class AppEnvironment;

// Glue to the Taobao and JD marketplace components: start-up at launch, return URLs, showing an
// outside goods page and sign-out. Class methods only; the only state is the user-defaults flags.
class BuySDKUtils {
public:
    static constexpr const char* kTaobaoStartedKey = "kBUYSDKbaichuan";
    static constexpr const char* kJDStartedKey = "kBUYSDKkaipule";
    static constexpr const char* kTaoBaoOpenTypeKey = "TaoBaoOpenType";
    // Where the JD secret lives: the keychain, put there at deployment (never in the bundle).
    static constexpr const char* kJDSecretService = "com.zarv.marketplace";
    static constexpr const char* kJDSecretAccount = "JDAppSecret";

    // Start the Taobao / JD component with the keys of the bundle's settings (and the keychain's JD
    // secret); each flag is written when its component answers, the previous value standing until
    // then (in env's defaults). Without a JD secret the JD flag becomes NO.
    static void registerALBBSDKAbout(AppEnvironment& env);
    static void registerJDKPLAbout(AppEnvironment& env);
    // Hand a returning URL to the component; its answer.
    static bool setALBBOpenURL(const std::string& url);
    static bool setJDKPLOpenURL(const std::string& url);
    // Show outside goods in the component; whether it is shown. The Taobao page reads `url`, the
    // JD page `openid`; a paid Taobao order is reported to the server (through env's facade).
    static bool showTBItemDetailFromController(AppEnvironment& env, const std::shared_ptr<ui::ViewController>& parent,
                                               const fnd::Value& productMessage);
    static bool showJDItemDetailFromController(const std::shared_ptr<ui::ViewController>& parent,
                                               const fnd::Value& productMessage);
    // Sign-out of the Taobao login service and the JD authorisation.
    static void logoutALBB();
    static void cancelJDAuth();

    // Puts the JD secret into the keychain (deployment, tests and the simulator); "" removes it.
    static bool storeJDSecret(const std::string& secret);

    static int logoutCount();
};

}  // namespace zarv
