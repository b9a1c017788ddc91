#include "Home/ZhuantiGoodsLinks.h"

#include "Core/Goods.h"
#include "Core/QAVBaseViewController.h"
#include "Core/QAVLoginUtil.h"
#include "Core/AppEnvironment.h"
#include "Core/MallRoutes.h"
#include "Core/VOZedorProduct.h"
#include "Home/ZhuantiController.h"
#include "foundation/BindWeak.h"

namespace zarv {

void ZhuantiGoodsLinks::open(QAVBaseViewController& page, const fnd::Value& goods) {
    VOZedorProduct::productJumpTypeMessage(goods, page.shared_from_this(), fnd::bindWeak(&page, &QAVBaseViewController::push));
}

void ZhuantiGoodsLinks::buy(QAVBaseViewController& page, const fnd::Value& goods) {
    if (Goods(goods).type() == 1) {
        if (!QAVLoginUtil::getLoginState()) return;  // the gate offers the login sheet
        AppEnvironment::current().mallRoutes().buySheet(page.shared_from_this(), Goods(goods), ZhuantiController::kFromGoodsSpecial);
        return;
    }
    VOZedorProduct::productOnlyJumpWebMessage(goods, page.shared_from_this(), fnd::bindWeak(&page, &QAVBaseViewController::push));
}

}  // namespace zarv
