#include "Core/Routes.h"

namespace zarv {

// The one table, kept for the life of the process and outside the per-test reset on purpose: the
// shell fills it once at start and every test relies on the entries it put there.
Routes& Routes::shared() {
    static Routes routes;
    return routes;
}

}  // namespace zarv
