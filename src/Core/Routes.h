#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "foundation/Value.h"

namespace fnd {
class Operation;
}

namespace ui {
class NavigationController;
class ViewController;
class Window;
}  // namespace ui

namespace zarv {

class TagMoveTransitionProtocol;

// The route table: how a feature opens a page of another feature, and what the core asks of the
// features, by what the caller knows ("the user page of uid"). The shell fills it at start
// (App/AppRoutes.h); the features and the core ask it through ask() and include no other
// feature's header. An entry the shell has not filled does nothing and answers nothing.
// Main thread only.
class Routes {
public:
    using Page = std::shared_ptr<ui::ViewController>;
    using Navigation = std::shared_ptr<ui::NavigationController>;
    // The jump routers' answer: the page to show (or nothing) and whether the code was known.
    using JumpCallback = std::function<void(const Page& page, bool handled)>;
    // The goods routers' answer: the page to push.
    using GoodsCallback = std::function<void(const Page& page)>;

    static Routes& shared();

    // The entry called with the arguments, or nothing (a value-initialised answer) while empty.
    template <class R, class... Params, class... Args>
    static R ask(const std::function<R(Params...)>& entry, Args&&... args) {
        if (!entry) return R();
        return entry(std::forward<Args>(args)...);
    }

    // --- The shell's frame
    // The application delegate's window and root page, and its navigation stack; nothing without
    // the app's delegate (a page shown on its own).
    std::function<std::shared_ptr<ui::Window>()> appWindow;
    std::function<Page()> rootPage;
    std::function<Navigation()> appNavigation;
    // The main tab bar's navigation stack; its moving-picture pushes; selecting a tab by index.
    std::function<Navigation()> tabBarNavigation;
    std::function<std::shared_ptr<TagMoveTransitionProtocol>()> tabBarTransitions;
    std::function<void(int64_t index)> selectTab;
    // The video player turned the screen lock on or off.
    std::function<void(bool locked)> setLockScreen;

    // --- The routers' tables (VOZedorJump, VOZedorProduct)
    std::function<void(int32_t type, const fnd::Value& item, const fnd::Value& otherDic, const JumpCallback& jump)>
        bannerJump;
    std::function<void(int64_t type, const fnd::Value& item, const JumpCallback& jump)> pushJump;
    std::function<void(const fnd::Value& info, const Page& controller, const GoodsCallback& jump)> goodsByTarget;
    std::function<void(const fnd::Value& info, const Page& controller, int businessGoodsType, const GoodsCallback& jump)>
        goodsByType;
    std::function<void(const fnd::Value& info, const Page& controller, const GoodsCallback& jump)> goodsOutside;

    // --- Pages of the features, built and configured, for the caller to show
    // The profile editor of a first sign-in.
    std::function<Page()> firstLoginProfileEditor;
    // The first run's interest picker.
    std::function<Page()> interestSelectPage;
    // The user page of uid.
    std::function<Page(int64_t uid)> userPage;

    // --- What the core asks of the features
    // The signed-in user changed (signed in, out, or again): the chat follows.
    std::function<void()> signedInUserChanged;
    // The message counts' fetch after a social sign-in.
    std::function<std::shared_ptr<fnd::Operation>()> messageInfoOperation;
    // The caches were cleared: the send queues drop what they keep.
    std::function<void()> sendQueuesCleared;
};

}  // namespace zarv
