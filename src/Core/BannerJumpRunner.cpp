/*
 * Passes a jump to the banner router and, in its answer, pushes the resulting page or shows a
 * progress message on the page that asked.
 */
#include "Core/BannerJumpRunner.h"

#include "Core/QAVBaseViewController.h"
#include "Core/VOZedorJump.h"
#include "foundation/BindWeak.h"

namespace zarv {

void BannerJumpRunner::run(QAVBaseViewController& page, int32_t type, const fnd::Value& item, const fnd::Value& share,
                           PushOn pushOn) {
    VOZedorJump::bannerFunctionJumpType(
        page.env(), type, item, share,
        fnd::bindWeak(&page, [pushOn](QAVBaseViewController& self, const std::shared_ptr<ui::ViewController>& next, bool handled) {
            // Tested first, so next is not pushed for an unhandled jump.
            if (!handled) self.showProgressViewWithText("当前版本不支持此功能", kProgressError);
            else if (pushOn == PushOn::TabBar) self.pushOnTabBar(next);
            else self.push(next);
        }));
}

}  // namespace zarv
