#pragma once

#include <cstdint>
#include <string>
#include "Core/Route.h"
#include "Core/Routes.h"

namespace zarv {

// The in-app web page (Web/).
class WebRoutes {
public:
    using Page = Routes::Page;

    // The in-app web page on url under title; autoTitle: the title follows the page's own.
    Route<Page(const std::string& title, const std::string& url, bool autoTitle)> webPage{"WebRoutes.webPage"};
};

}  // namespace zarv
