/*
 * Keeps one user's sign-in state in two stores: profile fields, launch settings and flags go to
 * the user defaults, while the session token and the chat signature pass through storeSecret and
 * readSecret to the keychain. A login reply is split by saveLoginInfoWithDict. Sign-out in
 * setLoginState undoes this in a fixed order and then has the network client reread its token. The
 * helpers share one mutex-guarded State holding secrets the keychain refused and the login gate's
 * counter.
 */
#include "App/QAVLoginUtil.h"

#include <map>
#include <mutex>

#include "App/NetworkResultBlock.h"
#include "App/QAVNetworkUtil.h"
#include "Category/SafeAccess.h"
#include "Category/VOZedor.h"
#include "Mall/BuySDKUtils.h"
#include "Message/XMPPActionController.h"
#include "foundation/Keychain.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/ProcessState.h"
#include "foundation/UserDefaults.h"

namespace zarv {

namespace {

// Service and key names address items already stored, so renaming one would leave earlier values
// unread. The two key names also serve as the user-defaults keys of old clear copies.
constexpr const char* kSecretService = "QAVLoginUtil";
constexpr const char* kSelfToken = "selftoken";
constexpr const char* kImUserSig = "ImSDK_User_sig";

struct State {
    std::mutex mutex;
    // Secrets the keychain could not take: kept for this run only, never written in clear.
    std::map<std::string, std::string> unsaved;
    int sheetRequests = 0;
};

// The State is created once and never deleted, so the pointer captured by the reset hook stays
// valid. A reset empties it in place under the lock.
State& state() {
    static State* s = [] {
        auto* created = new State;
        fnd::ProcessState::addResetHook([created] {
            std::lock_guard lock(created->mutex);
            created->unsaved.clear();
            created->sheetRequests = 0;
        });
        return created;
    }();
    return *s;
}

std::shared_ptr<fnd::UserDefaults> defaults() { return fnd::UserDefaults::standard(); }

// An empty value means removal. Otherwise the item is added, and a duplicate status turns the add
// into an update. Takes the mutex itself, so a caller must not already hold it.
void storeSecret(const std::string& key, const std::string& value) {
    auto& st = state();
    std::lock_guard lock(st.mutex);
    if (value.empty()) {
        fnd::Keychain::remove(kSecretService, key);
        st.unsaved.erase(key);
        return;
    }
    int32_t status = fnd::Keychain::add(kSecretService, key, value);
    if (status == fnd::errSecDuplicateItem) status = fnd::Keychain::update(kSecretService, key, value);
    if (status == fnd::errSecSuccess) {
        // Drops an earlier refused value; left in place, it would hide the new one, because
        // readSecret looks in `unsaved` first.
        st.unsaved.erase(key);
    } else {
        fnd::Log::warn("keychain refused " + key + " (" + std::to_string(status) + "); kept for this run only");
        st.unsaved[key] = value;
    }
}

// Looks in three places in turn: a clear copy in the user defaults, then `unsaved`, then the
// keychain. An absent secret gives an empty string.
std::string readSecret(const std::string& key) {
    auto d = defaults();
    // A value written in clear by an older version moves to the keychain.
    auto legacy = d->objectForKey(key);
    if (!legacy.isNil()) {
        std::string clear = d->stringForKey(key);
        d->removeObjectForKey(key);
        // Must run before the lock below is taken: storeSecret locks the same non-recursive mutex.
        if (!clear.empty()) storeSecret(key, clear);
    }
    auto& st = state();
    std::lock_guard lock(st.mutex);
    // Comes before the keychain, which may still hold an older value when an update was refused.
    if (auto it = st.unsaved.find(key); it != st.unsaved.end()) return it->second;
    std::string value;
    if (fnd::Keychain::find(kSecretService, key, &value) == fnd::errSecSuccess) return value;
    return {};
}

}  // namespace

std::string QAVLoginUtil::selfToken() { return readSecret(kSelfToken); }
void QAVLoginUtil::setSelfToken(const std::string& token) { storeSecret(kSelfToken, token); }
std::string QAVLoginUtil::imUserSig() { return readSecret(kImUserSig); }
void QAVLoginUtil::setImUserSig(const std::string& sig) { storeSecret(kImUserSig, sig); }
int64_t QAVLoginUtil::selfUid() { return defaults()->integerForKey("selfuid"); }

// Fields missing from the reply leave their stored values alone, so a partial reply updates only
// what it carries.
void QAVLoginUtil::saveLoginInfoWithDict(const fnd::Value& reply) {
    auto d = defaults();
    if (reply.isDictionary() && reply.contains("hassina")) d->setInteger(intValueForKey(reply, "hassina"), "hassina");
    fnd::Value user = safeObjectForKey(reply, "user");
    fnd::Value token = safeObjectForKey(reply, "token");
    // A token that is no text (a list or a record) is not a token: the stored one stays.
    if (!token.isNil() && !token.isDictionary() && !token.isArray()) {
        setSelfToken(stringValueForKey(reply, "token"));
        // Follows the store, because the client's header is set from the stored token.
        QAVNetworkUtil::sharedInstance()->changeToken();
    }
    // Without a `user` entry the reply itself is taken as the user record, which is how a bare
    // record is accepted.
    if (user.isNil()) user = reply;
    if (user.isDictionary() && user.size() > 0) {
        auto put = [&](const char* from, const char* to) {
            auto v = safeObjectForKey(user, from);
            if (!v.isNil()) d->setObject(v, to);
        };
        put("uid", "selfuid");
        // Only 2 is kept as 2; other values present, such as 0, are stored as 1. An absent gender
        // changes nothing.
        if (!safeObjectForKey(user, "gender").isNil())
            d->setInteger(intValueForKey(user, "gender") == 2 ? 2 : 1, "selfgender");
        put("nick", "selfnick");
        put("head", "selfhead");
        put("birthday", "selfbirthday");
    }
}

// Each group is written only when present, so a launch reply without `screen` keeps the previous
// splash settings.
void QAVLoginUtil::saveLaunchInfoWithDict(const fnd::Value& info) {
    auto d = defaults();
    auto screen = safeObjectForKey(info, "screen");
    if (screen.isDictionary()) {
        VOZedor::saveFlashScreenForPath(safeObjectForKey(safeObjectForKey(screen, "pic"), "img"),
                                        safeObjectForKey(screen, "sha1"));
        // Passing through float rounds the number: 2.1 is stored as about 2.0999999.
        d->setDouble(static_cast<float>(doubleValueForKey(screen, "stime")), "FlashingDuration");
        // The whole `screen` record is stored, not just a target; StartPageView reads this key and
        // posts the record when the splash is tapped.
        d->setObject(screen, "FlashJumpMessage");
    }
    if (info.isDictionary() && info.contains("taobao")) d->setInteger(intValueForKey(info, "taobao"), "TaoBaoOpenType");
    auto xmpp = safeObjectForKey(info, "xmpp");
    if (!safeObjectForKey(xmpp, "ip").isNil()) d->setObject(stringValueForKey(xmpp, "ip"), "kXMPPStreamHostName");
    if (auto port = safeObjectForKey(xmpp, "port"); !port.isNil()) d->setObject(port, "kXMPPStreamHostPort");
    if (auto id = safeObjectForKey(xmpp, "serverid"); !id.isNil()) d->setObject(id, "kXMPPStreamSeverID");
    d->synchronize();
}

void QAVLoginUtil::setLoginState(bool signedIn) {
    auto d = defaults();
    d->setBool(signedIn, "isuserlogin");
    if (!signedIn) {
        // Posted after the flag is cleared but before the keys are removed, so an observer running
        // during the post sees a signed-out user whose id is still stored.
        fnd::NotificationCenter::defaultCenter().post(QAVLoginOutNotification);
        for (const char* key : {"selfuid", "selfnick", "selfbirthday", "selfgender", "selfhead", "hassina"})
            d->removeObjectForKey(key);
        // Clear copies go too; otherwise the next readSecret would move one back into the
        // keychain.
        d->removeObjectForKey(kSelfToken);
        d->removeObjectForKey(kImUserSig);
        setSelfToken({});
        setImUserSig({});
        // The old token must not travel with the next call.
        QAVNetworkUtil::sharedInstance()->changeToken();
        BuySDKUtils::logoutALBB();
        BuySDKUtils::cancelJDAuth();
    }
    // Runs last on both paths; at sign-out the user id and the signature are already gone by then.
    XMPPActionController::sharedInstance()->changeUser();
}

bool QAVLoginUtil::checkLoginStateOnly() { return defaults()->boolForKey("isuserlogin"); }

// A signed-in user returns before the lock, so the counter grows only on calls that answer false.
bool QAVLoginUtil::getLoginState() {
    if (checkLoginStateOnly()) return true;
    // The login sheet (WeChat, Weibo, QQ, phone) is shown here once the share sheet exists.
    auto& st = state();
    std::lock_guard lock(st.mutex);
    ++st.sheetRequests;
    return false;
}

int QAVLoginUtil::loginSheetRequests() {
    auto& st = state();
    std::lock_guard lock(st.mutex);
    return st.sheetRequests;
}

// The stored flag has the opposite sense of its name: true means the first login is over. While it
// reads false this answers true, and StartPageView then plays the movie.
bool QAVLoginUtil::getFirstLoginState() { return !defaults()->boolForKey("isFirstLogin"); }

void QAVLoginUtil::setFirstLoginStateNO() { defaults()->setBool(true, "isFirstLogin"); }

}  // namespace zarv
