/*
 * Starts the two marketplace components, opens goods pages in them and signs the user out. Each
 * start is asynchronous: its success or failure callback writes a started flag to the defaults
 * through storeFlag(). The JD start also needs a secret that storeJDSecret() must have put in the
 * keychain beforehand. The component services are shared instances, so the methods here keep no
 * state of their own.
 */
#include "Core/BuySDKUtils.h"

#include <cstdint>

#include "Core/AppEnvironment.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/JSONExtension.h"
#include "Category/SafeAccess.h"
#include "Core/Goods.h"
#include "foundation/Bundle.h"
#include "foundation/Keychain.h"
#include "foundation/UserDefaults.h"
#include "services/JDKeplerService.h"
#include "services/TaobaoTradeService.h"
#include "ui/Application.h"

namespace zarv {

namespace {

// A missing key or a value that is not a string gives an empty string, so a number in the settings
// is not converted.
std::string buySDKUtilsSetting(const char* key) {
    auto value = fnd::Bundle::main().plist("AppSettings").get(key);
    return value.isString() ? value.stringValue() : std::string();
}

// Any keychain failure gives an empty string, so callers cannot tell a missing secret from an
// unreadable one.
std::string jdSecret() {
    std::string secret;
    if (fnd::Keychain::find(BuySDKUtils::kJDSecretService, BuySDKUtils::kJDSecretAccount, &secret) != fnd::errSecSuccess)
        return {};
    return secret;
}

// Takes env weakly because the component may answer after env is gone; the flag then keeps its
// previous value.
void storeFlag(const std::weak_ptr<AppEnvironment>& owner, const char* key, bool value) {
    auto env = owner.lock();
    if (!env) return;
    auto d = env->defaults();
    d->setBool(value, key);
    d->synchronize();
}

// The first paid order number as a 64-bit integer; 0 when none was paid or it is not a number.
int64_t firstOrderNumber(const std::vector<std::string>& paid) {
    // front() on an empty vector is undefined, so the empty list is answered first.
    if (paid.empty()) return 0;
    return integerFromText(paid.front(), INT64_MIN, INT64_MAX);
}

}  // namespace

void BuySDKUtils::registerALBBSDKAbout(AppEnvironment& env) {
    auto& taobao = svc::TaobaoTradeService::shared();
    taobao.asyncInit(
        buySDKUtilsSetting("TaobaoAppKey"),
        [owner = env.weak_from_this()] {
            // The affiliate id is set only here, once the start has succeeded; a failed start
            // leaves it unset.
            storeFlag(owner, kTaobaoStartedKey, true);
            svc::TaobaoTradeService::shared().setAffiliateId(buySDKUtilsSetting("TaobaoAffiliateId"));
        },
        [owner = env.weak_from_this()] { storeFlag(owner, kTaobaoStartedKey, false); });
    taobao.setDebugLog(false);
    taobao.setTaobaoNativeDetail(false);
    taobao.setViewType("taobaoH5");
    taobao.setISVCode(fnd::Bundle::main().shortVersionString());
}

void BuySDKUtils::registerJDKPLAbout(AppEnvironment& env) {
    const std::string secret = jdSecret();
    auto owner = env.weak_from_this();
    // The start is still requested with an empty secret and no success callback, so that the flag
    // can only be written as false.
    if (secret.empty()) {
        // Nothing to start with: the flag says so once the launch has run, like a failed start.
        svc::JDKeplerService::shared().asyncInit(buySDKUtilsSetting("JDAppKey"), {}, nullptr,
                                                 [owner] { storeFlag(owner, kJDStartedKey, false); });
        return;
    }
    svc::JDKeplerService::shared().asyncInit(buySDKUtilsSetting("JDAppKey"), secret,
                                             [owner] { storeFlag(owner, kJDStartedKey, true); },
                                             [owner] { storeFlag(owner, kJDStartedKey, false); });
}

bool BuySDKUtils::setALBBOpenURL(const std::string& url) { return svc::TaobaoTradeService::shared().handleOpenURL(url); }

bool BuySDKUtils::setJDKPLOpenURL(const std::string& url) { return svc::JDKeplerService::shared().handleOpenURL(url); }

bool BuySDKUtils::showTBItemDetailFromController(AppEnvironment& env, const std::shared_ptr<ui::ViewController>& parent,
                                                 const fnd::Value& productMessage) {
    const Goods goods(productMessage);
    const std::string url = goods.url();
    // A url shorter than two characters counts as missing, and nothing is opened.
    if (url.size() < 2) return false;
    auto& app = ui::Application::shared();
    const bool hasTaobaoApp = app.canOpenURL("tbopen:");
    // Native opening needs both the stored setting 1 and an installed app that answers the tbopen
    // scheme; with either lacking, the H5 page is used.
    const bool native = env.defaults()->integerForKey(kTaoBaoOpenTypeKey) == 1 && hasTaobaoApp;
    // Only the H5 page changes the status bar, and does so before it is shown.
    if (!native) app.setStatusBarStyle(0, true);
    const int64_t openid = goods.openId();
    const int result = svc::TaobaoTradeService::shared().show(
        parent, url, native ? svc::TaobaoTradeService::kOpenNative : svc::TaobaoTradeService::kOpenH5, native,
        [openid, owner = env.weak_from_this()](const std::vector<std::string>& paid) {
            // Only the first paid order is reported: for a list of "12" and "34", order number 12
            // goes out with the goods' openid.
            if (auto env = owner.lock()) env->network()->addThirdOrderOpenId(openid, firstOrderNumber(paid), nullptr, nullptr);
        },
        [] {});
    // A native opening counts as shown whatever show() answered; the H5 page needs a result other
    // than 0.
    return result != 0 || native;
}

bool BuySDKUtils::showJDItemDetailFromController(const std::shared_ptr<ui::ViewController>& parent,
                                                 const fnd::Value& productMessage) {
    // Read as text because it goes into the JSON as a string; "7" is refused as too short, while
    // "42" becomes the sku.
    const std::string openid = Goods(productMessage).openIdText();
    if (openid.size() < 2) return false;
    svc::JDKeplerService::shared().openKeplerPage(jsonString(fnd::Value::dict({{"type", "1"}, {"sku", openid}})), parent,
                                                  1);
    return true;
}

void BuySDKUtils::logoutALBB() { svc::TaobaoTradeService::shared().logout(); }

void BuySDKUtils::cancelJDAuth() { svc::JDKeplerService::shared().cancelAuth(); }

bool BuySDKUtils::storeJDSecret(const std::string& secret) {
    if (secret.empty()) {
        const int32_t status = fnd::Keychain::remove(kJDSecretService, kJDSecretAccount);
        // Removing a secret that was not there also counts as success, so clearing twice answers
        // true both times.
        return status == fnd::errSecSuccess || status == fnd::errSecItemNotFound;
    }
    int32_t status = fnd::Keychain::add(kJDSecretService, kJDSecretAccount, secret);
    // add() does not replace an existing entry, so a duplicate is overwritten by update(), whose
    // status then decides the answer.
    if (status == fnd::errSecDuplicateItem) status = fnd::Keychain::update(kJDSecretService, kJDSecretAccount, secret);
    return status == fnd::errSecSuccess;
}

int BuySDKUtils::logoutCount() {
    // Adds the Taobao logouts and JD cancels counted by the services: 2 and 1 give 3.
    return svc::TaobaoTradeService::shared().logouts() + svc::JDKeplerService::shared().cancels();
}

}  // namespace zarv
