#pragma once

#include <functional>
#include <string>
#include <vector>

#include "foundation/Value.h"

namespace svc {

// The deep-link and campaign service. The app registers with its key and puts a link handler
// under an agreed key; URLs and universal-link activities that the service recognises are
// resolved to a parameter dictionary and handed to every registered handler.
//
// The service recognises the links a test (or the simulator) declared with addLink(), and any
// URL that starts with the link prefix ("zarvdl://" unless set): the prefix's query parameters,
// percent-decoded, are the link's parameters. Main thread only.
class DeepLinkService {
public:
    using Handler = std::function<void(const std::string& url, const fnd::Value& params)>;

    static DeepLinkService& shared();

    void registerApp(const std::string& appKey);
    void registerHandler(const std::string& key, Handler handler);
    // Routes a URL that opened the app; true when it was one of the service's links.
    bool routeURL(const std::string& url);
    // A universal link (a web address) handed over as a user activity; true when recognised.
    bool continueUserActivity(const std::string& webpageURL);

    // What the service resolves.
    void addLink(const std::string& url, fnd::Value params);
    void setLinkPrefix(const std::string& prefix) { prefix_ = prefix; }

    // What the app did, for tests.
    const std::string& appKey() const { return appKey_; }
    std::vector<std::string> handlerKeys() const;
    const std::vector<std::string>& routedURLs() const { return routed_; }

private:
    fnd::Value resolve(const std::string& url) const;

    std::string appKey_;
    std::string prefix_ = "zarvdl://";
    std::vector<std::pair<std::string, Handler>> handlers_;
    std::vector<std::pair<std::string, fnd::Value>> links_;
    std::vector<std::string> routed_;
};

}  // namespace svc
