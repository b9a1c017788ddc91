/*
 * Adapts the on/off OptimisticToggle to a store's 0-or-1 follow flag. The send hook reads the id
 * and environment when it runs, so reset() has to supply an environment before the first toggle().
 */
#include "Widgets/StoreCareToggle.h"

#include "Core/AppEnvironment.h"
#include "Core/QAVNetworkUtil.h"

namespace zarv {

std::shared_ptr<StoreCareToggle> StoreCareToggle::create(Show show) {
    return std::shared_ptr<StoreCareToggle>(new StoreCareToggle(std::move(show)));
}

// The hooks run only from the toggle, a member: `this` is alive whenever they do.
StoreCareToggle::StoreCareToggle(Show show)
    : care_({.show = [show = std::move(show)](bool on, OptimisticToggle::Change) { if (show) show(on ? 1 : 0); },
             .send = [this](bool on, NetworkResultBlock done, NetworkResultBlock failed) {
                 environment_->network()->closeStoreStoreid(storeId_, on ? 1 : 0, std::move(done), std::move(failed));
             }}) {}

// The id and environment change before care_ does, so whatever it sends afterwards goes out for
// the new store.
void StoreCareToggle::reset(int64_t storeId, int32_t isCare, std::shared_ptr<AppEnvironment> environment) {
    storeId_ = storeId;
    environment_ = std::move(environment);
    care_.reset(isCare != 0);
}

}  // namespace zarv
