#pragma once

namespace zarv {

// The shell's half of the route table (Core/Routes.h): fills each entry with the feature's page or
// service it names. The application delegate fills it when it is made; a test that shows pages
// without the app's launch fills it itself. Filling again changes nothing.
class AppRoutes {
public:
    static void fill();
};

}  // namespace zarv
