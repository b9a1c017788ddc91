/*
 * Turns a tap on goods into a page or sheet, leaving most routing to VOZedorProduct. Pages are
 * pushed through a weakly bound call, so a pending route does not keep the page alive.
 */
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

// The page must already be owned by a shared_ptr, because shared_from_this needs one; the same
// holds for buy.
void ZhuantiGoodsLinks::open(QAVBaseViewController& page, const Goods& goods) {
    VOZedorProduct::productJumpTypeMessage(page.env(), goods.value(), page.shared_from_this(), fnd::bindWeak(&page, &QAVBaseViewController::push));
}

// The type picks one of three ways: 1 and 3 return early and report kFromGoodsSpecial, and any
// other value falls through to the web page.
void ZhuantiGoodsLinks::buy(QAVBaseViewController& page, const Goods& goods) {
    if (goods.type() == 1) {
        if (!QAVLoginUtil::getLoginState()) return;  // the gate offers the login sheet
        page.env().mallRoutes().buySheet(page.shared_from_this(), goods, ZhuantiController::kFromGoodsSpecial);
        return;
    }
    if (goods.type() == 3) {  // the store's goods: their option sheet, as the row's tap opens it
        VOZedorProduct::productJumpTypeMessage(page.env(), goods.value(), page.shared_from_this(),
                                               ZhuantiController::kFromGoodsSpecial, fnd::bindWeak(&page, &QAVBaseViewController::push));
        return;
    }
    VOZedorProduct::productOnlyJumpWebMessage(page.env(), goods.value(), page.shared_from_this(), fnd::bindWeak(&page, &QAVBaseViewController::push));
}

}  // namespace zarv
