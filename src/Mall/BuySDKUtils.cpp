/*
 * Notes in the user defaults whether the settings hold the marketplace keys, and counts sign-outs.
 * The two sign-out calls share one counter, so logoutCount() gives their sum.
 */
#include "Mall/BuySDKUtils.h"

#include <atomic>
#include <mutex>

#include "foundation/Bundle.h"
#include "foundation/ProcessState.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"

namespace zarv {

namespace {

std::atomic<int>& logouts() {
    static std::atomic<int> count{0};
    static std::once_flag hook;
    // The hook is added on first use only; adding it on each call would pile up hooks that do the
    // same reset.
    std::call_once(hook, [] { fnd::ProcessState::addResetHook([] { count = 0; }); });
    return count;
}

bool hasSetting(const char* key) {
    auto value = fnd::Bundle::main().plist("AppSettings").get(key);
    // A missing key, a value that is not a string and an empty string all count as not set.
    return value.isString() && !value.stringValue().empty();
}

}  // namespace

void BuySDKUtils::registerALBBSDKAbout() {
    bool ok = hasSetting("TaobaoAppKey");
    // The settings are read at once but the flag is written later on the main loop, so a read
    // straight after this call still sees the old flag.
    fnd::postMain([ok] { fnd::UserDefaults::standard()->setBool(ok, kTaobaoStartedKey); });
}

void BuySDKUtils::registerJDKPLAbout() {
    bool ok = hasSetting("JDAppKey") && hasSetting("JDAppSecret");
    fnd::postMain([ok] { fnd::UserDefaults::standard()->setBool(ok, kJDStartedKey); });
}

bool BuySDKUtils::setALBBOpenURL(const std::string&) { return false; }

bool BuySDKUtils::setJDKPLOpenURL(const std::string&) { return false; }

void BuySDKUtils::logoutALBB() { ++logouts(); }

void BuySDKUtils::cancelJDAuth() { ++logouts(); }

int BuySDKUtils::logoutCount() { return logouts().load(); }

}  // namespace zarv
