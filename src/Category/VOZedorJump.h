#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "foundation/Value.h"

namespace ui {
class ViewController;
}

namespace zarv {

// The two jump routers: a type code and an item value become the page to show. The banner router
// serves server content (banners, rows, the splash, deep links, the widget), the push router
// tapped notifications. Neither shows anything: the caller's callback pushes the page.
//
// For now the routers know the codes whose pages exist: the tab switch (banner 12, push 12).
// Every other code reports (nothing, NO).
class VOZedorJump {
public:
    // The page to show (or nothing) and whether the code was known.
    using JumpCallback = std::function<void(const std::shared_ptr<ui::ViewController>& page, bool handled)>;

    static void bannerFunctionJumpType(int32_t type, const fnd::Value& item, const fnd::Value& otherDic,
                                       const JumpCallback& jump);
    static void localPushFunctionJumpType(int64_t type, const fnd::Value& item, const JumpCallback& jump);
};

}  // namespace zarv
