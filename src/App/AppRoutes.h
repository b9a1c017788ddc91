#pragma once

#include "Core/RouteTablesFwd.h"
#include "Core/Routes.h"

namespace zarv {

// The shell's half of the features' route interfaces (Core/RouteTables.h): fills each entry with
// the feature's page or service it names, one feature per file (AppRoutes<Feature>.cpp), so that
// each file includes the pages of its feature only. The application delegate fills the
// environment's tables when it is made; a test that shows pages without the app's launch fills
// them itself. Filling again changes nothing.
class AppRoutes {
public:
    // Fills the environment's tables (the process's unless a test put others in place).
    static void fill();
    static void fill(RouteTables& tables);

private:
    static void fillShell(ShellRoutes& routes);
    static void fillJump(JumpRoutes& routes);
    static void fillPost(PostPageRoutes& routes);
    static void fillHome(HomeRoutes& routes);
    static void fillItem(ItemRoutes& routes);
    static void fillMall(MallRoutes& routes);
    static void fillOrder(OrderRoutes& routes);
    static void fillMessage(MessageRoutes& routes);
    static void fillCircle(CircleRoutes& routes);
    static void fillProfile(ProfileRoutes& routes);
    static void fillPublish(PublishRoutes& routes);
    static void fillWeb(WebRoutes& routes);
    // Whether a page is of a kind (AppRoutesPageKinds.cpp).
    static bool pageIs(const Routes::Page& page, Routes::PageKind kind);
};

}  // namespace zarv
