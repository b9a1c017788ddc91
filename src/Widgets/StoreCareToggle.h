#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "Widgets/OptimisticToggle.h"

namespace zarv {

class AppEnvironment;

// Following a store from a button: an OptimisticToggle that sends the store's `isCare` through
// the facade of the environment the owner shows it in. reset() (the owner now shows another
// store, or fresh data) drops the answer still out.
class StoreCareToggle {
public:
    // show(isCare) redraws the owner's button; it runs on every change of state.
    using Show = std::function<void(int32_t isCare)>;
    static std::shared_ptr<StoreCareToggle> create(Show show);

    void reset(int64_t storeId, int32_t isCare, std::shared_ptr<AppEnvironment> environment);
    void toggle() { care_.toggle(); }

    int64_t storeId() const { return storeId_; }
    int32_t isCare() const { return care_.on() ? 1 : 0; }
    bool busy() const { return care_.busy(); }

private:
    explicit StoreCareToggle(Show show);

    int64_t storeId_ = 0;
    std::shared_ptr<AppEnvironment> environment_;
    OptimisticToggle care_;
};

}  // namespace zarv
