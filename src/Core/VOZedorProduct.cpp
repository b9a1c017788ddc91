#include "Core/VOZedorProduct.h"

#include "Core/AppEnvironment.h"
#include "Core/JumpRoutes.h"

namespace zarv {

void VOZedorProduct::productJumpTargetMessage(const fnd::Value& info, const std::shared_ptr<ui::ViewController>& controller,
                                              const JumpCallback& jump) {
    AppEnvironment::current().jumpRoutes().goodsByTarget(info, controller, jump);
}

void VOZedorProduct::productJumpTypeMessage(const fnd::Value& info, const std::shared_ptr<ui::ViewController>& controller,
                                            const JumpCallback& jump) {
    productJumpTypeMessage(info, controller, 0, jump);
}

void VOZedorProduct::productJumpTypeMessage(const fnd::Value& info, const std::shared_ptr<ui::ViewController>& controller,
                                            int businessGoodsType, const JumpCallback& jump) {
    AppEnvironment::current().jumpRoutes().goodsByType(info, controller, businessGoodsType, jump);
}

void VOZedorProduct::productOnlyJumpWebMessage(const fnd::Value& info, const std::shared_ptr<ui::ViewController>& controller,
                                               const JumpCallback& jump) {
    AppEnvironment::current().jumpRoutes().goodsOutside(info, controller, jump);
}

}  // namespace zarv
