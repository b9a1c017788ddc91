/*
 * Sends calls to the JSON server and turns the replies into the caller's success or failed
 * callback. Without a user id, requestWithURLString parks a call in held_ and starts a visitor
 * login, whose outcome either sends the parked calls again or fails them. With one, it completes
 * the parameters, may answer a GET from the cache, and goes out through send. The body then passes
 * to checkResposeObj, which sorts it by status and saves what may be cached. GET and POST use send
 * directly and hand back the raw body.
 */
#include "Core/ServerAPIClient.h"

#include <set>

#include "Category/AppSettings.h"
#include "Core/AppEnvironment.h"
#include "Core/CacheManager.h"
#include "Core/DeviceIdentifier.h"
#include "Core/HUDMark.h"
#include "Core/QAVLoginUtil.h"
#include "Category/SafeAccess.h"
#include "Core/LaunchInfo.h"
#include "foundation/BindWeak.h"
#include "foundation/Bundle.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "net/HttpClient.h"
#include "net/HttpRequest.h"
#include "ui/Application.h"
#include "ui/ImageView.h"
#include "ui/ProgressHUD.h"
#include "ui/Window.h"

namespace zarv {

namespace {

constexpr const char* kNetworkFailed = "网络连接失败";

// Parameters whose values never reach the console.
const std::set<std::string, std::less<>>& secretKeys() {
    // Matched as whole, case-sensitive names, so a new secret parameter has to be added here in
    // its exact spelling.
    static const std::set<std::string, std::less<>> keys = {"code",   "password",   "oauth_token", "sinaToken", "sinaUid",
                                                            "token",  "cardNumber", "mobile",      "email",     "device",
                                                            "peerFriend"};
    return keys;
}

// Goes pair by pair and keeps the order and the separators: "uid=7&token=ab" becomes
// "uid=7&token=***". A pair without '=' stays as it is. The <= in the loop lets the empty pair
// after a trailing '&' through, so "a=1&" comes out unchanged.
std::string redactForm(const std::string& form) {
    std::string out;
    size_t pos = 0;
    while (pos <= form.size()) {
        size_t amp = form.find('&', pos);
        if (amp == std::string::npos) amp = form.size();
        std::string pair = form.substr(pos, amp - pos);
        size_t eq = pair.find('=');
        std::string key = pair.substr(0, eq);
        if (!out.empty() || pos > 0) out += '&';
        if (eq != std::string::npos && secretKeys().count(key))
            out += key + "=***";
        else
            out += pair;
        pos = amp + 1;
    }
    return out;
}

}  // namespace

std::shared_ptr<ServerAPIClient> AppEnvironment::apiClient() {
    return store<ServerAPIClient>([this] {
        auto client = ServerAPIClient::clientWithBaseURL(AppSettings::interfaceServerPath());
        // The login handlers reach the defaults and the notifications through env(), so the client
        // joins its environment before anyone can use it.
        client->joinEnvironment(weak_from_this());
        return client;
    });
}

std::shared_ptr<ServerAPIClient> ServerAPIClient::clientWithBaseURL(const std::string& baseURL) {
    auto client = std::make_shared<ServerAPIClient>(baseURL);
    // The stored token is copied into the header once, here; no request reads it again, so a later
    // change has to come through setToken.
    client->setToken(QAVLoginUtil::selfToken());
    return client;
}

ServerAPIClient::ServerAPIClient(std::string baseURL) : http_(std::make_unique<net::HttpClient>(std::move(baseURL))) {}

// Defined here rather than in the header because unique_ptr needs the complete HttpClient type to
// delete it.
ServerAPIClient::~ServerAPIClient() = default;

const std::string& ServerAPIClient::baseURL() const { return http_->baseURL(); }

void ServerAPIClient::setToken(const std::string& token) {
    if (token.empty())
        http_->removeDefaultHeader("token");
    else
        http_->setDefaultHeader("token", token);
}

std::string ServerAPIClient::token() const { return http_->defaultHeader("token").value_or(""); }

std::string ServerAPIClient::getHintByStatusCode(int64_t code) {
    switch (code) {
        case 401: return "验证失败,请重新登录";
        case 502: return "服务器重启";
        case 1000: return "缓存读取成功";
        case -997: return "服务器无数据";
        case -998: return "服务器数据类型错误";
        case -999: return kNetworkFailed;
        case -1000: return "授权失败";
        default: return {};
    }
}

void ServerAPIClient::showOverlay(const std::string& text, bool success, double seconds) {
    auto window = ui::Application::shared().keyWindow();
    // With no key window there is nothing to attach the overlay to, so the text goes to the log
    // instead.
    if (!window) {
        fnd::Log::info("overlay without a window: " + text);
        return;
    }
    auto hud = ui::ProgressHUD::showHUDAddedTo(window, true);
    hud->setStyle(ui::ProgressHUD::Style::Light);
    hud->setMode(ui::ProgressHUD::Mode::CustomView);
    auto indicator = makeHUDMark(success ? "HUDSuccess" : "HUDError");
    indicator->setTag(success ? 1 : 2);
    hud->setCustomView(indicator);
    hud->setLabelText(text);
    // The page behind stays usable.
    hud->setUserInteractionEnabled(false);
    hud->hideAfterDelay(true, seconds);
}

// Replaces two exact texts, host not found and connection lost, with advice for the user. The
// second is two lines long and stays 3 seconds instead of 1.5. Any other text is shown unchanged.
void ServerAPIClient::showProgress(const std::string& text) {
    std::string shown = text;
    double seconds = 1.5;
    if (text == "未能找到使用指定主机名的服务器。") {
        shown = "网络不畅,请更换网络重试";
    } else if (text == "似乎已断开与互联网的连接。") {
        shown = "似乎已断开与互联网的连接!\n请查看'设置'中是否开启了'" + fnd::Bundle::main().bundleName() + "'的网络权限";
        seconds = 3.0;
    }
    showOverlay(shown, false, seconds);
}

// The id must stay on the first line, because checkResposeObj cuts the identity at the first
// newline to get it back. For "list.json" with type 1, start 0 and user 7 the result is
// "list.json\ntype=1\nuser=7". With start left out, a request with start 0 and one without any
// start share an entry; the user line keeps accounts apart.
std::string ServerAPIClient::cacheIdentity(const std::string& jsonCacheId, const fnd::Value& params) {
    std::string identity = jsonCacheId + "\n";
    for (const auto& [key, value] : params.entries()) {
        if (key == "start" || key == "size" || key == "pname") continue;
        identity += key + "=" + value.toJSON() + "\n";
    }
    identity += "user=" + std::to_string(QAVLoginUtil::selfUid());
    return identity;
}

// Text after the first '?' is treated as a form. An address without a query is returned whole, and
// has to be recognised by its "://" before the remaining case, a bare form body, is assumed.
std::string ServerAPIClient::redactedForLog(const std::string& formOrURL) {
    auto q = formOrURL.find('?');
    if (q != std::string::npos) return formOrURL.substr(0, q + 1) + redactForm(formOrURL.substr(q + 1));
    if (formOrURL.find("://") != std::string::npos) return formOrURL;
    return redactForm(formOrURL);
}

void ServerAPIClient::requestWithURLString(const std::string& path, const std::shared_ptr<RequestParams>& params,
                                           NetworkResultBlock success, NetworkResultBlock failed) {
    requestWithURLString(path, std::string(), params, std::move(success), std::move(failed));
}

void ServerAPIClient::requestWithURLString(const std::string& path, const std::string& cacheKey,
                                           const std::shared_ptr<RequestParams>& params, NetworkResultBlock success,
                                           NetworkResultBlock failed) {
    const bool visitorLogin = path == kVisitorLoginPath;
    // The visitor login itself must pass this check, or it would wait for its own result. The
    // first call held starts the login; calls made while it is in flight only join the queue.
    if (!visitorLogin && QAVLoginUtil::selfUid() <= 0) {
        held_.push_back({path, cacheKey, params, std::move(success), std::move(failed)});
        if (!visitorLoginInFlight_) startVisitorLogin();
        return;
    }

    // The additions below go into a copy, so the caller's RequestParams stay as they were. Null
    // params, or params that are no dictionary, start from an empty one.
    fnd::Value dict = params && params->params().isDictionary() ? params->params().mutableCopy() : fnd::Value::dictionary();
    const int64_t uid = QAVLoginUtil::selfUid();
    // A uid or pname set by the caller wins over the stored one.
    if (!dict.contains("uid") && uid >= 1 && !visitorLogin) dict.set("uid", uid);
    if (!dict.contains("pname")) {
        std::string pname = AppSettings::productName();
        if (!pname.empty()) dict.set("pname", pname);
    }
    const double timeout = params ? params->timeout() : RequestParams::kDefaultTimeout;

    auto onFailure = fnd::bindWeak(this, [failed](ServerAPIClient& self, const std::shared_ptr<net::HttpTask>&,
                                                  const net::HttpError& error) { self.failTransport(error, failed); });

    // A visitor login without a stored user asks for a new identity: a token still in the
    // keychain belongs to an account this install no longer knows and does not go with it.
    const bool withoutToken = visitorLogin && uid <= 0;
    std::shared_ptr<net::HttpTask> task;
    if (params && params->bGet()) {
        // A missing start, or one of 0 or less, means the first page. For a later page, such as
        // start 20, the identity stays empty, so the cache is neither read here nor written by
        // checkResposeObj.
        const bool firstPage = !dict.contains("start") || longlongForKey(dict, "start") <= 0;
        std::string identity;
        if (firstPage) {
            identity = cacheIdentity(cacheKey.empty() ? path : path + "_" + cacheKey, dict);
            // Answered on a later turn, as every reply is: never inside the caller's call, and
            // always ahead of the server's answer (which is posted once it has arrived).
            auto cached = CacheManager::jsonCachesLoadFileForURLSting(identity);
            // One request can therefore call back twice: first success with FromCache, then
            // success or failed with the server's own answer.
            if (!cached.isNil() && success)
                fnd::postMain([success, cached] { success(ApiResultCode::FromCache, getHintByStatusCode(1000), cached); });
        }
        task = send("GET", path, timeout, dict, withoutToken,
                    fnd::bindWeak(this, [identity, success, failed](ServerAPIClient& self, const std::shared_ptr<net::HttpTask>&,
                                                                    const std::string& body) {
                        self.checkResposeObj(body, identity, success, failed);
                    }),
                    onFailure);
    } else {
        // Uses the checkResposeObj overload without a cache identity, so the reply to a POST is
        // never saved.
        task = send("POST", path, timeout, dict, withoutToken,
                    fnd::bindWeak(this, [success, failed](ServerAPIClient& self, const std::shared_ptr<net::HttpTask>&,
                                                          const std::string& body) { self.checkResposeObj(body, success, failed); }),
                    onFailure);
    }
    if (task) fnd::Log::info("request: " + redactedForLog(task->url()));
}

// Takes the same road as other requests, so the reply is unwrapped by checkResposeObj as usual.
// The flag is set first and cleared by whichever of the two handlers runs.
void ServerAPIClient::startVisitorLogin() {
    visitorLoginInFlight_ = true;
    auto params = RequestParams::paramsWithRequestParams(fnd::Value::dict({{"device", DeviceIdentifier::identifier()}}));
    requestWithURLString(
        kVisitorLoginPath, params,
        fnd::bindWeak(this, [](ServerAPIClient& self, int64_t, const std::string&, const fnd::Value& data) {
            self.visitorLoginSucceeded(data);
        }),
        fnd::bindWeak(this, &ServerAPIClient::visitorLoginFailed));
}

// The new user is saved before the held calls go out, because each of them passes the user id
// check of requestWithURLString again. The login notification comes last, and only if the user id
// changed. Success also covers statuses such as 403, so data may bring no user at all.
void ServerAPIClient::visitorLoginSucceeded(const fnd::Value& data) {
    visitorLoginInFlight_ = false;
    const int64_t oldUid = QAVLoginUtil::selfUid();
    if (!data.isNil()) {
        env().defaults()->setBool(LaunchInfo(data).productsOnline(), "Products_Online");
        QAVLoginUtil::saveLoginInfoWithDict(data);
    }
    // The queue is emptied before any callback runs: a callback may make a new call, which can
    // append to held_ and would upset a loop still walking it.
    auto calls = std::move(held_);
    held_.clear();
    if (QAVLoginUtil::selfUid() <= 0) {
        // The reply gave no user id: sending again would only start another visitor login.
        bool told = false;
        for (auto& call : calls) {
            if (!call.failed) continue;
            call.failed(ApiResultCode::NotObject, getHintByStatusCode(ApiResultCode::NotObject), {});
            told = true;
        }
        // One overlay stands for all the failed calls, and none is shown if no call had a failed
        // callback.
        if (told) showProgress(kNetworkFailed);
        return;
    }
    // The calls were queued just as they were given, so this second pass is what adds the new uid
    // to their parameters.
    for (auto& call : calls) requestWithURLString(call.path, call.cacheKey, call.params, call.success, call.failed);
    if (QAVLoginUtil::selfUid() != oldUid) env().notifications().post(kLoginSuccessNotification);
}

// Each held call fails with the login's own code and message. With the flag cleared, the next call
// made without a user id starts a fresh login. No overlay is shown here, as that is left to
// failTransport or checkResposeObj, which lead here.
void ServerAPIClient::visitorLoginFailed(int64_t code, const std::string& message, const fnd::Value& data) {
    visitorLoginInFlight_ = false;
    auto calls = std::move(held_);
    held_.clear();
    for (auto& call : calls)
        if (call.failed) call.failed(code, message, data);
}

// The overlay appears even when the caller gave no failed callback, unlike for an unreadable body
// in checkResposeObj.
void ServerAPIClient::failTransport(const net::HttpError& error, const NetworkResultBlock& failed) {
    if (failed) failed(ApiResultCode::NoReply, kNetworkFailed, error.toValue());
    showProgress(kNetworkFailed);
}

void ServerAPIClient::checkResposeObj(const std::string& data, NetworkResultBlock success, NetworkResultBlock failed) {
    checkResposeObj(data, std::string(), std::move(success), std::move(failed));
}

void ServerAPIClient::checkResposeObj(const std::string& data, const std::string& cacheIdentity,
                                      NetworkResultBlock success, NetworkResultBlock failed) {
    auto object = fnd::Value::fromJSON(data);
    if (object.isNil() || !object.isDictionary()) {
        // A body that does not parse gives NotJson; one that parses to something other than a
        // dictionary, such as [1], gives NotObject.
        const int64_t code = object.isNil() ? ApiResultCode::NotJson : ApiResultCode::NotObject;
        if (failed) {
            failed(code, getHintByStatusCode(code), {});
            showProgress(kNetworkFailed);
        }
        return;
    }
    const int64_t status = intValueForKey(object, "status");
    const fnd::Value attachment = safeObjectForKey(object, "attachment");
    const std::string message = stringValueForKey(object, "message");
    switch (status) {
        case 200: {
            // Takes back the first line of the identity: "list.json_5\ntype=1\nuser=7" gives
            // "list.json_5". An empty identity gives an empty id and is not cached, and neither
            // are ids containing either of the two names below.
            const std::string jsonCacheId = cacheIdentity.substr(0, cacheIdentity.find('\n'));
            const bool cacheable = !cacheIdentity.empty() && jsonCacheId.find("allinone") == std::string::npos &&
                                   jsonCacheId.find("quoxelupload") == std::string::npos;
            // What the server sent is cached, whatever the page does to its copy.
            fnd::Value snapshot = cacheable ? attachment.deepCopy() : fnd::Value();
            if (success) success(status, message, attachment);
            if (cacheable) CacheManager::jsonCachesSaveFileForURLString(cacheIdentity, snapshot);
            break;
        }
        // These statuses reach success as well, so a success callback has to look at the code
        // before it takes the attachment for a normal 200 result.
        case 201:
        case 202:
        case 403:
            if (success) success(status, message, attachment);
            break;
        case 401:
            // The login state is switched off even if the caller has no failed callback; only the
            // hint depends on one. The fixed hint replaces the server's message.
            QAVLoginUtil::setLoginState(false);
            if (failed) {
                std::string hint = getHintByStatusCode(401);
                failed(401, hint, {});
                showProgress(hint);
            }
            break;
        case 405:
            // The server's way of refusing without a word: no overlay.
            fnd::Log::info("男士止步");
            if (failed) failed(405, message, {});
            break;
        // For any other status the server's message is shown whether or not there is a failed
        // callback, and before that callback runs.
        default:
            showProgress(message);
            if (failed) failed(status, message, {});
            break;
    }
}

// Skips the user id check, the added parameters, the cache and the envelope: success gets the body
// as text. The token header still goes along if it is set.
std::shared_ptr<net::HttpTask> ServerAPIClient::GET(const std::string& path, double timeout, const fnd::Value& params,
                                                    LibrarySuccess success, LibraryFailure failure) {
    return send("GET", path, timeout, params, false, std::move(success), std::move(failure));
}

std::shared_ptr<net::HttpTask> ServerAPIClient::POST(const std::string& path, double timeout, const fnd::Value& params,
                                                     LibrarySuccess success, LibraryFailure failure) {
    return send("POST", path, timeout, params, false, std::move(success), std::move(failure));
}

std::shared_ptr<net::HttpTask> ServerAPIClient::send(const std::string& method, const std::string& path, double timeout,
                                                     const fnd::Value& params, bool withoutToken, LibrarySuccess success,
                                                     LibraryFailure failure) {
    net::HttpRequest request;
    request.method = method;
    request.url = path;
    request.params = params;
    // Negative timeouts fall back to the default as well, not just 0.
    request.timeout = timeout <= 0 ? RequestParams::kDefaultTimeout : timeout;
    if (withoutToken) request.omittedHeaders = {"token"};
    // The callbacks are handed the task, which exists only once http_->send has returned. The
    // lambda therefore captures this shared holder, which is filled right after the call; a
    // completion run before that would pass a null task.
    auto holder = std::make_shared<std::shared_ptr<net::HttpTask>>();
    auto task = http_->send(request, [holder, success, failure](const net::HttpResult& result) {
        if (result.ok()) {
            if (success) success(*holder, result.response.body);
        } else if (failure) {
            failure(*holder, *result.error);
        }
    });
    *holder = task;
    // Only test versions log the body of a POST, and its secret values are masked first.
    if (task && method == "POST" && AppSettings::isTestVersion())
        fnd::Log::info("\n\n显示POST参数:" + redactedForLog(task->body()) + "\n\n");
    return task;
}

}  // namespace zarv
