#pragma once

#include <memory>
#include <string>
#include <vector>

namespace svc {

class QQOAuthDelegate {
public:
    virtual ~QQOAuthDelegate() = default;
    virtual void tencentDidLogin() {}
    virtual void tencentDidNotLogin(bool /*cancelled*/) {}
    virtual void tencentDidNotNetWork() {}
};

// The QQ component's authorisation object, made by the app with its QQ app id and a delegate
// (held weakly). authorize() hands the permissions to the QQ app, or to the component's own sign-in
// page when QQ is not installed (see QQApiInterface for the answers a test chooses); the answer
// comes through "tencent<app id>://qzapp?…", which the app hands back with handleOpenURL. Main
// thread only.
class QQOAuth {
public:
    QQOAuth(const std::string& appId, std::weak_ptr<QQOAuthDelegate> delegate);

    const std::string& appId() const { return appId_; }
    // Whether the QQ app took the request.
    bool authorize(const std::vector<std::string>& permissions);
    // The access token and open id of the last finished authorisation.
    const std::string& accessToken() const { return accessToken_; }
    const std::string& openId() const { return openId_; }

    static bool canHandleOpenURL(const std::string& url);
    // Reads an authorisation answer and tells the delegate; true when the URL was one.
    bool handleOpenURL(const std::string& url);

    // Every permission list asked for in this process, for tests.
    static const std::vector<std::vector<std::string>>& permissionsAsked();

private:
    std::string appId_;
    std::weak_ptr<QQOAuthDelegate> delegate_;
    std::string accessToken_;
    std::string openId_;
};

}  // namespace svc
