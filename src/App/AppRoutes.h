#pragma once

namespace zarv {

// The shell's half of the route table (Core/Routes.h): fills each entry with the feature's page or
// service it names. The application delegate fills it when it is made; a test that shows pages
// without the app's launch fills it itself. Filling again changes nothing.
class Routes;

class AppRoutes {
public:
    static void fill();

private:
    static void fillShell(Routes& routes);
    static void fillPostPages(Routes& routes);
    static void fillPeoplePages(Routes& routes);
    static void fillListPages(Routes& routes);
    static void fillMallPages(Routes& routes);
    static void fillComposersAndServices(Routes& routes);
};

}  // namespace zarv
