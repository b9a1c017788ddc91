/*
 * Passes a goods jump to the environment's route table in one of three ways: by target, by type or
 * outside. The info, controller and callback go through unchanged and nothing is checked here, so
 * a null controller or an empty callback reaches the route as given.
 */
#include "Core/VOZedorProduct.h"

#include "Core/AppEnvironment.h"
#include "Core/JumpRoutes.h"

namespace zarv {

void VOZedorProduct::productJumpTargetMessage(AppEnvironment& env, const fnd::Value& info,
                                              const std::shared_ptr<ui::ViewController>& controller,
                                              const JumpCallback& jump) {
    env.jumpRoutes().goodsByTarget(info, controller, jump);
}

void VOZedorProduct::productJumpTypeMessage(AppEnvironment& env, const fnd::Value& info,
                                            const std::shared_ptr<ui::ViewController>& controller,
                                            const JumpCallback& jump) {
    // The form without a businessGoodsType is the same jump with 0 for it, so both forms reach
    // goodsByType through the one overload below.
    productJumpTypeMessage(env, info, controller, 0, jump);
}

void VOZedorProduct::productJumpTypeMessage(AppEnvironment& env, const fnd::Value& info,
                                            const std::shared_ptr<ui::ViewController>& controller,
                                            int businessGoodsType, const JumpCallback& jump) {
    env.jumpRoutes().goodsByType(info, controller, businessGoodsType, jump);
}

void VOZedorProduct::productOnlyJumpWebMessage(AppEnvironment& env, const fnd::Value& info,
                                               const std::shared_ptr<ui::ViewController>& controller,
                                               const JumpCallback& jump) {
    env.jumpRoutes().goodsOutside(info, controller, jump);
}

}  // namespace zarv
