#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace zarv {

// Following a store from a button. A tap shows the new state at once and sends it; a refused
// request puts the old state back. Taps wait for the answer, and an answer that arrives after
// reset() (the owner now shows another store, or fresh data) changes nothing.
class StoreCareToggle : public std::enable_shared_from_this<StoreCareToggle> {
public:
    // show(isCare) redraws the owner's button; it runs on every change of state.
    using Show = std::function<void(int32_t isCare)>;
    static std::shared_ptr<StoreCareToggle> create(Show show);

    void reset(int64_t storeId, int32_t isCare);
    void toggle();

    int64_t storeId() const { return storeId_; }
    int32_t isCare() const { return isCare_; }
    bool busy() const { return inFlight_ != 0; }

private:
    explicit StoreCareToggle(Show show) : show_(std::move(show)) {}
    void set(int32_t isCare);
    void answered(uint64_t request, bool ok, int32_t before);

    Show show_;
    int64_t storeId_ = 0;
    int32_t isCare_ = 0;
    uint64_t inFlight_ = 0;  // the request still out (0: none)
    uint64_t requests_ = 0;
};

}  // namespace zarv
