#include "Core/Routes.h"

#include "Core/AppEnvironment.h"
#include "Core/RouteTables.h"

namespace zarv {

RouteTables& RouteTables::process() {
    static RouteTables tables;
    return tables;
}

bool Routes::isPage(const Page& page, PageKind kind) {
    return page && AppEnvironment::current().shellRoutes().pageIs(page, kind);
}

}  // namespace zarv
