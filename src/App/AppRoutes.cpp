#include "App/AppRoutes.h"

#include "App/VOZedorJumpTable.h"
#include "App/VOZedorProductTable.h"
#include "Core/Routes.h"

namespace zarv {

void AppRoutes::fill() {
    Routes& routes = Routes::shared();
    routes.bannerJump = &VOZedorJumpTable::bannerFunctionJumpType;
    routes.pushJump = &VOZedorJumpTable::localPushFunctionJumpType;
    routes.goodsByTarget = &VOZedorProductTable::productJumpTargetMessage;
    routes.goodsByType = &VOZedorProductTable::productJumpTypeMessage;
    routes.goodsOutside = &VOZedorProductTable::productOnlyJumpWebMessage;
}

}  // namespace zarv
