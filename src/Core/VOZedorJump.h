#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "foundation/Value.h"

namespace ui {
class ViewController;
}

namespace zarv {

class AppEnvironment;

// The two jump routers: a type code and an item value become the page to show. The banner router
// serves server content (banners, rows, the splash, deep links, the widget), the push router
// tapped notifications; the two tables differ (banner 5 is the post special topic, push 5 the
// goods editorial page). Neither shows anything: each builds and configures the page and hands
// it to the caller's callback, once and before it returns. A few codes act instead (switch the
// tab, open WeChat's web view or an outside address, clear the caches). The tables are the
// shell's (App/VOZedorJumpTable), reached through the JumpRoutes of the environment the caller
// acts in; while they are unfilled nothing is called back. Main thread only.
class VOZedorJump {
public:
    // The page to show (or nothing) and whether the code was known: (page, YES) the caller shows
    // the page; (nothing, YES) the router did the work; (nothing, NO) the code is not in the table.
    using JumpCallback = std::function<void(const std::shared_ptr<ui::ViewController>& page, bool handled)>;

    // Page source set on the post, video post and video special pages.
    static constexpr uint64_t kFromBanner = 11;
    static constexpr uint64_t kFromPush = 12;

    // Banner codes 0 to 14. The share dictionary (used by code 7 only) reaches the web page when it
    // is a dictionary with at least one entry. Codes 11 and 14 act after the callback and only on
    // http and https items (14 also on the store's scheme).
    static void bannerFunctionJumpType(AppEnvironment& env, int32_t type, const fnd::Value& item,
                                       const fnd::Value& otherDic, const JumpCallback& jump);
    static void bannerFunctionJumpType(AppEnvironment& env, int32_t type, const fnd::Value& item, const JumpCallback& jump) {
        bannerFunctionJumpType(env, type, item, fnd::Value(), jump);
    }
    // Push codes 1 to 12, 111, 112, 114, 115 and 2000; 2000 clears the caches and never calls back.
    static void localPushFunctionJumpType(AppEnvironment& env, int64_t type, const fnd::Value& item,
                                          const JumpCallback& jump);

    // The item read as an id the way the platform reads a number or a decimal text (leading
    // spaces, a sign, then digits; anything else 0).
    static int64_t itemId(const fnd::Value& item);
};

}  // namespace zarv
