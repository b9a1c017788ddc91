/*
 * Plays the trade component by recording what it is asked and giving answers chosen beforehand.
 * Start-up and trade results are posted to the main loop, so callers get their callbacks after the
 * call itself has returned.
 */
#include "services/TaobaoTradeService.h"

#include "foundation/ProcessState.h"
#include "foundation/RunLoop.h"

namespace svc {

TaobaoTradeService& TaobaoTradeService::shared() {
    static TaobaoTradeService* shared = [] {
        auto* s = new TaobaoTradeService();
        // Assigning a fresh object keeps earlier references valid and also drops a pending trade
        // callback.
        fnd::ProcessState::addResetHook([s] { *s = TaobaoTradeService(); });
        return s;
    }();
    return *shared;
}

void TaobaoTradeService::asyncInit(const std::string& appKey, Done success, Done failure) {
    appKeys_.push_back(appKey);
    // An empty key fails whatever answer was chosen.
    const bool ok = startAnswer_ && !appKey.empty();
    fnd::postMain([ok, success = std::move(success), failure = std::move(failure)] {
        if (ok && success) success();
        if (!ok && failure) failure();
    });
}

bool TaobaoTradeService::handleOpenURL(const std::string& url) {
    openedURLs_.push_back(url);
    return urlAnswer_;
}

int TaobaoTradeService::show(const std::shared_ptr<ui::ViewController>& parent, const std::string& pageURL,
                             int openType, bool isNeedPush, TradeSuccess success, Done) {
    shows_.push_back({pageURL, openType, isNeedPush, parent != nullptr});
    pendingTrade_ = std::move(success);
    return showResult_;
}

void TaobaoTradeService::finishTrade(const std::vector<std::string>& paidOrders) {
    // Taking the callback out first lets it fire once per page shown; a second call posts nothing.
    auto trade = std::move(pendingTrade_);
    pendingTrade_ = nullptr;
    if (trade) fnd::postMain([trade, paidOrders] { trade(paidOrders); });
}

}  // namespace svc
