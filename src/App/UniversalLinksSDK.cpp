/*
 * Joins the shared deep-link service to the app's page routing. Registration gives the service its
 * app key and a handler; a URL that opens the app is passed on to the service, and the parameters
 * that reach the handler become a banner jump. The page that jump answers with is then pushed on
 * the navigation controller of the app's root page.
 */
#include "App/UniversalLinksSDK.h"

#include "App/AppDelegate.h"
#include "Category/AppSettings.h"
#include "Category/SafeAccess.h"
#include "Core/AppEnvironment.h"
#include "Core/VOZedorJump.h"
#include "Core/BannerJump.h"
#include "services/DeepLinkService.h"

namespace zarv {

void UniversalLinksSDK::registerUniversalLinksApplication(ui::Application&, const fnd::Value&,
                                                          const std::shared_ptr<AppDelegate>& appDelegate) {
    auto& service = svc::DeepLinkService::shared();
    service.registerApp(AppSettings::setting("DeepLinkAppKey"));
    // The handler stays with the service, so it holds the delegate weakly: registering does not
    // keep the delegate alive, and once it is gone no page is pushed.
    std::weak_ptr<AppDelegate> weak = appDelegate;
    service.registerHandler(AppSettings::setting("DeepLinkHandlerKey"),
                            [weak](const std::string&, const fnd::Value& params) { handleLinkParameters(params, weak); });
}

bool UniversalLinksSDK::universalLinksApplication(ui::Application&, const std::string& url, const std::string&,
                                                  const fnd::Value&) {
    return svc::DeepLinkService::shared().routeURL(url);
}

void UniversalLinksSDK::handleLinkParameters(const fnd::Value& params, const std::weak_ptr<AppDelegate>& appDelegate) {
    if (!params.isDictionary() || params.entries().empty()) return;
    const BannerJump link(params);
    const fnd::Value item = link.item();
    const int32_t type = link.type();
    const fnd::Value share = SharePayload::from(params).value();
    // A link from outside the app, handed over by the platform: it opens in the current environment.
    VOZedorJump::bannerFunctionJumpType(currentEnvironment(), type, item, share,
                                        [appDelegate](const std::shared_ptr<ui::ViewController>& page, bool handled) {
                                            auto delegate = appDelegate.lock();
                                            // No page with handled true is a normal answer: type
                                            // 12, for example, switches the tab by itself, and the
                                            // stack must then stay as it is.
                                            if (!delegate || !page || !handled) return;
                                            auto root = delegate->rootViewController();
                                            auto nav = root ? root->navigationController() : nullptr;
                                            if (!nav) return;
                                            // Popping first puts the linked page directly above
                                            // the root page, however deep the user was before.
                                            nav->popToRootViewController(false);
                                            nav->pushViewController(page, false);
                                        });
}

}  // namespace zarv
