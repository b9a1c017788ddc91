/*
 * Drives the multi-step calls to the server: launch settings, logins, push-token binding, update
 * prompts, Weibo-authorised sharing and hooking of items. Each one builds a parameter dictionary,
 * sends it through the current client and does its own work in the reply before the caller's
 * callback sees it. Replies feed later calls through stored state: the saved user id feeds the
 * token binding, the `hassina` flag decides whether a Weibo share must authorise first, and the
 * address from an update check is opened when its alert is answered.
 */
#include "Core/QAVNetworkUtil.h"

#include <algorithm>
#include <cctype>

#include "Core/ApiCall.h"
#include "Core/AppEnvironment.h"
#include "Category/AppSettings.h"
#include "Core/DeviceIdentifier.h"
#include "Core/QAVLoginUtil.h"
#include "Core/RequestParams.h"
#include "Core/MessageRoutes.h"
#include "Core/ServerAPIClient.h"
#include "Category/SafeAccess.h"
#include "Core/QAVSNSUtil.h"
#include "Core/LaunchInfo.h"
#include "Core/HookChange.h"
#include "foundation/BindWeak.h"
#include "foundation/NotificationCenter.h"
#include "foundation/OperationQueue.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Screen.h"

namespace zarv {

namespace {

// rfind with start position 0 can match only at the beginning, so a long text is not searched any
// further.
bool qavNetworkUtilStartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

std::string qavNetworkUtilSchemeOf(const std::string& url) {
    auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return {};
    std::string scheme = url.substr(0, colon);
    // The character goes through unsigned char because tolower is undefined for negative values
    // other than EOF, which a plain char can hold for non-ASCII bytes.
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    return scheme;
}

}  // namespace

// The delegate of the update alerts: hands the answer to the facade while it lives.
class QAVNetworkUtil::AlertAnswer : public ui::AlertViewDelegate {
public:
    // The owner is held as a plain pointer, so it is valid only until drop() is called; the
    // facade's destructor must do that.
    explicit AlertAnswer(QAVNetworkUtil* owner) : owner_(owner) {}
    void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override {
        if (owner_) owner_->alertView(alert, buttonIndex);
    }
    void drop() { owner_ = nullptr; }

private:
    QAVNetworkUtil* owner_;
};

// The answer object is made once and lives as long as the facade. Alerts receive it as a weak
// pointer, so an alert left on screen does not keep the facade alive.
QAVNetworkUtil::QAVNetworkUtil(std::shared_ptr<ServerAPIClient> client)
    : sharedClient_(std::move(client)), alertAnswer_(std::make_shared<AlertAnswer>(this)) {}

QAVNetworkUtil::~QAVNetworkUtil() {
    // Clearing the pointer first covers the case where something else still holds the answer
    // object: a late button press then finds no owner and does nothing.
    alertAnswer_->drop();
    // A waiting retry is cancelled with the facade, since its timer has no other purpose.
    if (bindRetry_) bindRetry_->invalidate();
}

// Used for operations described by an ApiCall. Unlike post and testURL it hands the client a cache
// key, and the call itself decides whether the parameters are built for GET.
bool QAVNetworkUtil::send(const ApiCall& call, Block success, Block failed) {
    sharedClient_->requestWithURLString(call.path(), call.cacheKey(),
                                        RequestParams::paramsWithRequestParams(call.params(), call.isGet()),
                                        std::move(success), std::move(failed));
    return true;
}

// Switches the server for later calls only. The environment's own client is not put on the retired
// list; a client made by an earlier switch is, because this facade may be its last owner. Retired
// clients stay until the facade goes.
void QAVNetworkUtil::changeClientNewSeverPatch(const std::string& baseURL) {
    // A client that goes away drops the replies of its calls; the replaced one stays to answer
    // the calls it still has in flight (or holds for its visitor login).
    if (sharedClient_ && sharedClient_ != env().apiClient()) retiredClients_.push_back(sharedClient_);
    sharedClient_ = ServerAPIClient::clientWithBaseURL(baseURL);
    sharedClient_->joinEnvironment(environment());
}

// Must run after the stored token has changed, as it copies the value it finds at that moment into
// the current, shared and retired clients.
void QAVNetworkUtil::changeToken() {
    std::string token = QAVLoginUtil::selfToken();
    sharedClient_->setToken(token);
    // The shared client follows too, so that no client keeps a token that was replaced or revoked.
    auto base = env().apiClient();
    // After a server switch the two differ and both need the token; before one they are usually
    // the same object, already set above.
    if (base != sharedClient_) base->setToken(token);
    for (auto& retired : retiredClients_) retired->setToken(token);
}

void QAVNetworkUtil::post(const std::string& path, const fnd::Value& params, NetworkResultBlock success,
                          NetworkResultBlock failed) {
    sharedClient_->requestWithURLString(path, RequestParams::paramsWithRequestParams(params), std::move(success),
                                        std::move(failed));
}

bool QAVNetworkUtil::testURL(const std::string& path, bool get, const fnd::Value& params, NetworkResultBlock success,
                             NetworkResultBlock failed) {
    sharedClient_->requestWithURLString(path, RequestParams::paramsWithRequestParams(params, get), std::move(success),
                                        std::move(failed));
    return true;
}

// Sends the screen size and stores the returned settings before calling success, so the caller can
// already read them from the user defaults. The reply holds the environment weakly: if it is gone,
// `Products_Online` is not written, but the callback still runs.
bool QAVNetworkUtil::getLaunchInfoSuccess(NetworkResultBlock success, NetworkResultBlock failed) {
    auto size = ui::Screen::main().bounds().size;
    auto params = fnd::Value::dictionary();
    safeSetObject(params, size.width, "width");
    safeSetObject(params, size.height, "height");
    post("user/info.json", params,
         [success, owner = std::weak_ptr(environment())](int64_t code, const std::string& message, const fnd::Value& data) {
             QAVLoginUtil::saveLaunchInfoWithDict(data);
             if (auto env = owner.lock()) env->defaults()->setBool(LaunchInfo(data).productsOnline(), "Products_Online");
             if (success) success(code, message, data);
         },
         std::move(failed));
    return true;
}

// Needs both a stored user id and a non-zero chat-server id, and reads them afresh on every
// attempt. A retry after either has been removed therefore sends nothing and the chain ends.
bool QAVNetworkUtil::bindDeviceTokenSuccess(NetworkResultBlock success, NetworkResultBlock failed) {
    const int64_t uid = QAVLoginUtil::selfUid();
    if (uid == 0) return false;
    auto defaults = env().defaults();
    if (defaults->integerForKey("kXMPPStreamSeverID") == 0) return false;
    std::string token = defaults->stringForKey("devicetoken");
    // Without a push token the user id stands in for it: user 42 sends devicetoken "42", so the
    // field is not empty.
    if (token.empty()) token = std::to_string(uid);
    auto params = fnd::Value::dictionary();
    safeSetObject(params, uid, "uid");
    std::string pname = AppSettings::productName();
    if (!pname.empty()) safeSetObject(params, pname, "pname");
    // The integer read above only tests for zero; the value sent is the stored object itself, in
    // whatever type it was saved.
    safeSetObject(params, defaults->objectForKey("kXMPPStreamSeverID"), "userid");
    safeSetObject(params, "1", "appid");
    safeSetObject(params, "21", "channel");
    safeSetObject(params, token, "devicetoken");

    post("user/bindPushInfo.json", params,
         fnd::bindWeak(this, [](QAVNetworkUtil& self, int64_t, const std::string&, const fnd::Value&) {
             if (!self.bindRetry_) return;
             // Bound: a retry still waiting has nothing left to do.
             self.bindRetry_->invalidate();
             self.bindRetry_.reset();
         }),
         fnd::bindWeak(this, [success, failed](QAVNetworkUtil& self, int64_t, const std::string&, const fnd::Value&) {
             // Several bindings can fail close together, for instance one from a login and one
             // from elsewhere. The first failure sets the timer and the rest leave it alone, so
             // retries do not multiply.
             if (self.bindRetry_) return;  // one retry chain at a time
             self.bindRetry_ = fnd::afterMain(std::chrono::seconds(kBindRetrySeconds),
                                              fnd::bindWeak(&self, [success, failed](QAVNetworkUtil& again) {
                                                  // The timer must be cleared before the new attempt.
                                                  // Otherwise the next failure would see a retry still
                                                  // pending and return, and the chain would stop after
                                                  // one round.
                                                  again.bindRetry_.reset();
                                                  again.bindDeviceTokenSuccess(success, failed);
                                              }));
         }));
    return true;
}

// Saves the visitor's token and id from the reply but does not call setLoginState, so a visitor is
// not marked as signed in here.
bool QAVNetworkUtil::visitorLoginSuccess(NetworkResultBlock success, NetworkResultBlock failed) {
    post(ServerAPIClient::kVisitorLoginPath, fnd::Value::dict({{"device", DeviceIdentifier::identifier()}}),
         [success](int64_t code, const std::string& message, const fnd::Value& data) {
             QAVLoginUtil::saveLoginInfoWithDict(data);
             if (success) success(code, message, data);
         },
         std::move(failed));
    return true;
}

// Runs in two stages: the social service authorises the user, then its result is posted unchanged
// to the login path chosen by type. A failure in either stage reaches the failed callback. The
// weak bindings mean that a facade released in between does not continue the login.
bool QAVNetworkUtil::loginWithType(int64_t type, NetworkResultBlock success, NetworkResultBlock failed) {
    std::string path;
    switch (type) {
        case 1: path = "login/qqLogin.json"; break;
        case 3: path = "login/sinaLogin.json"; break;
        case 6: path = "login/webchatLogin.json"; break;
        default:
            // An unknown type fails at once, before this method returns, so the caller must be
            // ready for its callback during the call.
            if (failed) failed(ApiResultCode::AuthFailed, ServerAPIClient::getHintByStatusCode(ApiResultCode::AuthFailed), {});
            return true;
    }
    env().sns()->authWithSNSType(
        type,
        fnd::bindWeak(this, [type, path, success, failed](QAVNetworkUtil& self, const std::string&,
                                                          const fnd::Value& auth) {
            self.post(path, auth,
                      fnd::bindWeak(&self, [type, auth, success, failed](QAVNetworkUtil& util, int64_t code,
                                                                         const std::string& message,
                                                                         const fnd::Value& data) {
                          // Checked before anything is stored: a reply without a dictionary counts
                          // as a failure and leaves the saved login data and state untouched.
                          if (!data.isDictionary()) {
                              if (failed)
                                  failed(ApiResultCode::NotObject,
                                         ServerAPIClient::getHintByStatusCode(ApiResultCode::NotObject), {});
                              return;
                          }
                          // The order matters. Saving stores the user id, which
                          // bindDeviceTokenSuccess reads and without which it returns false.
                          QAVLoginUtil::saveLoginInfoWithDict(data);
                          QAVLoginUtil::setLoginState(true);
                          util.bindDeviceTokenSuccess(nullptr, nullptr);
                          // A Weibo login reuses the authorisation just obtained to bind the
                          // account as well. Once `hassina` is 1, the first share to Weibo skips a
                          // second authorisation. A failed binding is ignored and does not affect
                          // the login.
                          if (type == 3)
                              util.bindSinaParams(auth,
                                                  fnd::bindWeak(&util, [](QAVNetworkUtil& bound, int64_t, const std::string&,
                                                                          const fnd::Value&) {
                                                      bound.env().defaults()->setInteger(1, "hassina");
                                                  }),
                                                  nullptr);
                          // currentQueue can be null, and messageInfoOperation may give nothing;
                          // in both cases the login simply completes without this fetch.
                          if (auto queue = fnd::OperationQueue::currentQueue())
                              if (auto fetch = util.env().messageRoutes().messageInfoOperation(util.environment()))
                                  queue->addOperation(fetch);
                          if (success) success(code, message, data);
                      }),
                      failed);
        }),
        [failed](const std::string& message) {
            if (failed) failed(ApiResultCode::AuthFailed, message, {});
        });
    return true;
}

// Only sends the binding. The `hassina` flag is set by the callers in their success callbacks, so
// a new caller has to do the same.
bool QAVNetworkUtil::bindSinaParams(const fnd::Value& params, NetworkResultBlock success, NetworkResultBlock failed) {
    post("bind/sinaBind.json", params, std::move(success), std::move(failed));
    return true;
}

// Status 0 and 1 go to success with the status in place of the reply code. Status 2 and 3 show an
// alert instead and call neither callback, as does any other status.
bool QAVNetworkUtil::versionUpdateInfoNotUpDateSuccess(NetworkResultBlock success, NetworkResultBlock failed) {
    auto params = fnd::Value::dictionary();
    std::string pname = AppSettings::productName();
    if (!pname.empty()) safeSetObject(params, pname, "version");
    post("versionupdateinfo.json", params,
         fnd::bindWeak(this, [success](QAVNetworkUtil& self, int64_t, const std::string& message,
                                       const fnd::Value& data) {
             const int32_t status = intValueForKey(data, "status");
             // Kept before an alert is shown, because confirmTheUpgrade reads it later, when the
             // user answers.
             self.iurl_ = stringValueForKey(data, "iurl");
             switch (status) {
                 case 0:
                 case 1:
                     if (success) success(status, message, data);
                     break;
                 case 2: self.showUpdateAlert(stringValueForKey(data, "updatedesc"), false); break;
                 case 3: self.showUpdateAlert(stringValueForKey(data, "updatedesc"), true); break;
                 default: break;
             }
         }),
         std::move(failed));
    return true;
}

// An empty cancel title leaves the forced alert with the update button alone. The tag carries the
// kind of alert to alertView, which has nothing else to tell them apart.
void QAVNetworkUtil::showUpdateAlert(const std::string& message, bool forced) {
    std::weak_ptr<ui::AlertViewDelegate> delegate = alertAnswer_;
    auto alert = ui::AlertView::create("更新提示", message, delegate, forced ? "" : "取消", {"马上更新"});
    alert->setTag(forced ? kUpdateForcedTag : kUpdateOptionalTag);
    alert->show();
}

void QAVNetworkUtil::alertView(ui::AlertView& alert, int64_t buttonIndex) {
    // In the optional alert index 0 is cancel and 1 is update. The forced alert has a single
    // button, so its index is not examined.
    if (alert.tag() == kUpdateForcedTag || (alert.tag() == kUpdateOptionalTag && buttonIndex == 1)) confirmTheUpgrade();
}

// Opens the address of the last update check, but only for https or the store scheme from the
// settings, and only if the system can open it.
void QAVNetworkUtil::confirmTheUpgrade() {
    auto& app = ui::Application::shared();
    const std::string scheme = qavNetworkUtilSchemeOf(iurl_);
    const std::string storeScheme = AppSettings::setting("AppStoreScheme");
    // The empty test matters: with no store scheme configured, an address without a scheme would
    // otherwise compare equal to it and be allowed.
    const bool allowed = scheme == "https" || (!storeScheme.empty() && scheme == storeScheme);
    if (allowed && app.canOpenURL(iurl_)) {
        app.openURL(iurl_);
        return;
    }
    std::weak_ptr<ui::AlertViewDelegate> delegate = alertAnswer_;
    auto alert = ui::AlertView::create("错误", "链接错误,请自行打开AppStore进行更新", delegate, "确定");
    // With the forced tag, pressing the button leads back through alertView to this method, so the
    // address is tried again and the message returns while it cannot be opened.
    alert->setTag(kUpdateForcedTag);
    alert->show();
}

// The id gets its channel's prefix only if it is missing: channel 6 or 7 turns "abc" into "wx_abc"
// and leaves "wx_abc" as it is. This makes it possible to call the method again with an id that
// was already prefixed. Other channels send the id unchanged.
bool QAVNetworkUtil::shareInfoForChannel(int64_t channel, const std::string& functionId, NetworkResultBlock success,
                                         NetworkResultBlock failed) {
    std::string c;
    if (channel == 6 || channel == 7) {
        if (!qavNetworkUtilStartsWith(functionId, "wx_")) c += "wx_";
    } else if (channel == 1) {
        if (!qavNetworkUtilStartsWith(functionId, "qq_")) c += "qq_";
    } else if (channel == 3) {
        if (!qavNetworkUtilStartsWith(functionId, "wb_")) c += "wb_";
        // Without a recorded binding the share is not sent yet. The bare id is passed on, and its
        // prefix is added when authWithWeiboContent calls back into this method.
        if (env().defaults()->integerForKey("hassina") == 0) {
            authWithWeiboContent(functionId, std::move(success), std::move(failed));
            return true;
        }
    }
    c += functionId;

    post("share/info.json?", fnd::Value::dict({{"c", c}}),
         [channel, success](int64_t code, const std::string& message, const fnd::Value& data) {
             if (channel == 3) ServerAPIClient::showOverlay("分享成功", true, 1.0);
             if (success) success(code, message, data);
         },
         fnd::bindWeak(this, [c, success, failed](QAVNetworkUtil& self, int64_t code, const std::string& message,
                                                  const fnd::Value& data) {
             // This code leads to a new authorisation and a repeated share instead of a failure.
             // The repeat always goes out on channel 3, whichever channel was asked for; c already
             // has its prefix, so a Weibo id does not become "wb_wb_...".
             if (code == 411) {
                 self.authWithWeiboContent(c, success, failed);
                 return;
             }
             if (failed) failed(code, message, data);
         }));
    return true;
}

// Chains authorisation, binding and sharing, each started from the success of the one before. The
// caller's success is called only by the final share, while a failure at any stage goes to failed.
bool QAVNetworkUtil::authWithWeiboContent(const std::string& content, NetworkResultBlock success,
                                          NetworkResultBlock failed) {
    env().sns()->authWithSNSType(
        3,
        fnd::bindWeak(this, [content, success, failed](QAVNetworkUtil& self, const std::string&,
                                                       const fnd::Value& auth) {
            self.bindSinaParams(
                auth,
                fnd::bindWeak(&self, [content, success, failed](QAVNetworkUtil& again, int64_t, const std::string&,
                                                                const fnd::Value&) {
                    // Must be set before sharing again: shareInfoForChannel would otherwise read 0
                    // and start another authorisation.
                    again.env().defaults()->setInteger(1, "hassina");
                    again.shareInfoForChannel(3, content, success, failed);
                }),
                failed);
        }),
        [failed](const std::string& message) {
            if (failed) failed(401, message, {});
        });
    return true;
}

// Optional ids are sent only when positive, and commid only when hooking. Article 5 with type 2,
// commId 9 and topicId 0 sends just articleid 5 and type 2.
bool QAVNetworkUtil::attentionArticleid(int64_t articleId, int32_t type, int64_t commId, int64_t topicId,
                                        NetworkResultBlock success, NetworkResultBlock failed) {
    auto params = fnd::Value::dictionary();
    safeSetObject(params, articleId, "articleid");
    safeSetObject(params, type, "type");
    if (type == 1 && commId > 0) safeSetObject(params, commId, "commid");
    if (topicId > 0) safeSetObject(params, topicId, "tid");
    post("article/attention.json?", params,
         [articleId, type, success, owner = std::weak_ptr(environment())](int64_t code, const std::string& message,
                                                                          const fnd::Value& data) {
             // Posted only after the server has accepted the change, and before the caller's
             // success. It depends on the environment still existing, not on this facade.
             if (auto env = owner.lock())
                 env->notifications().post(kAttentionArticleidNotification, HookChange::make(type, articleId).value());
             if (success) success(code, message, data);
         },
         std::move(failed));
    return true;
}

bool QAVNetworkUtil::attentionArticleid(int64_t articleId, int32_t type, int64_t commId, NetworkResultBlock success,
                                        NetworkResultBlock failed) {
    // Topic id 0 means none, so `tid` is left out of the request.
    return attentionArticleid(articleId, type, commId, 0, std::move(success), std::move(failed));
}

}  // namespace zarv
