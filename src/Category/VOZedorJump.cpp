/*
 * Turns a type code and an item value into an action through two routers that share one tab
 * helper. Code 12 reports success without a page and then selects a tab; other codes only report
 * that they were not handled.
 */
#include "Category/VOZedorJump.h"

#include <string>

#include "App/MainTabBarViewController.h"
#include <cstdlib>
#include "ui/ViewController.h"

namespace zarv {

namespace {

// The item names a tab index; an index outside the tab items does nothing.
void switchTab(const fnd::Value& item) {
    // An item that is neither a number nor a string leaves this at 0, as does text without leading
    // digits, so the first tab is chosen.
    int64_t index = 0;
    if (item.isNumber()) index = item.intValue();
    else if (item.isString()) index = std::atoll(item.stringValue().c_str());
    const auto& buttons = MainTabBarViewController::sharedInstance()->btnArray();
    if (index < 0 || index >= static_cast<int64_t>(buttons.size())) return;
    buttons[static_cast<size_t>(index)]->setBtnSelect(true);
}

}  // namespace

void VOZedorJump::bannerFunctionJumpType(int32_t type, const fnd::Value& item, const fnd::Value& otherDic,
                                         const JumpCallback& jump) {
    switch (type) {
    case 12:
        // The caller hears the result before the tab changes; an empty callback does not stop the
        // switch.
        if (jump) jump(nullptr, true);
        switchTab(item);
        return;
    default:
        if (jump) jump(nullptr, false);
        return;
    }
}

void VOZedorJump::localPushFunctionJumpType(int64_t type, const fnd::Value& item, const JumpCallback& jump) {
    switch (type) {
    case 12:
        if (jump) jump(nullptr, true);
        switchTab(item);
        return;
    default:
        if (jump) jump(nullptr, false);
        return;
    }
}

}  // namespace zarv
