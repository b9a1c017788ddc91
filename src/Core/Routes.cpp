#include "Core/Routes.h"

namespace zarv {

Routes& Routes::shared() {
    static Routes routes;
    return routes;
}

}  // namespace zarv
