#include "Core/VOZedorProduct.h"

#include "Core/Routes.h"

namespace zarv {

void VOZedorProduct::productJumpTargetMessage(const fnd::Value& info, const std::shared_ptr<ui::ViewController>& controller,
                                              const JumpCallback& jump) {
    Routes::ask(Routes::shared().goodsByTarget, info, controller, jump);
}

void VOZedorProduct::productJumpTypeMessage(const fnd::Value& info, const std::shared_ptr<ui::ViewController>& controller,
                                            const JumpCallback& jump) {
    productJumpTypeMessage(info, controller, 0, jump);
}

void VOZedorProduct::productJumpTypeMessage(const fnd::Value& info, const std::shared_ptr<ui::ViewController>& controller,
                                            int businessGoodsType, const JumpCallback& jump) {
    Routes::ask(Routes::shared().goodsByType, info, controller, businessGoodsType, jump);
}

void VOZedorProduct::productOnlyJumpWebMessage(const fnd::Value& info, const std::shared_ptr<ui::ViewController>& controller,
                                               const JumpCallback& jump) {
    Routes::ask(Routes::shared().goodsOutside, info, controller, jump);
}

}  // namespace zarv
