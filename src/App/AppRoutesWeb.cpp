/*
 * Fills the web page route; autoTitle is applied just when true, so a false value leaves the
 * page's own default in place.
 */
#include "App/AppRoutes.h"

#include "Core/WebRoutes.h"
#include "Web/SomeWebViewController.h"

namespace zarv {

// The in-app web page.
void AppRoutes::fillWeb(WebRoutes& routes) {
    routes.webPage = [](const std::string& title, const std::string& url, bool autoTitle) -> Routes::Page {
        auto page = std::make_shared<SomeWebViewController>(title, url);
        if (autoTitle) page->setAutoTitle(true);
        return page;
    };
}

}  // namespace zarv
