#pragma once

#include <memory>
#include <string>

#include "foundation/Value.h"

namespace ui {
class Application;
}

namespace zarv {

class AppDelegate;

// Start-up of the deep-link and campaign service: the app and its link handler are registered,
// and every link the service resolves opens its page through the banner router on top of the
// main tab bar.
class UniversalLinksSDK {
public:
    static void registerUniversalLinksApplication(ui::Application& application, const fnd::Value& launchOptions,
                                                  const std::shared_ptr<AppDelegate>& appDelegate);
    // Hands a URL that opened the app to the service's routing; true when it was one of its links.
    static bool universalLinksApplication(ui::Application& application, const std::string& url,
                                          const std::string& sourceApplication, const fnd::Value& annotation);
    // The link handler: the parameters' `type` and `item`, and the share dictionary of `c`,
    // `sdes`, `sfunction`, `sicon` and `url`.
    static void handleLinkParameters(const fnd::Value& params, const std::weak_ptr<AppDelegate>& appDelegate);
};

}  // namespace zarv
