#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "App/NetworkResultBlock.h"
#include "foundation/RunLoop.h"
#include "foundation/Value.h"
#include "ui/AlertView.h"

namespace zarv {

class ServerAPIClient;

// The one facade of the server API: each operation builds its parameters, chooses GET or POST and
// the cache key of a first page, and sends through its client. Main thread only. Every operation
// answers true when a request (or a step leading to one) was started.
class QAVNetworkUtil : public ui::AlertViewDelegate, public std::enable_shared_from_this<QAVNetworkUtil> {
public:
    static constexpr int kUpdateOptionalTag = 2;
    static constexpr int kUpdateForcedTag = 3;
    static constexpr int kBindRetrySeconds = 15;

    // Made on first use; dropped with the process state.
    static std::shared_ptr<QAVNetworkUtil> sharedInstance();
    QAVNetworkUtil();

    std::shared_ptr<ServerAPIClient> sharedClient() const { return sharedClient_; }
    // Sends every later operation to another server (certificates verified as everywhere).
    void changeClientNewSeverPatch(const std::string& baseURL);
    // Sets the client's `token` header from the stored token (removes it when there is none).
    void changeToken();

    bool testURL(const std::string& path, bool get, const fnd::Value& params, NetworkResultBlock success,
                 NetworkResultBlock failed);

    bool getLaunchInfoSuccess(NetworkResultBlock success, NetworkResultBlock failed);
    // Binds the push token; retried every 15 s after a failure while a user and a chat-server id
    // are stored. false when nothing can be sent.
    bool bindDeviceTokenSuccess(NetworkResultBlock success, NetworkResultBlock failed);
    bool visitorLoginSuccess(NetworkResultBlock success, NetworkResultBlock failed);
    // Social login: 1 QQ, 3 Weibo, 6 WeChat.
    bool loginWithType(int64_t type, NetworkResultBlock success, NetworkResultBlock failed);
    bool bindSinaParams(const fnd::Value& params, NetworkResultBlock success, NetworkResultBlock failed);
    bool versionUpdateInfoNotUpDateSuccess(NetworkResultBlock success, NetworkResultBlock failed);
    void alertView(ui::AlertView& alert, int64_t buttonIndex);
    void confirmTheUpgrade();
    bool shareInfoForChannel(int64_t channel, const std::string& functionId, NetworkResultBlock success,
                             NetworkResultBlock failed);
    bool authWithWeiboContent(const std::string& content, NetworkResultBlock success, NetworkResultBlock failed);
    bool attentionArticleid(int64_t articleId, int32_t type, int64_t commId, int64_t topicId, NetworkResultBlock success,
                            NetworkResultBlock failed);
    bool attentionArticleid(int64_t articleId, int32_t type, int64_t commId, NetworkResultBlock success,
                            NetworkResultBlock failed);

    // Account operations of the phone login and the interest picker (QAVNetworkUtilLogin.cpp).
    // POST "user/phoneCode.json" with `mobile` and `t` (0 for the phone login).
    bool getPhoneCodeMobile(const std::string& mobile, int32_t type, NetworkResultBlock success, NetworkResultBlock failed);
    // POST "login/mobile.json" with `mobile` and `code`; the reply is a login reply with `first`.
    bool getLoginMobile(const std::string& mobile, const std::string& code, NetworkResultBlock success,
                        NetworkResultBlock failed);
    // GET "category/interested.json?" with `categoryids`, the chosen ids as one text.
    bool categoryInterestedCategoryIds(const std::string& categoryIds, NetworkResultBlock success,
                                       NetworkResultBlock failed);

    // One page (20 notices) of the message centre: GET "msg/home.json" with `start`, `size` and
    // `f` (1 while the page is on screen). No cache key: a first page is cached under the path.
    bool getMsgHomeStart(int64_t start, int32_t hasContent, NetworkResultBlock success, NetworkResultBlock failed);
    // Reports that the user opened a push notification: POST "user/pushClick.json?" with the
    // payload's `c` (when present) and its integer `f`.
    bool pushClickMessage(const fnd::Value& payload, NetworkResultBlock success, NetworkResultBlock failed);

    // One post for the post page: GET "topic/info.json?" with `tid` and `banner` (1 when the page
    // was opened from a push), cached per post.
    bool topicInfoTid(int64_t tid, int32_t isPushIn, NetworkResultBlock success, NetworkResultBlock failed);

    // The store address of the last update check.
    const std::string& iurl() const { return iurl_; }
    bool hasPendingBindRetry() const { return bindRetry_ != nullptr; }

    void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override { alertView(alert, buttonIndex); }

    // The calls of the resumable upload (QAVNetworkUtilUpload.cpp). The all-in-one check goes to the
    // API server; the other two go to the upload host "host:port" in plain HTTP, without the token.
    bool allinoneForFileSha1(const std::string& sha1, const std::string& suffix, int64_t size, bool isTopicFirstPIC,
                             NetworkResultBlock success, NetworkResultBlock failed);
    bool getuploadForBaseURL(const std::string& uploadHost, int64_t upid, int64_t mid, const std::string& suffix,
                             NetworkResultBlock success, NetworkResultBlock failed);
    bool upLoadOverForBaseURL(const std::string& uploadHost, const std::string& sha1, const std::string& suffix,
                              int64_t size, int64_t upid, int64_t mid, NetworkResultBlock success,
                              NetworkResultBlock failed);

private:
    void post(const std::string& path, const fnd::Value& params, NetworkResultBlock success, NetworkResultBlock failed);
    void showUpdateAlert(const std::string& message, bool forced);

    std::shared_ptr<ServerAPIClient> sharedClient_;
    // Clients replaced by a server switch (see changeClientNewSeverPatch).
    std::vector<std::shared_ptr<ServerAPIClient>> retiredClients_;
    std::string iurl_;
    std::shared_ptr<fnd::Timer> bindRetry_;
};

}  // namespace zarv
