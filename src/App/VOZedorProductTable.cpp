/*
 * Leads a goods record to a product page, a buying sheet, a shop SDK's own page, a web page or the
 * app store. The record is examined in stages, first by target, then by type, then by channel, and
 * a caller may enter at any of the three. Pages go back through the jump callback for the caller
 * to present; sheets and SDK pages are shown from the given controller, and jump is not called for
 * them.
 */
#include "App/VOZedorProductTable.h"

#include "Core/AppEnvironment.h"
#include "Core/QAVLoginUtil.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/SafeAccess.h"
#include "Category/VOZedor.h"
#include "Circle/TestPhoneController.h"
#include "Item/ShangPinController.h"
#include "Mall/BusinessGoodsSelectView.h"
#include "Core/BuySDKUtils.h"
#include "Core/Goods.h"
#include "Mall/ZarvBuySelectView.h"
#include "foundation/UserDefaults.h"
#include "Web/SomeWebViewController.h"
#include "ui/TabBarController.h"

namespace zarv {

namespace {

// The environment of the page that asks (every page of ours is Environmental); the current one for
// a controller that is none of ours.
AppEnvironment& askerEnvironment(const std::shared_ptr<ui::ViewController>& controller) {
    if (auto environment = environmentOf(controller.get())) return *environment;
    return currentEnvironment();
}

void hand(const VOZedorProduct::JumpCallback& jump, const std::shared_ptr<ui::ViewController>& page) {
    if (jump) jump(page);
}

// The sheets cover the screen. On a tab's own page they go into the tab bar controller's view,
// above its bar, which would otherwise lie over their buttons.
std::shared_ptr<ui::View> sheetHost(const std::shared_ptr<ui::ViewController>& controller) {
    // Needs a controller that is not null; both sheet functions return early without one.
    if (auto tabs = controller->tabBarController()) return tabs->view();
    return controller->view();
}

void showBuySheet(const fnd::Value& info, const std::shared_ptr<ui::ViewController>& controller) {
    // Without a controller there is no view to show the sheet in. A user who is not logged in gets
    // no sheet either, and the caller is not told.
    if (!controller || !QAVLoginUtil::getLoginState()) return;
    auto sheet = ZarvBuySelectView::initZarvBuySelectViewDelegate(controller);
    sheet->setupBuyMessage(Goods(info));
    sheet->showSelfInView(sheetHost(controller), VOZedorProduct::kFromProductJump);
}

void showStoreSheet(const fnd::Value& info, const std::shared_ptr<ui::ViewController>& controller, int btnType) {
    if (!controller || !QAVLoginUtil::getLoginState()) return;
    auto sheet = BusinessGoodsSelectView::initZarvBuySelectViewDelegate(controller);
    sheet->setupBuyMessage(Goods(info), btnType);
    sheet->showSelfInView(sheetHost(controller), VOZedorProduct::kFromProductJump);
}

bool started(AppEnvironment& env, const char* flag) { return env.defaults()->boolForKey(flag); }

}  // namespace

// A record that is not a dictionary does nothing at all, and an unknown target goes to the app
// store; jump stays silent in both cases.
void VOZedorProductTable::productJumpTargetMessage(const fnd::Value& info,
                                                   const std::shared_ptr<ui::ViewController>& controller,
                                                   const VOZedorProduct::JumpCallback& jump) {
    if (!info.isDictionary()) return;
    switch (Goods(info).target()) {
    case 0: {
        auto page = std::make_shared<ShangPinController>();
        page->setTidNum(Goods(info).id());
        hand(jump, page);
        return;
    }
    // The 0 becomes the sheet's btnType if the record's type turns out to be 3; the other types
    // ignore it.
    case 1: productJumpTypeMessage(info, controller, 0, jump); return;
    default: VOZedor::goToAppStore(); return;
    }
}

// jump is called only where a page is built: for type 2, and for type 0 when it ends in the web
// page.
void VOZedorProductTable::productJumpTypeMessage(const fnd::Value& info,
                                                 const std::shared_ptr<ui::ViewController>& controller,
                                                 int businessGoodsType, const VOZedorProduct::JumpCallback& jump) {
    if (!info.isDictionary()) return;
    switch (Goods(info).type()) {
    case 0: productOnlyJumpWebMessage(info, controller, jump); return;
    case 1: showBuySheet(info, controller); return;
    case 3: showStoreSheet(info, controller, businessGoodsType); return;
    case 2: {
        auto page = std::make_shared<TestPhoneController>();
        page->setProductId(Goods(info).id());
        page->setTopicId(0);
        hand(jump, page);
        return;
    }
    default: VOZedor::goToAppStore(); return;
    }
}

void VOZedorProductTable::productOnlyJumpWebMessage(const fnd::Value& info,
                                                    const std::shared_ptr<ui::ViewController>& controller,
                                                    const VOZedorProduct::JumpCallback& jump) {
    if (!info.isDictionary()) return;
    const Goods goods(info);
    const int64_t goodsId = goods.id();
    AppEnvironment& env = askerEnvironment(controller);
    // Reported before the channel is chosen, so a browse is sent whether an SDK or the web page
    // shows the goods.
    env.network()->productBrowseProductId(goodsId, nullptr, nullptr);
    // An SDK is asked only if its started flag is set, and it ends the route only by returning
    // true. In every other case the switch is left and the web page takes over: channel 1 with the
    // JD flag unset opens goods.url().
    switch (goods.channelType()) {
    case 2:
    case 3:
        if (started(env, BuySDKUtils::kTaobaoStartedKey) && BuySDKUtils::showTBItemDetailFromController(env, controller, info))
            return;
        break;
    case 1:
        if (started(env, BuySDKUtils::kJDStartedKey) && BuySDKUtils::showJDItemDetailFromController(controller, info)) return;
        break;
    default: break;
    }
    // No header: the page names the channel while it loads and keeps an empty title.
    auto page = std::make_shared<SomeWebViewController>("", goods.url());
    // Set before the page is handed over, as the callback may show it at once.
    page->setCommodityID(goodsId);
    page->setDizhiStr(goods.channel());
    hand(jump, page);
}

}  // namespace zarv
