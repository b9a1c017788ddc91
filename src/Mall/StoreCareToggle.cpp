/*
 * Flips the follow state ahead of the server's answer. toggle() numbers each request and keeps
 * that number in inFlight_; both callbacks lead to answered(), which acts only on a matching
 * number.
 */
#include "Mall/StoreCareToggle.h"

#include "App/QAVNetworkUtil.h"
#include "foundation/BindWeak.h"

namespace zarv {

std::shared_ptr<StoreCareToggle> StoreCareToggle::create(Show show) {
    return std::shared_ptr<StoreCareToggle>(new StoreCareToggle(std::move(show)));
}

void StoreCareToggle::reset(int64_t storeId, int32_t isCare) {
    storeId_ = storeId;
    // Request numbers start at 1, so an earlier request's answer no longer matches.
    inFlight_ = 0;
    set(isCare);
}

void StoreCareToggle::set(int32_t isCare) {
    isCare_ = isCare;
    if (show_) show_(isCare);
}

void StoreCareToggle::toggle() {
    if (inFlight_ != 0) return;
    const int32_t before = isCare_;
    const uint64_t request = ++requests_;
    // Marked before set() runs show_, so a callback reading busy() or calling toggle() finds the
    // request out.
    inFlight_ = request;
    set(before == 0 ? 1 : 0);
    QAVNetworkUtil::sharedInstance()->closeStoreStoreid(
        storeId_, isCare_,
        fnd::bindWeak(this, [request, before](StoreCareToggle& self, int64_t, const std::string&, const fnd::Value&) {
            self.answered(request, true, before);
        }),
        fnd::bindWeak(this, [request, before](StoreCareToggle& self, int64_t, const std::string&, const fnd::Value&) {
            self.answered(request, false, before);
        }));
}

void StoreCareToggle::answered(uint64_t request, bool ok, int32_t before) {
    if (request != inFlight_) return;
    inFlight_ = 0;
    if (!ok) set(before);
}

}  // namespace zarv
