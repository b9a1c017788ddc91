#pragma once

#include <functional>
#include <memory>

#include "foundation/Value.h"
#include "ui/ViewController.h"

namespace zarv {

class AppEnvironment;

// The goods routers: where a tapped goods record leads. A page to open is handed to the jump
// callback, which pushes it (the caller may configure it first); sheets show over the presenting
// page; everything else opens outside the app. The tables are the shell's (App/VOZedorProductTable),
// reached through the JumpRoutes of the environment the caller acts in; while they are unfilled
// nothing happens.
class VOZedorProduct {
public:
    using JumpCallback = std::function<void(const std::shared_ptr<ui::ViewController>&)>;

    // Page-source code of the single-goods buy sheet opened here.
    static constexpr uint64_t kFromProductJump = 9;

    // By the record's `target`: 0 the goods editorial page (`id`), 1 on as productJumpTypeMessage,
    // anything else the App Store page. Nothing for a record that is not a dictionary.
    static void productJumpTargetMessage(AppEnvironment& env, const fnd::Value& info,
                                         const std::shared_ptr<ui::ViewController>& controller, const JumpCallback& jump);
    // By the record's `type`: 0 outside goods, 1 the single-goods buy sheet and 3 the store's sheet
    // (both behind the login gate), 2 the first page of the sign-up flow, anything else the App
    // Store page. The store's sheet offers both its buttons.
    static void productJumpTypeMessage(AppEnvironment& env, const fnd::Value& info,
                                       const std::shared_ptr<ui::ViewController>& controller, const JumpCallback& jump);
    // The same with the store sheet's button choice: 0 both, 1 "加入购物车" only, 2 "立刻购买" only.
    static void productJumpTypeMessage(AppEnvironment& env, const fnd::Value& info,
                                       const std::shared_ptr<ui::ViewController>& controller, int businessGoodsType,
                                       const JumpCallback& jump);
    // Outside goods: reports the view to the server; `channeltype` 2 or 3 tries the Taobao
    // component and 1 the JD component (each only once it has started); anything else, or a
    // component that does not show it, opens the goods in the in-app web page on its `url`.
    static void productOnlyJumpWebMessage(AppEnvironment& env, const fnd::Value& info,
                                          const std::shared_ptr<ui::ViewController>& controller, const JumpCallback& jump);
};

}  // namespace zarv
